#!/bin/sh
# Grouping and joins of `mdbtool query` against sqlite3 running the same statement on the same
# data (a 1,000,000-row table and a 1,000-row lookup table; neither has an index) in a SQLite
# file already made and read once, so that it comes from the cache; then the plain sum against
# a baseline mdbtool, and the peak memory of grouping and joining at 100,000 and 1,000,000 rows.
# Goals: GROUP BY and the joins within 2 times of sqlite3; the plain sum within 5% of the
# baseline; memory that grows with the groups and the lookup table, not with the rows scanned
# (a peak at 1,000,000 rows at most 1.2 times the one at 100,000).
#
# Usage: bench/query_vs_sqlite.sh [PATH-TO-MDBTOOL [PATH-TO-BASELINE-MDBTOOL]]
#   default: the `release` preset's build; without a baseline the plain sum is timed alone.
# Build: cmake --preset release && cmake --build --preset release --target mdbtool
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/mdbtool}
baseline=${2:-}
runs=${RUNS:-5}
[ -x "$tool" ] || { echo "no mdbtool at $tool; build it with the release preset first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed for the comparison" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time (GNU time) is needed for the peak memory" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$root/bench/lib/best_times.sh"

# ROWS NAME: NAME.mdb (our writer) and NAME.db (sqlite3) with the same two tables. Big row i
# is in group i mod 1000 and refers to lookup row (7i mod 1000) + 1; the columns no query
# reads (id, d, note) are there because real tables have them.
make_files() {
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++) printf "%d\t%d\t%d\t%d\t%.2f\trow %d\n", i, i % 1000, (7 * i) % 1000 + 1, i % 100, (i % 100) / 4, i
  }' >"$work/big.tsv"
  awk 'BEGIN { for (k = 1; k <= 1000; k++) printf "%d\tname %d\n", k, k }' >"$work/lookup.tsv"
  {
    printf 'table big\ncolumn id long\ncolumn g long\ncolumn k long\ncolumn x long\n'
    printf 'column d double\ncolumn note text(40)\n'
    sed 's/^/row /' "$work/big.tsv"
    printf 'table lookup\ncolumn k long\ncolumn name text(30)\n'
    sed 's/^/row /' "$work/lookup.tsv"
  } | "$tool" make "$work/$2.mdb"
  sqlite3 "$work/$2.db" <<EOF
CREATE TABLE big (id INTEGER, g INTEGER, k INTEGER, x INTEGER, d REAL, note TEXT);
CREATE TABLE lookup (k INTEGER, name TEXT);
.mode tabs
.import '$work/big.tsv' big
.import '$work/lookup.tsv' lookup
EOF
  rm -f "$work/big.tsv" "$work/lookup.tsv"
}

echo "making the files (1,000,000 and 100,000 rows, each as .mdb and SQLite) ..."
make_files 1000000 big
make_files 100000 small

group_query="SELECT g, Sum(x), Count(*) FROM big GROUP BY g"
join_query="SELECT l.name, Sum(b.x) FROM big AS b INNER JOIN lookup AS l ON b.k = l.k GROUP BY l.name"
count_query="SELECT Count(*) FROM big AS b INNER JOIN lookup AS l ON b.k = l.k"
# The lookup table first: the smaller input is still the one kept in memory.
first_query="SELECT Count(*) FROM lookup AS l INNER JOIN big AS b ON l.k = b.k"
comma_query="SELECT l.name, Sum(b.x) FROM big AS b, lookup AS l WHERE b.k = l.k GROUP BY l.name"
sum_query="SELECT Sum(x), Sum(d) FROM big"

ours() { echo "'$tool' query '$work/$2.mdb' '$1'"; }
theirs() { echo "sqlite3 -separator '	' '$work/$2.db' '$1'"; }

# Both answer alike (rows sorted, since neither statement orders them), which also reads the
# SQLite file into the cache.
for query in "$group_query" "$join_query" "$count_query" "$first_query" "$comma_query"; do
  sh -c "$(ours "$query" big)" | sort >"$work/ours.txt"
  sh -c "$(theirs "$query" big)" | sort >"$work/theirs.txt"
  if ! cmp -s "$work/ours.txt" "$work/theirs.txt"; then
    echo "mdbtool and sqlite3 answer differently: $query" >&2
    diff "$work/ours.txt" "$work/theirs.txt" | head -5 >&2
    exit 1
  fi
