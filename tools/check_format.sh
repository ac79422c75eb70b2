#!/usr/bin/env bash
# Lists every C++ file whose layout differs from .clang-format's and fails when there is one. The layout is
# that of clang-format 14 (Debian 12's): other versions place a few constructs differently.
#   tools/check_format.sh          check, printing each file that differs
#   tools/check_format.sh --fix    rewrite those files in place
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format) || {
    echo "clang-format is missing (scripts/packages-fuzz.txt)" >&2
    exit 1
}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    "$format" -i "${files[@]}"
    exit 0
fi
differ=0
for file in "${files[@]}"; do
    if ! "$format" --dry-run -Werror "$file" > /dev/null 2>&1; then
        echo "$file: not laid out as .clang-format says (tools/check_format.sh --fix)"
        differ=1
    fi
done
[ "$differ" -eq 0 ] && echo "${#files[@]} files laid out as .clang-format says"
exit $differ
