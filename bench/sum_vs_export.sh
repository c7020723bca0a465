#!/bin/sh
# Sum of a 1,000,000-row table: `mdbtool query` against mdb-export piped into awk, and against
# reading the file with cat; then the heap the sum needs at 1,000,000 rows against 100,000.
# The same sum over the same table in an Access 2007 (.accdb) file is timed too.
# Goals: our sum at least 20 times faster than mdb-export + awk, within 3 times of cat, a
# heap ratio of at most 1.2 (memory that does not grow with the table), and the .accdb sum
# within 10% of the .mdb one.
#
# Usage: bench/sum_vs_export.sh [PATH-TO-MDBTOOL]   (default: the `release` preset's build)
# Build: cmake --preset release && cmake --build --preset release --target mdbtool
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/mdbtool}
runs=${RUNS:-5}
[ -x "$tool" ] || { echo "no mdbtool at $tool; build it with the release preset first" >&2; exit 1; }
command -v mdb-export >/dev/null || { echo "mdb-export (mdbtools) is needed for the comparison" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind (massif) is needed for the heap figures" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_table() {  # ROWS FILE [FORMAT]: a Long and a Double column, rows from `generate`
  printf 'table Big\ncolumn L long\ncolumn D double\ngenerate %s\n' "$1" | "$tool" --format "${3:-mdb}" make "$2"
}

. "$root/bench/lib/best_time.sh"

# Peak heap in bytes (valgrind massif, heap blocks only) of a command.
peak_heap() {
  valgrind --tool=massif --massif-out-file="$work/massif.out" "$@" >/dev/null 2>"$work/massif.err" ||
    { cat "$work/massif.err" >&2; exit 1; }
  awk -F= '/^mem_heap_B=/ { if ($2 > peak) peak = $2 } END { print peak + 0 }' "$work/massif.out"
}

echo "making the tables (1,000,000 and 100,000 rows) ..."
make_table 1000000 "$work/big.mdb"
make_table 100000 "$work/small.mdb"
make_table 1000000 "$work/big.accdb" accdb
size=$(wc -c <"$work/big.mdb")
# The sums are timed on idle files: a file written less than two seconds before a read is read
# as one a writer may still be at work on (its pages read again, the result held until the file
# has stood still), which sum_under_writer.sh measures.
sleep 2

sum_query="select sum(L), sum(D) from Big"
sum_cmd="'$tool' query '$work/big.mdb' '$sum_query'"
accdb_cmd="'$tool' query '$work/big.accdb' '$sum_query'"
export_cmd="mdb-export '$work/big.mdb' Big | awk -F, 'NR > 1 { l += \$1; d += \$2 } END { printf \"%d\t%.17g\n\", l, d }'"
cat_cmd="cat '$work/big.mdb'"

ours=$(sh -c "$sum_cmd")
theirs=$(sh -c "$export_cmd")
echo "sums: mdbtool query: $ours | mdb-export + awk: $theirs (expected 49500000 and 12375000)"
if [ "$(printf '%s' "$ours" | tr '\t' ' ')" != "49500000 12375000" ]; then
  echo "mdbtool query gave a wrong sum" >&2
  exit 1
fi

echo "timing, best of $runs runs each ..."
t_sum=$(best_time "$sum_cmd")
t_accdb=$(best_time "$accdb_cmd")
t_export=$(best_time "$export_cmd")
t_cat=$(best_time "$cat_cmd")

echo "measuring the heap (valgrind massif) ..."
heap_big=$(peak_heap "$tool" query "$work/big.mdb" "$sum_query")
heap_small=$(peak_heap "$tool" query "$work/small.mdb" "$sum_query")

accdb_sum=$(sh -c "$accdb_cmd")
if [ "$accdb_sum" != "$ours" ]; then
  echo "the .accdb sum ($accdb_sum) differs from the .mdb one ($ours)" >&2
  exit 1
fi

awk -v s="$t_sum" -v a="$t_accdb" -v e="$t_export" -v c="$t_cat" -v hb="$heap_big" -v hs="$heap_small" -v size="$size" 'BEGIN {
  printf "file: 1,000,000 rows, %.1f MB\n", size / 1e6
  printf "mdbtool query (sum)   %8.1f ms\n", s / 1e6
  printf "the same, .accdb      %8.1f ms\n", a / 1e6
  printf "mdb-export | awk      %8.1f ms\n", e / 1e6
  printf "cat > /dev/null       %8.1f ms\n", c / 1e6
  speedup = e / s; vs_cat = s / c; heap = hb / hs
  printf "mdb-export+awk / sum  %8.1f x   (goal >= 20)  %s\n", speedup, (speedup >= 20 ? "met" : "MISSED")
  printf "sum / cat             %8.2f x   (goal <= 3)   %s\n", vs_cat, (vs_cat <= 3 ? "met" : "MISSED")
  printf "peak heap of the sum  %8d bytes at 1,000,000 rows, %d at 100,000\n", hb, hs
  printf "heap ratio            %8.2f     (goal <= 1.2) %s\n", heap, (heap <= 1.2 ? "met" : "MISSED")
  accdb = a / s
  printf ".accdb sum / .mdb sum %8.2f x   (goal <= 1.1) %s\n", accdb, (accdb <= 1.1 ? "met" : "MISSED")
}'
