#!/bin/sh
# Time to open and export the encrypted real files (password check, then every page decrypted)
# against their plain counterpart. The password check costs what its kind asks: one SHA-1 for
# RC4 CryptoAPI, 100,000 rounds of SHA-512 for the agile file. Prints the best of RUNS runs.
#
# Usage: bench/encrypted_files.sh [PATH-TO-MDBTOOL]   (default: the `release` preset's build)
# Build: cmake --preset release && cmake --build --preset release --target mdbtool
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/mdbtool}
corpus=$root/../shared/mdb-corpus
runs=${RUNS:-5}
[ -x "$tool" ] || { echo "no mdbtool at $tool; build it with the release preset first" >&2; exit 1; }
[ -d "$corpus" ] || { echo "no corpus of Access files at $corpus" >&2; exit 1; }

. "$root/bench/lib/best_time.sh"

printf '%-26s %-22s %10s %10s\n' file kind "open (us)" "export (us)"
while read -r file password table kind; do
  if [ "$password" = "-" ]; then option=""; else option="--password $password"; fi
  open=$(( $(best_time "'$tool' $option tables '$corpus/$file'") / 1000 ))
  export=$(( $(best_time "'$tool' $option export '$corpus/$file' '$table'") / 1000 ))
  printf '%-26s %-22s %10s %10s\n' "$file" "$kind" "$open" "$export"
done <<LIST
V2010_no-password.accdb - Table1 plain
office-agile-4.2.accdb password Table1 RC4-CryptoAPI-128
db2007-oldenc.accdb Test123 Table1 RC4-CryptoAPI-40
db2013-enc.accdb 1234 Customers agile-AES256-SHA512
LIST
