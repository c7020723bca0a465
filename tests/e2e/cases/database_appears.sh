# Without db1.mdb: one error box at start-up, then the window; each click exactly one error
# box; once the file is in place the next click opens the connection and shows the total.
program population.exe
mdb later.mdb <<'END'
table 人口表
column 人数 long
row 3
row 4
row 5
END
drive <<'END'
> start population.exe
started population.exe
> box
box "population"
~text ".*db1\.mdb.*"
icon yes
buttons "OK"
> close-box enter
box closed
> window Form1
window Form1
> no-box
no box
> click Button1
clicked Button1
> box
box "population"
~text ".*db1\.mdb.*"
icon yes
buttons "OK"
> close-box enter
box closed
> no-box
no box
> click Button2
clicked Button2
> box
box "population"
~text ".*db1\.mdb.*"
icon yes
buttons "OK"
> close-box enter
box closed
> no-box
no box
> copy later.mdb db1.mdb
copied later.mdb db1.mdb
> click Button2
clicked Button2
> box
box "population"
text "12"
icon no
buttons "OK"
> close-box enter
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
> close
close posted
> exit
exit 0
END
cmp later.mdb db1.mdb || fail "db1.mdb is no longer the copy of later.mdb"
