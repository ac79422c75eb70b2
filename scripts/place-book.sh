#!/usr/bin/env bash
# Copies the public-domain opening book of Debian's gnuchess-book package into the given folders as
# bigbook.bin, where Vela reads it from its working folder. Without the package it does nothing: Vela runs
# without a book.
#   scripts/place-book.sh FOLDER...
set -euo pipefail
source_book=/usr/share/games/gnuchess/book.bin
[ -f "$source_book" ] || exit 0
for folder in "$@"; do
    mkdir -p "$folder"
    if ! cmp -s "$source_book" "$folder/bigbook.bin"; then
        cp "$source_book" "$folder/bigbook.bin"
    fi
done
