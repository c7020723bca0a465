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
drive <<'END'
> start population.exe
started population.exe
> window Form1
window Form1
> no-box 500
no box
> click Button1
clicked Button1
> box
box "population"
text "12"
icon no
buttons "OK"
> close-box escape
box closed
> click Button1
clicked Button1
> box
box "population"
text "12"
icon no
buttons "OK"
> close-box enter
box closed
> click Button2
clicked Button2
> box
box "population"
text "12"
icon no
buttons "OK"
> close-box ok
box closed
> click Button2
clicked Button2
> box
box "population"
text "12"
icon no
buttons "OK"
> close-box escape
box closed
> no-box 500
no box
> close
close posted
> exit
exit 0
END
