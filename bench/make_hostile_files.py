"""Lays out the hostile files of bench/hostile_files.sh from WORK/base.mdb, a sound database
whose one table T holds one row with a memo of 5000 x's (a chain of two LVAL pieces).

  huge.mdb    the database, a bitmap page with every bit set and a reference usage map whose
              513 entries all name it (16.8 million pages), pointed to by T's definition; then
              a hole up to 64 GB (sparse: no disk).
  full2g.mdb  the same up to 2 GB, the largest an Access database can be.
  chain.mdb   the database and 65,536 LVAL pages of 256 four-byte pieces, each pointing to the
              next; T's memo header points to the first and claims the whole file (256 MB).

Usage: make_hostile_files.py WORK
"""
import struct
import sys

PAGE = 4096
work = sys.argv[1]
base = bytearray(open(work + "/base.mdb", "rb").read())
first = len(base) // PAGE

# The memo header: the length of the 5000 x's (compressed: FF FE, then one byte each) as a
# chain (kind 0), then a pointer to an LVAL page. The page its row is on names T's definition.
length = struct.pack("<I", 5002)
at = base.find(length)
while at >= 0:
    pointer = struct.unpack_from("<I", base, at + 4)[0]
    if 0 < pointer >> 8 < first and base[(pointer >> 8) * PAGE] == 1:
        break
    at = base.find(length, at + 1)
assert at >= 0, "no chained memo header found"
definition = struct.unpack_from("<I", base, (at // PAGE) * PAGE + 4)[0]
USED_PAGES_POINTER = 55  # in a Jet 4 table definition


def data_page(rows, owner=0):
    page = bytearray(PAGE)
    page[0:2] = b"\x01\x01"
    struct.pack_into("<I", page, 4, owner)
    struct.pack_into("<H", page, 12, len(rows))
    end = PAGE
    for i, row in enumerate(rows):
        end -= len(row)
        page[end:end + len(row)] = row
        struct.pack_into("<H", page, 14 + 2 * i, end)
    return page


every = bytearray(PAGE)
every[0:2] = b"\x05\x01"
every[4:] = b"\xff" * (PAGE - 4)
marked = bytearray(base)
struct.pack_into("<I", marked, definition * PAGE + USED_PAGES_POINTER, (first + 1) << 8)
mapped = marked + every + data_page([b"\x01" + struct.pack("<I", first) * 513])
for name, size in (("huge.mdb", 64 << 30), ("full2g.mdb", 2 << 30)):
    with open(work + "/" + name, "wb") as out:
        out.write(mapped)
        out.truncate(size)

PIECE_PAGES = 65536
struct.pack_into("<II", base, at, len(base) + PIECE_PAGES * PAGE, first << 8)
with open(work + "/chain.mdb", "wb") as out:
    out.write(base)
    for p in range(PIECE_PAGES):
        pieces = []
        for row in range(256):
            last = p == PIECE_PAGES - 1 and row == 255
            following = (first + p) << 8 | (row + 1) if row < 255 else (first + p + 1) << 8
            pieces.append(struct.pack("<I", 0 if last else following))
        out.write(data_page(pieces, owner=0x4C41564C))  # "LVAL"
