# The application title (file name cut at its first ".", the rest in lower case) is the caption
# of the boxes. Without db1.mdb: one error box before the window, then the window as usual;
# it closes with status 0.
for named in "population.exe population" "REPORT.EXE Report" "my.tool.exe my"; do
  read -r file title <<<"$named"
  program population.exe as "$file"
  drive <<END
> start $file
started $file
> box
box "$title"
~text ".*db1\.mdb.*"
icon yes
buttons "OK"
> close-box ok
box closed
> window Form1
window Form1
> no-box 500
no box
> close
close posted
> exit
exit 0
END
done
