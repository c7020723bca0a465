# A damaged db1.mdb: an error box at start-up and one at each click, never a crash or a hang,
# and the window goes on and closes with status 0. The file stays as it was.
program population.exe
mdb good.mdb <<'END'
table 人口表
column 人数 long
row 3
row 4
row 5
END
damage() {
  case "$1" in
    empty) : >db1.mdb ;;
    text) printf 'not a database\r\n' >db1.mdb ;;
    header-cut) head -c 1000 good.mdb >db1.mdb ;;
    first-page-only) head -c 4096 good.mdb >db1.mdb ;;
    zero-pages) { head -c 4096 good.mdb; head -c $(( $(stat -c %s good.mdb) - 4096 )) /dev/zero; } >db1.mdb ;;
  esac
}
for kind in empty text header-cut first-page-only zero-pages; do
  damage "$kind"
  drive <<END
> start population.exe
started population.exe
$(box_shows '~.+' yes)
> window Form1
window Form1
$(click_shows Button1 '~.+' yes)
> no-box 500
no box
> close
close posted
> exit
exit 0
END
done

# The file's last page, the catalogue's rows, zeroed: the box names the damage, at start-up
# and at each click, rather than calling the table missing.
pages=$(($(stat -c %s good.mdb) / 4096))
cp good.mdb db1.mdb
dd if=/dev/zero of=db1.mdb bs=4096 seek=$((pages - 1)) count=1 conv=notrunc status=none
last=$((pages - 1))
damage_text="~The database '.*db1\.mdb' is damaged: page $last: blank \(all zeros\), though the usage map of the catalogue marks it as one of its pages\."
drive <<END
> start population.exe
started population.exe
$(box_shows "$damage_text" yes)
> window Form1
window Form1
$(click_shows Button2 "$damage_text" yes)
> close
close posted
> exit
exit 0
END
