# Installs the Debian packages named in the given list files when any is missing.
# As root it runs apt-get; otherwise it prints the exact command and fails.
# Sourced by run.sh and test.sh.

ensure_packages() {
    local wanted=() missing=() pkg
    for list in "$@"; do
        [ -f "$list" ] || continue
        while read -r pkg _; do
            case "$pkg" in ''|'#'*) continue ;; esac
            wanted+=("$pkg")
        done < "$list"
    done
    [ ${#wanted[@]} -gt 0 ] || return 0
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Vela needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
    echo "Installing ${missing[*]}"
    apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}