done

echo "timing, best of $runs runs each, taking turns ..."
set -- $(best_times "$(ours "$group_query" big)" "$(theirs "$group_query" big)" \
  "$(ours "$join_query" big)" "$(theirs "$join_query" big)" \
  "$(ours "$count_query" big)" "$(theirs "$count_query" big)" \
  "$(ours "$first_query" big)" "$(theirs "$first_query" big)" \
  "$(ours "$comma_query" big)" "$(theirs "$comma_query" big)")
t_group=$1 s_group=$2 t_join=$3 s_join=$4 t_count=$5 s_count=$6 t_first=$7 s_first=$8
t_comma=$9 s_comma=${10}
if [ -n "$baseline" ]; then
  [ "$(sh -c "$(ours "$sum_query" big)")" = "$("$baseline" query "$work/big.mdb" "$sum_query")" ] ||
    { echo "the baseline's sum differs" >&2; exit 1; }
  set -- $(best_times "$(ours "$sum_query" big)" "'$baseline' query '$work/big.mdb' '$sum_query'")
  t_sum=$1 b_sum=$2
else
  t_sum=$(best_times "$(ours "$sum_query" big)") b_sum=0
fi

# Peak resident memory in KB of a command.
peak_kb() {
  /usr/bin/time -f %M -o "$work/time.out" "$@" >/dev/null
  cat "$work/time.out"
}
echo "measuring the peak memory ..."
m_group_big=$(peak_kb "$tool" query "$work/big.mdb" "$group_query")
m_group_small=$(peak_kb "$tool" query "$work/small.mdb" "$group_query")
m_join_big=$(peak_kb "$tool" query "$work/big.mdb" "$join_query")
m_join_small=$(peak_kb "$tool" query "$work/small.mdb" "$join_query")
m_first_big=$(peak_kb "$tool" query "$work/big.mdb" "$first_query")
m_first_small=$(peak_kb "$tool" query "$work/small.mdb" "$first_query")
m_comma_big=$(peak_kb "$tool" query "$work/big.mdb" "$comma_query")
m_comma_small=$(peak_kb "$tool" query "$work/small.mdb" "$comma_query")

awk -v tg="$t_group" -v sg="$s_group" -v tj="$t_join" -v sj="$s_join" -v tc="$t_count" \
  -v sc="$s_count" -v tf="$t_first" -v sf="$s_first" -v tm="$t_comma" -v sm="$s_comma" \
  -v ts="$t_sum" -v bs="$b_sum" -v mgb="$m_group_big" -v mgs="$m_group_small" \
  -v mjb="$m_join_big" -v mjs="$m_join_small" -v mfb="$m_first_big" -v mfs="$m_first_small" \
  -v mcb="$m_comma_big" -v mcs="$m_comma_small" '
function line(name, ours, theirs) {
  r = ours / theirs
  printf "%-22s %9.1f ms  sqlite3 %9.1f ms  ratio %6.2f x  (goal <= 2)  %s\n", name, ours / 1e6,
    theirs / 1e6, r, (r <= 2 ? "met" : "MISSED")
}
function memory(name, big, small) {
  r = big / small
  printf "%-22s %9d KB at 1,000,000 rows, %9d KB at 100,000  ratio %5.2f  (goal <= 1.2)  %s\n",
    name, big, small, r, (r <= 1.2 ? "met" : "MISSED")
}
BEGIN {
  print "1,000,000 rows, 1,000 groups, a 1,000-row lookup table"
  line("GROUP BY", tg, sg)
  line("join, grouped", tj, sj)
  line("join, counted", tc, sc)
  line("join, lookup first", tf, sf)
  line("comma join, grouped", tm, sm)
  if (bs > 0) {
    r = ts / bs
    printf "%-22s %9.1f ms  baseline %8.1f ms  ratio %6.3f x  (goal <= 1.05)  %s\n", "plain SUM",
      ts / 1e6, bs / 1e6, r, (r <= 1.05 ? "met" : "MISSED")
  } else {
    printf "%-22s %9.1f ms  (no baseline given)\n", "plain SUM", ts / 1e6
  }
  print "peak resident memory"
  memory("GROUP BY", mgb, mgs)
  memory("join, grouped", mjb, mjs)
  memory("join, lookup first", mfb, mfs)
  memory("comma join, grouped", mcb, mcs)
}'
