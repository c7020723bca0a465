# Rows holding 3, 4 and 5 people: both buttons show 12 under the application title, a second
# click runs the statement again; Esc, Enter and OK close the message dialog.
program population.exe
mdb db1.mdb <<'END'
table 人口表
column 人数 long
row 3
row 4
row 5
END
drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
> no-box 500
no box
$(click_shows Button1 12 no escape)
$(click_shows Button1 12)
$(click_shows Button2 12 no ok)
$(click_shows Button2 12 no escape)
> no-box 500
no box
> close
close posted
> exit
exit 0
END
