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

# What each package list is for, as the install step says it.
quillon_list_purpose() {
    case "$1" in
    run) echo "to run Quillon" ;;
    build) echo "to build Quillon" ;;
    test) echo "for the tests" ;;
    drills) echo "for the fault drills" ;;
    package) echo "to package Quillon" ;;
    *) echo "for $1" ;;
    esac
}

# The packages a list names, one a line.
quillon_list_packages() {
    grep -v '^[[:space:]]*#' "$QUILLON_ROOT/scripts/packages/$1.txt" | awk 'NF { print $1 }'
}

# Installs what is missing of the package lists named (scripts/packages/<list>.txt: run, build,
# test, drills, package): one line for each step, then apt's own progress. Says nothing when
# everything is there.
quillon_install_deps() {
    local list package missing updated=no
    export DEBIAN_FRONTEND=noninteractive
    for list in "$@"; do
        if [ ! -f "$QUILLON_ROOT/scripts/packages/$list.txt" ]; then
            quillon_log "no package list scripts/packages/$list.txt"
            return 1
        fi
        missing=()
        for package in $(quillon_list_packages "$list"); do
            if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
                missing+=("$package")
            fi
        done
        [ ${#missing[@]} -eq 0 ] && continue
        if [ $updated = no ]; then
            quillon_log "updating the Debian package index"
            quillon_as_root apt-get update || return 1
            updated=yes
        fi
        quillon_log "installing ${#missing[@]} package$([ ${#missing[@]} -eq 1 ] || echo s)" \
            "$(quillon_list_purpose "$list"): ${missing[*]}"
        quillon_as_root apt-get install -y "${missing[@]}" || return 1
    done
}

# Lets every checkout of the tree hit the same ccache entries: paths inside the checkout hash as
# relative ones, and the build folder is left out of the hash (ccache puts it in by default for
# builds with debug information, which would make each checkout's objects its own). The cost is
# that the compile folder recorded in the debug information may be another checkout's.
quillon_share_ccache() {
    export CCACHE_BASEDIR="$QUILLON_ROOT" CCACHE_NOHASHDIR=true
}

# Configures the build folder: the first time with the options given, later only where an
# option given differs from the one the folder was configured with.
quillon_configure() {
    local cache="$QUILLON_BUILD_DIR/CMakeCache.txt" option name changed=()
    if [ ! -f "$cache" ]; then
        # ccache, where installed, lets several checkouts of the tree share compiled objects.
        cmake -S "$QUILLON_ROOT" -B "$QUILLON_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            $(quillon_ccache_options) "$@" >/dev/null
        return
    fi
    for option in "$@"; do
        name=${option#-D}
        name=${name%%=*}
        grep -qx "$name:[A-Z]*=${option#*=}" "$cache" || changed+=("$option")
    done
    [ ${#changed[@]} -eq 0 ] || cmake -B "$QUILLON_BUILD_DIR" "${changed[@]}" >/dev/null
}

# The cmake options that compile through ccache, where it is installed.
quillon_ccache_options() {
    if command -v ccache >/dev/null 2>&1; then
        echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    fi
}

# Configures a build folder of its own from a CMake preset (asan, tsan, fuzz) the first time, and
# lets its compiles share ccache entries with every checkout.
quillon_configure_preset() {
    [ -f "$2/CMakeCache.txt" ] || (cd "$QUILLON_ROOT" && cmake --preset "$1" $(quillon_ccache_options) >/dev/null) ||
        return 1
    quillon_share_ccache
}

# Builds the tree in $QUILLON_BUILD_DIR (configured first, with the defaults, if it is not yet);
# extra arguments go to the build.
quillon_build() {
    [ -f "$QUILLON_BUILD_DIR/CMakeCache.txt" ] || quillon_configure || return 1
    quillon_share_ccache
    cmake --build "$QUILLON_BUILD_DIR" -j "$QUILLON_JOBS" "$@"
}
