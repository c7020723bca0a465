#!/bin/sh
# A complex column's memory: a crafted 1.1 MB .accdb whose hidden version-history table holds
# 1,445 rows, each the one saved text of a row of T, all pointing at the same 1 MB memo.
# `export` of T must take memory bounded as for a plain table (goal: peak resident set
# < 50 MB) and time near that of exporting the hidden table alone, which prints the same
# 1.4 GB of text.
#
# Usage: bench/complex_history.sh [PATH-TO-MDBTOOL]   (default: the `release` preset's build)
# Build: cmake --preset release && cmake --build --preset release --target mdbtool complex_history_file
# Needs GNU time (/usr/bin/time) for the peaks.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/mdbtool}
make=$root/build/release/bench/complex_history_file
[ -x "$tool" ] || { echo "no mdbtool at $tool; build it with the release preset first" >&2; exit 1; }
[ -x "$make" ] || { echo "no $make; build complex_history_file with the release preset" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed for the peaks" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # NAME COMMAND...: prints seconds, peak and exit status
  name=$1
  shift
  status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || status=$?
  set -- $(tail -n 1 "$work/time")
  printf '%-34s %7.2f s %9.1f MB peak  exit %s\n' "$name" "$1" "$(echo "$2" | awk '{ print $1 / 1024 }')" "$status"
  if [ -s "$work/err" ]; then printf '  %s\n' "$(head -c 300 "$work/err")"; fi
}

"$make" "$work/history.accdb" 1445 1048576
printf 'file: %s bytes\n' "$(wc -c <"$work/history.accdb")"
measure "export of the hidden table alone" "$tool" export "$work/history.accdb" f_1_Notes
measure "export of T (goal < 50 MB)" "$tool" export "$work/history.accdb" T
