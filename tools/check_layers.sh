#!/usr/bin/env bash
# Lists every #include that runs against the layers and fails when there is any. Each folder may include its
# own headers and those of the folders below it:
#   core < board < game < eval < search, book (on board) and formats (on game) beside the search, then the
#   front ends: uci and cli on the whole engine, cli also on uci; the windows (app) on the engine only.
# The engine's CMake libraries link in the same order (cmake/engine_sources.cmake); the two are kept in step
# by hand.
#   tools/check_layers.sh [ROOT]   ROOT: the source tree, by default the one this script is in
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

declare -A allowed=(
    [core]="core"
    [board]="core board"
    [game]="core board game"
    [eval]="core board game eval"
    [search]="core board game eval search"
    [book]="core board book"
    [formats]="core board game formats"
    [uci]="core board game eval search book formats uci"
    [cli]="core board game eval search book formats uci cli"
    [app]="core board game eval search book formats app"
)

# Headers that a front end still takes from another for now, as "folder/file: header"; each is printed.
# When such an include goes away, its line here goes too.
pending=(
)

# One line for each include, "pending: " before those of the list above.
scan() {
    for dir in "${!allowed[@]}"; do
        [ -d "$dir" ] || continue
        # a folder inside a layer (search/strong) belongs to it
        for file in "$dir"/*.h "$dir"/*.cpp "$dir"/*/*.h "$dir"/*/*.cpp; do
            [ -e "$file" ] || continue
            while IFS=: read -r line header; do
                target=${header%%/*}
                [ "$target" = "$header" ] && continue  # a header beside the file, without a folder
                [ -n "${allowed[$target]+set}" ] || continue  # not one of the layered folders
                case " ${allowed[$dir]} " in *" $target "*) continue ;; esac
                for p in "${pending[@]}"; do
                    [ "$p" = "$file: $header" ] && { echo "pending: $file:$line includes $header ($dir may not include $target)"; continue 2; }
                done
                echo "$file:$line includes $header ($dir may not include $target)"
            done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/; T; =; p' "$file" | paste -d: - -)
        done
    done
}

found=$(scan | sort -t: -k1,1 -k2,2n)
{ grep -v '^pending: ' <<< "$found" || true; grep '^pending: ' <<< "$found" || true; } | sed '/^$/d'
wrong=$(printf '%s' "$found" | grep -vc '^pending: ' || true)
pending_count=$(printf '%s' "$found" | grep -c '^pending: ' || true)
for p in "${pending[@]}"; do
    grep -qF "pending: ${p%%: *}:" <<< "$found" || echo "check_layers: \"$p\" is in the pending list but no longer included: drop it"
done
if [ "$wrong" -gt 0 ]; then
    echo "check_layers: $wrong includes run against the layers ($pending_count pending)" >&2
    exit 1
fi
echo "check_layers: no include runs against the layers ($pending_count pending)"
