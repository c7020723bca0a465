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
drive <<END
> start population.exe
started population.exe
$(box_shows '~.*db1\.mdb.*' yes)
> window Form1
window Form1
> no-box
no box
$(click_shows Button1 '~.*db1\.mdb.*' yes)
> no-box
no box
$(click_shows Button2 '~.*db1\.mdb.*' yes)
> no-box
no box
> copy later.mdb db1.mdb
copied later.mdb db1.mdb
$(click_shows Button2 12)
$(click_shows Button1 12)
> close
close posted
> exit
exit 0
END
cmp later.mdb db1.mdb || fail "db1.mdb is no longer the copy of later.mdb"
