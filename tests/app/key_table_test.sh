#!/usr/bin/env bash
# The README's table of keys is the one the program's key table makes: key_table_test.sh VELA README
set -uo pipefail
made=$("$1" --key-table) || { echo "FAIL: $1 --key-table" >&2; exit 1; }
written=$(sed -n '/^| key or mouse | what it does |$/,/^$/p' "$2" | sed '/^$/d')
if [ "$made" != "$written" ]; then
    echo "FAIL: the README's table of keys differs from the key table (< made, > README):" >&2
    diff <(echo "$made") <(echo "$written") >&2
    exit 1
fi
echo "PASS: $(echo "$made" | wc -l) lines"
