#!/bin/sh
# Sums while another program rewrites the file in place, page by page, between two versions of
# the same size and the same header page (so that the file's size never changes and its
# header never tells them apart). Every total printed must be the total of one version:
#   1. the mixed-total case: 20,000 rows summing to 20,000 or 40,000, one version written over
#      the other every MIXED_PAUSE seconds; MIXED_RUNS `mdbtool query` runs and as many
#      `export`s, each checked (a read hands out nothing until the file has stood still for
#      100 ms after it, so that a writer rewriting more often makes every read fail as changed);
#   2. the cost: the 1,000,000-row sum on an idle file, on a file written just before (every
#      page used is then read again after the sum), and under a writer that rewrites the file
#      every PAUSE seconds; callgrind's instruction counts for the first two.
# Goals: 0 mixed results; the check on a file written just before within 1.15 times the idle
# sum's instructions (times on a shared machine are too noisy to show it).
#
# Usage: bench/sum_under_writer.sh [PATH-TO-MDBTOOL]   (default: the `release` preset's build)
# Build: cmake --preset release && cmake --build --preset release --target mdbtool
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/mdbtool}
runs=${RUNS:-5}
mixed_runs=${MIXED_RUNS:-400}
pause=${PAUSE:-0.3}              # between rewrites of the 1,000,000-row file
mixed_pause=${MIXED_PAUSE:-0.15}  # between rewrites of the 20,000-row file
[ -x "$tool" ] || { echo "no mdbtool at $tool; build it with the release preset first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed for the writer" >&2; exit 1; }

work=$(mktemp -d)
writer_pid=
stop_writer() {
  if [ -n "$writer_pid" ]; then kill "$writer_pid" 2>/dev/null || true; wait "$writer_pid" 2>/dev/null || true; fi
  writer_pid=
}
trap 'stop_writer; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

. "$root/bench/lib/best_time.sh"

# The other program: writes FILE over with each version in turn, one 4 KB page a write, in
# place (never truncating), pausing SECONDS after each version.
start_writer() {  # FILE SECONDS VERSION...
  python3 - "$@" <<'PY' &
import os, sys, time
path, pause, versions = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
datas = [open(v, 'rb').read() for v in versions]
fd = os.open(path, os.O_WRONLY)
while True:
    for data in datas:
        for at in range(0, len(data), 4096):
            os.pwrite(fd, data[at:at + 4096], at)
        if pause:
            time.sleep(pause)
PY
  writer_pid=$!
}

same_look() {  # A B: the same size and the same first page
  [ "$(wc -c <"$1")" = "$(wc -c <"$2")" ] && cmp -s -n 4096 "$1" "$2"
}

# 1. Mixed totals.
rows_of() {  # VALUE: a table of 20,000 rows of N = VALUE
  printf 'table T\ncolumn N long\n'
  yes "row $1" | head -n 20000
}
rows_of 1 | "$tool" make "$work/v1.mdb"
rows_of 2 | "$tool" make "$work/v2.mdb"
same_look "$work/v1.mdb" "$work/v2.mdb" || { echo "the two versions do not look alike" >&2; exit 1; }
cp "$work/v1.mdb" "$work/db.mdb"
start_writer "$work/db.mdb" "$mixed_pause" "$work/v1.mdb" "$work/v2.mdb"

echo "mixed totals: $mixed_runs queries and $mixed_runs exports while the file is rewritten ..."
q_good=0 q_changed=0 q_mixed=0 e_good=0 e_changed=0 e_mixed=0
i=0
while [ "$i" -lt "$mixed_runs" ]; do
  if total=$("$tool" query "$work/db.mdb" "select sum(N) from T" 2>"$work/err"); then
    case $total in
      20000 | 40000) q_good=$((q_good + 1)) ;;
      *) q_mixed=$((q_mixed + 1)) && echo "mixed total: $total" >&2 ;;
    esac
  elif grep -q "changed while it was being read" "$work/err"; then
    q_changed=$((q_changed + 1))
  else
    cat "$work/err" >&2; exit 1
  fi
  if "$tool" export "$work/db.mdb" T >"$work/out.csv" 2>"$work/err"; then
    # One version's rows are all 1 or all 2.
    kinds=$(tail -n +2 "$work/out.csv" | sort -u | tr -d '\r' | tr '\n' ' ')
    case $kinds in
      "1 " | "2 ") e_good=$((e_good + 1)) ;;
      *)
        e_mixed=$((e_mixed + 1))
        echo "mixed export, rows by value:" $(tail -n +2 "$work/out.csv" | tr -d '\r' | sort | uniq -c) >&2
        ;;
    esac
  elif grep -q "changed while it was being read" "$work/err"; then
    e_changed=$((e_changed + 1))
  else
    cat "$work/err" >&2; exit 1
  fi
  i=$((i + 1))
