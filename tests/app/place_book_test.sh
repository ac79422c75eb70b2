#!/usr/bin/env bash
# scripts/place-book.sh keeps a book the user put in a folder, and refreshes only a copy it placed itself.
#   place_book_test.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/place-book.sh
[ -f /usr/share/games/gnuchess/book.bin ] || { echo "PASS: no book to place on this machine"; exit 0; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$dir/user" "$dir/placed"
echo "the user's own book" > "$dir/user/bigbook.bin"
bash "$script" "$dir/user" 2> /dev/null
[ "$(cat "$dir/user/bigbook.bin")" = "the user's own book" ] || fail "the user's book was overwritten"
bash "$script" "$dir/placed"
cmp -s /usr/share/games/gnuchess/book.bin "$dir/placed/bigbook.bin" || fail "no book placed"
# A copy of its own that went stale is replaced.
echo stale > "$dir/placed/bigbook.bin"
sha256sum < "$dir/placed/bigbook.bin" > "$dir/placed/.bigbook.placed"
bash "$script" "$dir/placed"
cmp -s /usr/share/games/gnuchess/book.bin "$dir/placed/bigbook.bin" || fail "the placed copy was not refreshed"
echo "PASS"
