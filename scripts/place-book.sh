#!/usr/bin/env bash
# Copies the public-domain opening book of Debian's gnuchess-book package into the given folders as
# bigbook.bin, where the programs look for it (beside themselves, or in the folder they run in). Without the
# package it does nothing: the programs run without a book.
#   scripts/place-book.sh FOLDER...
# A book the user put there is kept: a copy is replaced only when it is the one this script placed, as the
# checksum it wrote beside it in .bigbook.placed says.
set -euo pipefail
source_book=/usr/share/games/gnuchess/book.bin
[ -f "$source_book" ] || exit 0
for folder in "$@"; do
    mkdir -p "$folder"
    book=$folder/bigbook.bin mark=$folder/.bigbook.placed
    if [ -e "$book" ] && ! { [ -f "$mark" ] && [ "$(sha256sum < "$book")" = "$(cat "$mark")" ]; }; then
        # The same book placed before the mark existed becomes this script's; any other is the user's.
        if cmp -s "$source_book" "$book"; then sha256sum < "$book" > "$mark"
        else echo "place-book.sh: keeping the book already in $folder" >&2; fi
        continue
    fi
    if ! cmp -s "$source_book" "$book"; then
        cp "$source_book" "$book.tmp"
        mv "$book.tmp" "$book"
    fi
    sha256sum < "$book" > "$mark"
done
