# Tab moves the focus from Button1 to Button2, and Enter presses the focused button.
program population.exe
mdb db1.mdb <<'END'
table 人口表
column 人数 long
row 7
END
drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
> key TAB
key TAB
> focus
focus Button2
> key RETURN
key RETURN
$(box_shows 7 no escape)
> focus
focus Button2
> key TAB
key TAB
> focus
focus Button1
> close
close posted
> exit
exit 0
END
