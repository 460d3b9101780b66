# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run and scripts/test. Source it; it defines functions only.

QUILLON_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QUILLON_BUILD_DIR=${QUILLON_BUILD_DIR:-$QUILLON_ROOT/build}
QUILLON_JOBS=${QUILLON_JOBS:-$(nproc 2>/dev/null || echo 2)}

quillon_log() { printf 'quillon: %s\n' "$*" >&2; }

# Runs a command as root: directly when we are root, through sudo otherwise.
quillon_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        quillon_log "need root (or sudo) to run: $*"
        return 1
    fi
}

# The Debian package that brings a command, where its name is not the command's own.
quillon_package_of() {
    case "$1" in
    Xvfb) echo xvfb ;;
    import | convert | compare | montage) echo imagemagick ;;
    xwininfo | xprop | xev) echo x11-utils ;;
    pactl | pacat) echo pulseaudio-utils ;;
    desktop-file-validate) echo desktop-file-utils ;;
    appstreamcli) echo appstream ;;
    readelf) echo binutils ;;
    xmllint) echo libxml2-utils ;;
    *) echo "$1" ;;
    esac
}

# The package list (scripts/packages/*.txt) that names a package.
quillon_list_of() {
    local list
    list=$(grep -lx "$1\([[:space:]].*\)\?" "$QUILLON_ROOT"/scripts/packages/*.txt 2>/dev/null | head -n1)
    echo "${list#"$QUILLON_ROOT"/}"
}

# Checks that every command named is installed. For a missing one it says which package brings it
# and which list names that package, and returns 77 (CTest's skip code) or, under CI (CI=true),
# 1: a CI machine installed every list, so a missing tool there is a missing install step, which a
# skip would hide.
quillon_require_tools() {
    local tool package list
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 && continue
        package=$(quillon_package_of "$tool")
        list=$(quillon_list_of "$package")
        if [ "${CI:-}" = true ]; then
            echo "FAIL: $tool is not installed: install the Debian package $package (${list:-no scripts/packages list} names it)"
            return 1
        fi
        echo "SKIP: $tool is not installed: the Debian package $package brings it (${list:-no scripts/packages list} names it)"
        return 77
    done
}

# Installs every Debian package named in scripts/packages/*.txt that is not installed yet.
# Quiet and quick when everything is there.
quillon_install_deps() {
    local wanted missing=()
    wanted=$(grep -hv '^\s*#' "$QUILLON_ROOT"/scripts/packages/*.txt | awk 'NF { print $1 }' | sort -u)
    for pkg in $wanted; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    quillon_log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    quillon_as_root apt-get update -qq || return 1
    quillon_as_root apt-get install -y -qq "${missing[@]}" >/dev/null || return 1
}

# Lets every checkout of the tree hit the same ccache entries: paths inside the checkout hash as
# relative ones, and the build folder is left out of the hash (ccache puts it in by default for
# builds with debug information, which would make each checkout's objects its own). The cost is
# that the compile folder recorded in the debug information may be another checkout's.
quillon_share_ccache() {
    export CCACHE_BASEDIR="$QUILLON_ROOT" CCACHE_NOHASHDIR=true
}

# Configures (once) and builds the tree in $QUILLON_BUILD_DIR; extra arguments go to the build.
quillon_build() {
    if [ ! -f "$QUILLON_BUILD_DIR/CMakeCache.txt" ]; then
        # ccache, where installed, lets several checkouts of the tree share compiled objects.
        local launcher=()
        if command -v ccache >/dev/null 2>&1; then
            launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        fi
        cmake -S "$QUILLON_ROOT" -B "$QUILLON_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "${launcher[@]}" >/dev/null || return 1
    fi
    quillon_share_ccache
    cmake --build "$QUILLON_BUILD_DIR" -j "$QUILLON_JOBS" "$@"
}
