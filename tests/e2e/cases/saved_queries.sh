# 人口表 is a saved query of db1.mdb, not a table: a selection, a union of two tables, a join
# grouped by province, and a query over queries over tables. Both buttons show the total of
# the query's 人数. Another program copies each file over db1.mdb in turn while the program
# runs, so every click reads the query of the file at that moment.
program population.exe

# Two regions' counts by year, and the province of each district (丁 has none).
tables() {
  cat <<'END'
table 北区
column 地区 text(20)
column 年份 long
column 人数 long
row 甲	2019	100
row 甲	2020	120
row 乙	2020	30
row 乙	2021	40
table 南区
column 地区 text(20)
column 年份 long
column 人数 long
row 丙	2020	7
row 丁	2020	5
row 甲	2020	120
table 省表
column 地区 text(20)
column 省 text(20)
row 甲	东省
row 乙	东省
row 丙	西省
END
}

# 北区's year 2020: 120 + 30.
{ tables; echo 'query 人口表 SELECT 地区, 人数 FROM 北区 WHERE 年份 = 2020'; } | mdb db1.mdb
# UNION drops 南区's row that equals one of 北区's: 290 + 7 + 5.
{
  tables
  echo 'query 人口表 SELECT 地区, 年份, 人数 FROM 北区 UNION SELECT 地区, 年份, 人数 FROM 南区'
} | mdb union.mdb
# 南区 by province; 丁, in no province, drops out of the inner join: 东省 120, 西省 7.
{
  tables
  echo 'query 人口表 SELECT 省表.省, Sum(南区.人数) AS 人数 FROM 南区 INNER JOIN 省表 ON 南区.地区 = 省表.地区 GROUP BY 省表.省'
} | mdb grouped.mdb
# Three levels: 2020 of both regions (120, 30, 7, 5, 120), summed by province, 东省 only: 270.
{
  tables
  echo 'query 二〇二〇年 SELECT 地区, 人数 FROM 北区 WHERE 年份 = 2020 UNION ALL SELECT 地区, 人数 FROM 南区 WHERE 年份 = 2020'
  echo 'query 按省 SELECT 省表.省, Sum(二〇二〇年.人数) AS 人数 FROM 二〇二〇年 INNER JOIN 省表 ON 二〇二〇年.地区 = 省表.地区 GROUP BY 省表.省'
  echo 'query 人口表 SELECT 人数 FROM 按省 WHERE 省 = "东省"'
} | mdb nested.mdb

drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
$(both_buttons_show 150)
> copy union.mdb db1.mdb
copied union.mdb db1.mdb
$(both_buttons_show 302)
> copy grouped.mdb db1.mdb
copied grouped.mdb db1.mdb
$(both_buttons_show 127)
> copy nested.mdb db1.mdb
copied nested.mdb db1.mdb
$(both_buttons_show 270)
> close
close posted
> exit
exit 0
END