done
stop_writer
echo "query:  $q_good of one version, $q_changed failed as changed, $q_mixed MIXED"
echo "export: $e_good of one version, $e_changed failed as changed, $e_mixed MIXED"

# 2. Cost on the 1,000,000-row sum.
make_big() {  # FILE LTYPE DTYPE: the same rows, the column types swapped, the same size
  printf 'table Big\ncolumn L %s\ncolumn D %s\ngenerate 1000000\n' "$2" "$3" | "$tool" make "$1"
}
make_big "$work/big1.mdb" long double
make_big "$work/big2.mdb" double long
same_look "$work/big1.mdb" "$work/big2.mdb" || { echo "the big versions do not look alike" >&2; exit 1; }
cp "$work/big1.mdb" "$work/big.mdb"
sum_cmd="'$tool' query '$work/big.mdb' 'select sum(L) from Big'"

# Idle: its times (the change time too, which any touch sets to now) two seconds old.
idle() { touch -d '1 hour ago' "$work/big.mdb"; sleep 3; }
idle
echo "timing the sum, best of $runs runs each ..."
t_idle=$(best_time "$sum_cmd")
# Written 0.3 s before: watched (under two seconds), but past the 100 ms it must stand still.
recent="touch '$work/big.mdb'; sleep 0.3"

i_idle= i_recent=
if command -v valgrind >/dev/null; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$tool" query "$work/big.mdb" \
      'select sum(L) from Big' 2>&1 >/dev/null | awk '/Collected/ { print $4 }'
  }
  idle
  i_idle=$(count)
  sh -c "$recent"
  i_recent=$(count)
fi

start_writer "$work/big.mdb" "$pause" "$work/big1.mdb" "$work/big2.mdb"
w_good=0 w_changed=0 w_mixed=0 w_time=0
i=0
while [ "$i" -lt "$((runs * 4))" ]; do
  start=$(date +%s%N)
  if total=$(sh -c "$sum_cmd" 2>"$work/err"); then
    end=$(date +%s%N)
    w_time=$((w_time + end - start))
    case $total in 49500000 | 12375000) w_good=$((w_good + 1)) ;; *) w_mixed=$((w_mixed + 1)) ;; esac
  elif grep -q "changed while it was being read" "$work/err"; then
    w_changed=$((w_changed + 1))
  else
    cat "$work/err" >&2; exit 1
  fi
  i=$((i + 1))
done
stop_writer

awk -v idle="$t_idle" -v ii="$i_idle" -v ir="$i_recent" \
  -v good="$w_good" -v changed="$w_changed" -v mixed="$w_mixed" -v wt="$w_time" \
  -v qm="$q_mixed" -v em="$e_mixed" -v pause="$pause" 'BEGIN {
  printf "sum, idle file                 %8.1f ms\n", idle / 1e6
  if (ii != "") {
    ratio = ir / ii
    printf "instructions: idle %s, written just before %s (every page used read again after)\n", ii, ir
    printf "written just before / idle     %8.2f x   (goal <= 1.15) %s\n", ratio, (ratio <= 1.15 ? "met" : "MISSED")
  }
  if (good > 0) {
    under = wt / good
    printf "sum under a writer (every %ss) %8.1f ms mean of %d, %d failed as changed (%.2f x idle)\n", pause, under / 1e6, good, changed, under / idle
  } else {
    printf "sum under a writer: no run finished, %d failed as changed\n", changed
  }
  total = qm + em + mixed
  printf "mixed results                  %8d     (goal 0)      %s\n", total, (total == 0 ? "met" : "MISSED")
}'
