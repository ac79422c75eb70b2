#!/usr/bin/env bash
# The installed programs as a user meets them: `cmake --install` into a fresh prefix and the Debian package
# `cpack -G DEB` makes, each unpacked in a folder of its own; the programs started from another folder find
# their pieces and book, the desktop entry and the AppStream file pass their validators, the man pages render
# without warnings, and the windows open a PGN file given on the command line.
#   install_test.sh BUILD_DIR SOURCE_DIR X_PROBE
set -uo pipefail
BUILD=$1 SOURCE=$2 PROBE=$3
BOOK=/usr/share/games/gnuchess/book.bin
START=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
work=$(mktemp -d /tmp/vela-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Only the tree under test: no data folder of a copy installed on this machine.
export XDG_DATA_DIRS="$work/no-data"
fail() { echo "FAIL [$where]: $*" >&2; exit 1; }

# check_tree ROOT: what a prefix ROOT must hold, and the programs run from a folder that holds nothing of theirs.
check_tree() {
    local root=$1 f
    for f in bin/vela bin/vela-cli bin/vela-uci share/vela/gfx/figurines_big.png share/vela/gfx/DejaVuSansMono.ttf \
             share/applications/org.vela.vela.desktop share/metainfo/org.vela.vela.metainfo.xml \
             share/icons/hicolor/128x128/apps/vela.png share/man/man6/vela.6 share/man/man6/vela-cli.6 \
             share/man/man6/vela-uci.6; do
        [ -e "$root/$f" ] || fail "$f is missing"
    done
    grep -qx 'MimeType=.*application/x-chess-pgn;.*' "$root/share/applications/org.vela.vela.desktop" ||
        fail "the desktop entry names no PGN type"
    desktop-file-validate "$root/share/applications/org.vela.vela.desktop" || fail "the desktop entry is not valid"
    appstreamcli validate --no-net --pedantic "$root/share/metainfo/org.vela.vela.metainfo.xml" > "$work/as.txt" ||
        fail "the AppStream file: $(cat "$work/as.txt")"
    local version
    version=$("$root/bin/vela" --version | cut -d' ' -f2)
    grep -q "<release version=\"$version\"" "$root/share/metainfo/org.vela.vela.metainfo.xml" ||
        fail "the AppStream file has no release $version"
    for f in "$root"/share/man/man6/*.6; do
        LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$f" 2> "$work/man.txt"
        [ ! -s "$work/man.txt" ] || fail "$(basename "$f"): $(cat "$work/man.txt")"
    done

    mkdir -p "$work/elsewhere"
    cd "$work/elsewhere" || fail "no folder"
    local program
    for program in vela vela-cli vela-uci; do
        [ "$("$root/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
    done
    if [ -f "$BOOK" ]; then
        "$root/bin/vela-cli" book "$START w KQkq - 0 1" > "$work/book.txt" 2>&1
        grep -q '^Book moves: e2-e4 ' "$work/book.txt" || fail "vela-cli book: $(cat "$work/book.txt")"
        printf 'setoption name OwnBook value true\nposition startpos\ngo depth 1\nquit\n' | "$root/bin/vela-uci" \
            > "$work/uci.txt" 2>&1
        grep -q '^info string book move ' "$work/uci.txt" || fail "vela-uci plays no book move: $(cat "$work/uci.txt")"
    fi
    cd / || fail "no root"
    # The windows, started from another folder with a game of an upper-case extension.
    bash "$SOURCE/tests/app/gui_test.sh" "$root/bin/vela" "$PROBE" elsewhere || fail "the windows"
}

where="cmake --install"
cmake --install "$BUILD" --prefix "$work/prefix" > "$work/install.txt" 2>&1 || fail "$(tail -5 "$work/install.txt")"
check_tree "$work/prefix"
rm -rf "$work/elsewhere"

where="cpack -G DEB"
(cd "$BUILD" && cpack -G DEB -B "$work/deb" > "$work/cpack.txt" 2>&1) || fail "$(tail -5 "$work/cpack.txt")"
deb=$(ls "$work"/deb/vela_*.deb 2> /dev/null | head -1)
[ -n "$deb" ] || fail "no package made"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *liballegro-dialog5.2* && "$depends" == *libstdc++6* ]] || fail "the package depends on: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr"
echo "PASS"
