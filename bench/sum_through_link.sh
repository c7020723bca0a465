#!/bin/sh
# Sum of a 1,000,000-row table read through a linked table (a front end whose table is a link
# to the back end holding the rows) against the same sum over the back end itself.
# Goal: through the link within 5% of the local read; the back end is opened per command,
# which costs a header and a catalogue, not a page per row.
#
# Usage: bench/sum_through_link.sh [PATH-TO-MDBTOOL]   (default: the `release` preset's build)
# Build: cmake --preset release && cmake --build --preset release --target mdbtool
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/mdbtool}
runs=${RUNS:-5}
[ -x "$tool" ] || { echo "no mdbtool at $tool; build it with the release preset first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$root/bench/lib/best_time.sh"

echo "making the back end (1,000,000 rows) and its front end ..."
printf 'table Big\ncolumn L long\ncolumn D double\ngenerate 1000000\n' | "$tool" make "$work/back.mdb"
# The stored path is a Windows one, found here through --remap, as a front end made on
# Windows is read.
printf 'link Linked C:\\data\\back.mdb Big\n' | "$tool" make "$work/front.mdb"

sum_query="select sum(L), sum(D) from Big"
link_query="select sum(L), sum(D) from Linked"
local_cmd="'$tool' query '$work/back.mdb' '$sum_query'"
link_cmd="'$tool' --remap 'C:\\data=$work' query '$work/front.mdb' '$link_query'"

ours=$(sh -c "$local_cmd")
linked=$(sh -c "$link_cmd")
echo "sums: local $ours | through the link $linked (expected 49500000 and 12375000)"
if [ "$ours" != "$linked" ] || [ "$(printf '%s' "$ours" | tr '\t' ' ')" != "49500000 12375000" ]; then
  echo "the sums differ or are wrong" >&2
  exit 1
fi

echo "timing, best of $runs runs each ..."
t_local=$(best_time "$local_cmd")
t_link=$(best_time "$link_cmd")

awk -v l="$t_local" -v k="$t_link" 'BEGIN {
  printf "sum of the local table   %8.1f ms\n", l / 1e6
  printf "sum through the link     %8.1f ms\n", k / 1e6
  ratio = k / l
  printf "link / local             %8.3f x   (goal <= 1.05)  %s\n", ratio, (ratio <= 1.05 ? "met" : "MISSED")
}'
