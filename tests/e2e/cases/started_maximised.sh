# A process started with SW_SHOWMAXIMIZED (3) shows its window maximised; one started normally
# does not.
program population.exe
mdb db1.mdb <<'END'
table 人口表
column 人数 long
row 1
END
for show in "3 yes" "1 no"; do
  read -r command zoomed <<<"$show"
  drive <<END
> start population.exe show=$command
started population.exe
> window Form1
window Form1
> zoomed
zoomed $zoomed
> close
close posted
> exit
exit 0
END
done
