#!/bin/sh
# Prints the path, relative to FOLDER, of every file under FOLDER that is a PE
# image ("MZ", then "PE\0\0" at the offset the DOS header gives), whatever its
# name: what a signed package must have signed.
#
#   pe-images.sh FOLDER
set -eu
cd "$1"
find . -type f | sed 's|^\./||' | LC_ALL=C sort | while read -r file; do
    [ "$(od -An -c -N2 "$file" | tr -d ' ')" = MZ ] || continue
    offset=$(od -An -tu4 --endian=little -j60 -N4 "$file" | tr -d ' ')
    [ -n "$offset" ] || continue
    [ "$(od -An -tx1 -j"$offset" -N4 "$file" | tr -d ' ')" = 50450000 ] || continue
    printf '%s\n' "$file"
done
