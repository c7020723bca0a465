#!/bin/sh
# The size of population.exe against its goal (no larger than 769,043 bytes, its size before
# saved queries, linked tables and the XML reader came in), and what takes the space: the
# bytes each object file and library member brings into the program's sections, from the
# linker's map that the windows build writes beside it (population.exe.map). Debug sections
# are left out: they are stripped from the program.
#
# Usage: bench/exe_size.sh [BUILD-FOLDER] [LINES]   (default: build/windows, 25 lines)
# Build: cmake --preset windows && cmake --build --preset windows --target population
# Link-time optimisation (the default) puts the program's own code into one object of the map
# (*.lto.o); to see it per object file, configure with -DPOPULATION_LTO=OFF in another folder:
#   cmake -S . -B build/windows-nolto --toolchain cmake/mingw-w64.cmake -G Ninja \
#     -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" -DPOPULATION_LTO=OFF
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
lines=${2:-25}
exe=$build/app/population.exe
[ -f "$exe" ] && [ -f "$exe.map" ] ||
  { echo "no $exe or its map; build population with the windows preset first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed to read the map" >&2; exit 1; }

size=$(wc -c <"$exe")
printf 'population.exe        %9d bytes (goal <= 769043)  %s\n' "$size" \
  "$([ "$size" -le 769043 ] && echo met || echo MISSED)"
python3 - "$exe.map" "$lines" <<'PY'
import collections, re, sys

sizes = collections.Counter()
section = None
in_map = False
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    if line.startswith("Linker script and memory map"):
        in_map = True
        continue
    if not in_map:
        continue
    # " .text$name 0xADDRESS 0xSIZE file", or the name alone with the rest on the next line
    whole = re.match(r"^ (\.[^ ]+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
    if whole:
        section, address, size, owner = whole.groups()
    else:
        named = re.match(r"^ (\.[^ ]+)$", line)
        if named:
            section = named.group(1)
            continue
        rest = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if not rest or section is None:
            continue
        address, size, owner = rest.groups()
    kind = section.split("$")[0]
    if int(address, 16) == 0 or kind.startswith(".debug") or kind in (".bss", ".gnu_debuglink"):
        section = None
        continue
    sizes[re.sub(r".*/", "", owner.strip())] += int(size, 16)
    section = None

print(f"in the program's sections: {sum(sizes.values())} bytes, of which")
for owner, size in sizes.most_common(int(sys.argv[2])):
    print(f"{size:9d}  {owner}")
PY
