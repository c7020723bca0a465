# A table without the column 人数: each click shows one error box and no dialog, and the
# program goes on. The first box, with its Chinese text, is saved as
# build/screenshots/missing_column_box.png.
program population.exe
mdb db1.mdb <<'END'
table 人口表
column 名称 text
row 北京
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
~text ".*人数.*"
icon yes
buttons "OK"
> shot missing_column_box box
shot missing_column_box
> close-box enter
box closed
> no-box
no box
> click Button2
clicked Button2
> box
box "population"
~text ".*人数.*"
icon yes
buttons "OK"
> close-box enter
box closed
> no-box
no box
> close
close posted
> exit
exit 0
END
