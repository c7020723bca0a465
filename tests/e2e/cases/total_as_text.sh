# What the dialog shows for the total, by column type and rows: both buttons give the same text.
#   column type | rows (";" between them, null for NULL) | text shown
program population.exe
while IFS='|' read -r type rows shown; do
  {
    printf 'table 人口表\ncolumn 人数 %s\n' "$type"
    for value in ${rows//;/ }; do
      [ "$value" = null ] && value=""
      printf 'row %s\n' "$value"
    done
  } >recipe
  rm -f db1.mdb
  mdb db1.mdb <recipe
  rm -f recipe
  drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
$(both_buttons_show "$shown")
> close
close posted
> exit
exit 0
END
done <<'CASES'
long||
long|-7;2|-5
double|0.00001|1E-5
double|0.0001|0.0001
double|1.5;2.25|3.75
double|1e20|1E20
currency|1.5;2.25|3.75
integer|null;4;null|4
long|null|
CASES
