# db1.mdb is a front end: its 人口表 is a link to a back end at an absolute path on Wine's C:
# drive, an .mdb back end and an .accdb one with a database password. Both buttons show the
# back end's total; a back end rewritten between clicks shows the new total; a back end
# removed shows Jet's "Could not find file" (its final period dropped, as the error box drops
# a period after a closing quote) and the program carries on; a back end placed
# beside db1.mdb while the stored path is missing is read from there.
back_ends="$WINEPREFIX/drive_c/population_e2e_links"
rm -rf "$back_ends"
mkdir -p "$back_ends"
trap 'rm -rf "$back_ends"; _stop_window_manager' EXIT

program population.exe
mdb first.mdb <<'END'
table 人口表
column 人数 long
row 3
row 4
row 5
END
mdb second.mdb <<'END'
table 人口表
column 人数 long
row 100
row 200
END
# The .accdb back ends have a database password, which the link stores.
"$E2E_MDBTOOL" --format accdb --password 'Back1' make "$folder/first.accdb" <<'END' || fail "mdbtool make first.accdb failed"
table 人口表
column 人数 long
row 3
row 4
row 5
END
"$E2E_MDBTOOL" --format accdb --password 'Back1' make "$folder/second.accdb" <<'END' || fail "mdbtool make second.accdb failed"
table 人口表
column 人数 long
row 100
row 200
END

for format in mdb accdb; do
  password=""
  [ "$format" = accdb ] && password=" Back1"
  rm -f db1.mdb "be.$format"
  mdb db1.mdb <<END
table 本地表
column 人数 long
row 1
link 人口表 C:\\population_e2e_links\\be.$format 人口表$password
END
  cp "first.$format" "$back_ends/be.$format"
  drive <<END
> start population.exe
started population.exe
> window Form1
window Form1
$(both_buttons_show "12")

> copy second.$format C:\\population_e2e_links\\be.$format
copied second.$format C:\\population_e2e_links\\be.$format
> click Button1
clicked Button1
> box
box "population"
text "300"
icon no
buttons "OK"
> close-box enter
box closed

> delete C:\\population_e2e_links\\be.$format
deleted C:\\population_e2e_links\\be.$format
> click Button2
clicked Button2
> box
box "population"
text "Could not find file 'C:\\\\population_e2e_links\\\\be.$format'"
icon yes
buttons "OK"
> close-box enter
box closed
> click Button1
clicked Button1
> box
box "population"
text "Could not find file 'C:\\\\population_e2e_links\\\\be.$format'"
icon yes
buttons "OK"
> close-box enter
box closed

> copy first.$format be.$format
copied first.$format be.$format
$(both_buttons_show "12")
> close
close posted
> exit
exit 0
END
done
