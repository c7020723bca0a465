# 人口表 is a saved query the program cannot or must not run. A query that asks for a
# parameter shows Jet's "No value given for one or more required parameters." and the program
# carries on: the other button answers the same, and once another program has copied a good
# file over db1.mdb the next click shows its total. A delete or an update query shows an
# error that names it and says it is never run (the kinds that are read may grow, so the
# message is matched loosely), and db1.mdb is byte for byte as it was.
program population.exe

tables() {
  cat <<'END'
table 北区
column 年份 long
column 人数 long
row 2019	100
row 2020	120
row 2020	30
END
}

# A declared parameter, and one that names a form's control (a bracketed name that is no field).
for parameter in 'PARAMETERS [哪一年] Long; SELECT 人数 FROM 北区 WHERE 年份 = [哪一年]' \
  'SELECT 人数 FROM 北区 WHERE 年份 = [Forms]![查询]![年份]'; do
  rm -f db1.mdb good.mdb
  { tables; echo "query 人口表 $parameter"; } | mdb db1.mdb
  { tables; echo 'query 人口表 SELECT 人数 FROM 北区 WHERE 年份 = 2020'; } | mdb good.mdb
  drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
$(both_buttons_show "No value given for one or more required parameters." yes)
> copy good.mdb db1.mdb
copied good.mdb db1.mdb
$(click_shows Button1 150)
> close
close posted
> exit
exit 0
END
done

for action in 'delete:DELETE FROM 北区 WHERE 年份 = 2020' \
  'update:UPDATE 北区 SET 人数 = 0 WHERE 年份 = 2020'; do
  kind="${action%%:*}"
  rm -f db1.mdb as_made.mdb
  { tables; echo "query 人口表 ${action#*:}"; } | mdb db1.mdb
  cp db1.mdb as_made.mdb
  drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
$(both_buttons_show "~The query '人口表' is an? $kind query; .*never run\." yes)
> close
close posted
> exit
exit 0
END
  cmp db1.mdb as_made.mdb || fail "the $kind query changed db1.mdb"
done
