#!/bin/sh
# mdbtool from end to end: make files, then list, export and query them; and its failures.
# Usage: mdbtool_end_to_end_test.sh PATH-TO-MDBTOOL [EMULATOR]
# EMULATOR runs the Windows build's mdbtool.exe (scripts/lib/wine_run.sh).
set -u
tool=$1
emulator=${2:-}
mdbtool() {
  if [ -n "$emulator" ]; then "$emulator" "$tool" "$@"; else "$tool" "$@"; fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect NAME WANTED-STATUS WANTED-STDOUT-FILE COMMAND...; stderr goes to $work/err
expect() {
  name=$1 status=$2 want=$3
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, wanted $status; stderr: $(cat "$work/err")"
  if [ -n "$want" ] && ! cmp -s "$work/out" "$want"; then
    fail "$name: output differs"; diff "$want" "$work/out" | head -20
  fi
}

# A file with the program's table and a table of every type.
tab=$(printf '\t')
cat >"$work/in.txt" <<EOT
table 人口表
column 人数 long
row 3
row 9
row
table Types
column b byte
column c currency
column d decimal(10,3)
column s single
column f double
column when datetime
column t text
column m memo
column ok boolean
column g guid
row 255${tab}-1.5${tab}-1110.554${tab}0.1${tab}1e300${tab}1899-12-29 06:00:00${tab}a, "b"${tab}line\\nbreak${tab}1${tab}{00112233-4455-6677-8899-AABBCCDDEEFF}
row ${tab}${tab}${tab}${tab}${tab}${tab}${tab}${tab}${tab}
table Many
column n long
column x double
generate 1000
query 人口查询 SELECT DISTINCTROW TOP 2 人数 FROM 人口表 WHERE 人数 > 3 ORDER BY 人数 DESC
EOT
expect "make" 0 "" mdbtool make "$work/db1.mdb" <"$work/in.txt"

printf '人口表\nTypes\nMany\n' >"$work/want"
expect "tables" 0 "$work/want" mdbtool tables "$work/db1.mdb"

printf '人数\r\n3\r\n9\r\n\r\n' >"$work/want"
expect "export 人口表" 0 "$work/want" mdbtool export "$work/db1.mdb" 人口表

printf 'b,c,d,s,f,when,t,m,ok,g\r\n255,-1.5,-1110.554,0.1,1e+300,1899-12-29 06:00:00,"a, ""b""","line\nbreak",1,{00112233-4455-6677-8899-AABBCCDDEEFF}\r\n,,,,,,,,0,\r\n' >"$work/want"
expect "export Types" 0 "$work/want" mdbtool export "$work/db1.mdb" types

printf '12\n' >"$work/want"
expect "query sum" 0 "$work/want" mdbtool query "$work/db1.mdb" "select sum(人数) as 人口总数 from 人口表"

printf 'a, "b"\tline\\nbreak\t-1.5\n\t\t\n' >"$work/want"
expect "query columns" 0 "$work/want" mdbtool query "$work/db1.mdb" "select t, m, c from Types"

printf '49500\t12375\n' >"$work/want"
expect "query generated" 0 "$work/want" mdbtool query "$work/db1.mdb" "select sum(n), sum(x) from Many"

printf '人口查询\tselect\n' >"$work/want"
expect "queries of a made file" 0 "$work/want" mdbtool queries "$work/db1.mdb"
printf 'SELECT DISTINCTROW TOP 2 人数\nFROM 人口表\nWHERE 人数 > 3\nORDER BY 人数 DESC;\n' >"$work/want"
expect "query text of a made file" 0 "$work/want" mdbtool queries "$work/db1.mdb" 人口查询

# Saved queries of files made by Access, when the folder of such files is given
# (MDB_CORPUS); the record sources of forms are not listed.
corpus=${MDB_CORPUS:-}
if [ -n "$corpus" ] && [ -f "$corpus/queryTestV1997.mdb" ]; then
  printf 'AppendQuery\tappend\nCrosstabQuery\tcrosstab\nDataDefinitionQuery\tddl\nDeleteQuery\tdelete\nMakeTableQuery\tmake-table\nPassthroughQuery\tpass-through\nSelectQuery\tselect\nUnionQuery\tunion\nUpdateQuery\tupdate\n' >"$work/want"
  expect "queries" 0 "$work/want" mdbtool queries "$corpus/queryTestV1997.mdb"
  printf 'PARAMETERS [User Name] Text;\nUPDATE Table1\nSET Table1.col1 = "foo", Table1.col2 = [Table2].[col3], [Table2].[col1] = [User Name]\nWHERE ((([Table2].[col1]) Is Not Null));\n' >"$work/want"
  expect "queries NAME" 0 "$work/want" mdbtool queries "$corpus/queryTestV1997.mdb" updatequery
  printf 'SELECT *\nFROM [table 1]\nWHERE ((([Enter the country: Example: '"'USA'"']) Is Null)) OR ([text1]=[Enter the country: Example: '"'USA'"']) AND (([Enter the country: Example: '"'USA'"']) Is Not Null);\n' >"$work/want"
  expect "queries NAME with a space" 0 "$work/want" mdbtool queries "$corpus/parameters.accdb" "Z qq"
  : >"$work/want"
  expect "queries of form sources only" 0 "$work/want" mdbtool queries "$corpus/odbcLinkerTestV2007.accdb"
fi

# Failures: a message on stderr naming the problem, exit status 1, nothing half-written.
expect_error() {
  name=$1 text=$2
  shift 2
  expect "$name" 1 "" "$@"
  grep -q -- "$text" "$work/err" || fail "$name: stderr lacks \"$text\": $(cat "$work/err")"
}
expect_error "no command" "no command" mdbtool
expect_error "unknown command" "unknown command \"list\"" mdbtool list "$work/db1.mdb"
expect_error "missing operand" "usage: mdbtool export FILE TABLE" mdbtool export "$work/db1.mdb"
expect_error "bad codepage" "--codepage needs a code page number" mdbtool --codepage x tables "$work/db1.mdb"
expect_error "unknown option" "unknown option \"--bogus\"" mdbtool --bogus tables "$work/db1.mdb"
expect_error "missing file" "mdbtool: " mdbtool tables "$work/absent.mdb"
expect_error "not a database" "mdbtool: " mdbtool tables "$work/in.txt"
expect_error "unknown table" "mdbtool: " mdbtool export "$work/db1.mdb" Nope
expect_error "bad sql" "mdbtool: " mdbtool query "$work/db1.mdb" "delete from 人口表"
expect_error "unknown query" "no saved query named 'Nope'" mdbtool queries "$work/db1.mdb" Nope
expect_error "queries operands" "usage: mdbtool queries FILE \[NAME\]" mdbtool queries
printf 'table t\ncolumn a byte\nrow 300\n' >"$work/bad.txt"
expect_error "bad make input" "line 3: table \"t\", column \"a\": 300 is out of range for Byte" \
  mdbtool make "$work/bad.mdb" <"$work/bad.txt"
[ ! -e "$work/bad.mdb" ] || fail "bad make input: a file was written"

# Linked tables: back ends with a database password (an .mdb, and an encrypted .accdb) at a
# Windows path that names nothing here, found through --remap, then beside the front end.
mkdir "$work/backs"
printf 'table 人口表\ncolumn 人数 long\nrow 3\nrow 4\nrow 5\n' >"$work/back.txt"
expect "make a back end with a password" 0 "" mdbtool --password Pw1 make "$work/backs/be.mdb" <"$work/back.txt"
printf 'table Data\ncolumn n long\nrow 30\n' >"$work/back.txt"
expect "make an encrypted back end" 0 "" \
  mdbtool --format accdb --password Pw2 make "$work/backs/be.accdb" <"$work/back.txt"
cat >"$work/front.txt" <<'END'
table Local
column n long
row 1
link 人口表 C:\links\be.mdb 人口表 Pw1
link Other C:\links\be.accdb Data Pw2
link Wrong C:\links\be.accdb Data Nope
END
expect "make a front end" 0 "" mdbtool make "$work/front.mdb" <"$work/front.txt"
printf 'Local\n人口表\nOther\nWrong\n' >"$work/want"
expect "tables lists links" 0 "$work/want" mdbtool tables "$work/front.mdb"
printf '12\n' >"$work/want"
expect "sum through a remapped link" 0 "$work/want" \
  mdbtool --remap 'D:/links=/nowhere' --remap 'C:\links='"$work/backs" query "$work/front.mdb" "select sum(人数) from 人口表"
printf '30\n' >"$work/want"
expect "sum through a link to an encrypted file" 0 "$work/want" \
  mdbtool --remap 'C:\links='"$work/backs" query "$work/front.mdb" "select sum(n) from Other"
expect_error "wrong back-end password" "mdbtool: Not a valid password." \
  mdbtool --remap 'C:\links='"$work/backs" query "$work/front.mdb" "select sum(n) from Wrong"
grep -q "Nope\|Pw2" "$work/err" && fail "a back-end password is shown: $(cat "$work/err")"
expect_error "missing back end" "mdbtool: Could not find file 'C:.links.be.mdb'. Looked for it at" \
  mdbtool query "$work/front.mdb" "select sum(人数) from 人口表"
cp "$work/backs/be.mdb" "$work/be.mdb"
printf '12\n' >"$work/want"
expect "sum through a link to the file beside the front end" 0 "$work/want" \
  mdbtool query "$work/front.mdb" "select sum(人数) from 人口表"
expect_error "bad remap" "--remap needs FROM=TO" mdbtool --remap C: tables "$work/front.mdb"

# FROM ... IN: a table of another file, found from the front end's folder as a back end is,
# with the password the statement gives.
printf '12\n' >"$work/want"
expect "sum from another database" 0 "$work/want" \
  mdbtool query "$work/front.mdb" "select sum(人数) from 人口表 in 'backs/be.mdb' [MS Access;PWD=Pw1]"
expect_error "another database without its password" "mdbtool: Not a valid password." \
  mdbtool query "$work/front.mdb" "select sum(人数) from 人口表 in 'backs/be.mdb'"
expect_error "another database that is missing" "mdbtool: Could not find file 'backs/none.mdb'." \
  mdbtool query "$work/front.mdb" "select sum(人数) from 人口表 in 'backs/none.mdb'"

mdbtool --help >"$work/out" 2>&1 || fail "--help: exit status $?"
for word in tables export query queries make generate --codepage decimal --remap link; do
  grep -q -- "$word" "$work/out" || fail "--help does not mention $word"
done

[ "$failures" -eq 0 ] && echo "all mdbtool end-to-end checks passed"
[ "$failures" -eq 0 ]
