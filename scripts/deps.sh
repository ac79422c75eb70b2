# Installs the Debian packages named in the given list files when any is missing, with apt-get's output in
# DEPS_LOG (default build/packages.log). As root it runs apt-get; otherwise it prints the exact command and fails.
# Sourced by run.sh and test.sh, after scripts/steps.sh.

ensure_packages() {
    local wanted=() missing=() pkg list
    for list in "$@"; do
        [ -f "$list" ] || continue
        while read -r pkg _; do
            case "$pkg" in ''|'#'*) continue ;; esac
            wanted+=("$pkg")
        done < "$list"
    done
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "Packages: the ${#wanted[@]} needed are installed"
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Vela needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
    run_step "${DEPS_LOG:-build/packages.log}" "Installing ${missing[*]}" install_missing "${missing[@]}"
}

install_missing() {
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}
