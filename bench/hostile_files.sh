#!/bin/sh
# Hostile files: time and peak memory until the clear error.
#   1. A 64 GB sparse file whose first pages are a sound database: refused at once (goal: < 1 s).
#   2. A 256 MB file whose memo is a chain of 16.7 million empty pieces (each only a "next"
#      pointer; the claimed length is the file's size): `export` fails in bounded memory
#      (goal: peak resident set < 50 MB).
#   3. A statement of 18,000 unnamed `sum(v)` items: named in linear time (goal: < 1 s).
#
# Usage: bench/hostile_files.sh [PATH-TO-MDBTOOL]   (default: the `release` preset's build)
# Build: cmake --preset release && cmake --build --preset release --target mdbtool
# Needs python3 (to lay out the chain) and GNU time (/usr/bin/time) for the peaks.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/mdbtool}
[ -x "$tool" ] || { echo "no mdbtool at $tool; build it with the release preset first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed for the peaks" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed to lay out the chain file" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command under GNU time; prints "SECONDS PEAK_KB EXIT" and keeps its stderr.
measure() {
  status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || status=$?
  printf '%s %s\n' "$(cat "$work/time" | tail -n 1)" "$status"
}

report() {  # NAME "SECONDS PEAK_KB EXIT" GOAL-TEXT MET
  set -- "$1" $2 "$3" "$4"
  printf '%-28s %6.2f s  %7.1f MB peak  exit %s  %s %s\n' "$1" "$2" "$(echo "$3" | awk '{ print $1 / 1024 }')" \
    "$4" "$5" "$6"
  printf '  %s\n' "$(head -c 300 "$work/err")"
}

echo "making the files ..."
printf 'table T\ncolumn m memo\nrow %s\n' "$(head -c 5000 /dev/zero | tr '\0' x)" | "$tool" make "$work/base.mdb"

# 1. Sparse 64 GB: the database, then a hole.
cp "$work/base.mdb" "$work/huge.mdb"
truncate -s 64G "$work/huge.mdb"

# 2. The chain file: 65,536 LVAL pages of 256 four-byte pieces, each pointing to the next; the
#    row's memo header is pointed at the first piece and claims the whole file.
python3 - "$work/base.mdb" "$work/chain.mdb" <<'EOF'
import struct, sys
base = bytearray(open(sys.argv[1], "rb").read())
page_size, pages = 4096, 65536
first = len(base) // page_size
total = len(base) + pages * page_size
# The memo header: the length of 5000 x's (compressed: FF FE, then one byte each) as a chain
# (kind 0), then a pointer to an LVAL page.
length = struct.pack("<I", 5002)
at = base.find(length)
while at >= 0:
    pointer = struct.unpack_from("<I", base, at + 4)[0]
    if 0 < pointer >> 8 < first and base[(pointer >> 8) * page_size] == 1:
        break
    at = base.find(length, at + 1)
assert at >= 0, "no chained memo header found"
struct.pack_into("<II", base, at, total, first << 8)
with open(sys.argv[2], "wb") as out:
    out.write(base)
    for p in range(pages):
        page = bytearray(page_size)
        page[0:2] = b"\x01\x01"
        struct.pack_into("<I", page, 4, 0x4C41564C)  # "LVAL"
        struct.pack_into("<H", page, 12, 256)
        for row in range(256):
            start = page_size - 4 * (row + 1)
            struct.pack_into("<H", page, 14 + 2 * row, start)
            piece = (first + p) << 8 | (row + 1) if row < 255 else (first + p + 1) << 8
            struct.pack_into("<I", page, start, 0 if p == pages - 1 and row == 255 else piece)
        out.write(page)
EOF

# 3. 18,000 unnamed sums, without blanks: one argument may hold at most 128 KB.
items=$(python3 -c 'print(",".join(["sum(v)"] * 18000))')
printf 'table N\ncolumn v long\nrow 1\n' | "$tool" make "$work/sums.mdb"

echo "measuring ..."
huge=$(measure "$tool" tables "$work/huge.mdb")
report "64 GB sparse: tables" "$huge" "(goal < 1 s)" "$(echo "$huge" | awk '{ print ($1 < 1 ? "met" : "MISSED") }')"
chain=$(measure "$tool" export "$work/chain.mdb" T)
report "256 MB chain: export" "$chain" "(goal < 50 MB)" \
  "$(echo "$chain" | awk '{ print ($2 < 50 * 1024 ? "met" : "MISSED") }')"
sums=$(measure "$tool" query "$work/sums.mdb" "select $items from N")
report "18,000 unnamed sums" "$sums" "(goal < 1 s)" "$(echo "$sums" | awk '{ print ($1 < 1 ? "met" : "MISSED") }')"
