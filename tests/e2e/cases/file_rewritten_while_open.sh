# Another program rewrites db1.mdb (copies other files over it) while population.exe runs:
# each click shows the total of the file as it is at that moment, never a stale or "damaged"
# picture of an earlier one. The program holds the file open: a delete of it fails, and the
# next click still works.
program population.exe
for name in db1.mdb small.mdb; do
  mdb "$name" <<'END'
table 人口表
column 人数 long
row 3
row 4
row 5
END
done
# A second table first, and 3,003 rows holding i mod 100: 30 × 4,950 + 0 + 1 + 2.
mdb grown.mdb <<'END'
table 其他表
column 人数 long
row 1
table 人口表
column 人数 long
generate 3003
END
mdb other.mdb <<'END'
table 其他表
column 人数 long
row 1
END
missing="The Microsoft Jet database engine cannot find the input table or query '人口表'.  Make sure it exists and that its name is spelled correctly."
drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
$(click_shows Button1 12)

> copy grown.mdb db1.mdb
copied grown.mdb db1.mdb
$(both_buttons_show 148503)

> copy small.mdb db1.mdb
copied small.mdb db1.mdb
$(click_shows Button2 12)
$(click_shows Button1 12)

> copy other.mdb db1.mdb
copied other.mdb db1.mdb
$(both_buttons_show "$missing" yes)

> copy small.mdb db1.mdb
copied small.mdb db1.mdb
> delete db1.mdb
not deleted db1.mdb: error 32
$(click_shows Button2 12)
> close
close posted
> exit
exit 0
END
cmp small.mdb db1.mdb || fail "db1.mdb is no longer the copy of small.mdb"
