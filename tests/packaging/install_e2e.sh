#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program: installs the build tree into a scratch root (DESTDIR, prefix /usr),
# checks the layout, the library's SONAME and search path, the desktop entry and the AppStream
# file with their validators, the command line of the installed program, and runs it headless
# on the simulated keyboard: it must take its data from the installed tree (never the build
# tree), load its library from there, and find config.ini and its images.
# Usage: install_e2e.sh <cmake> <build dir> <project version>
set -uo pipefail
cmake="$1" build="$2" version="$3"
source "$(dirname "$0")/../toolkit/demo_e2e_lib.sh"
require_tools desktop-file-validate appstreamcli readelf

root="$work/root"
DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -5 "$work/install.log")"
exe="$root/usr/bin/quillon"
share="$root/usr/share"

# ---- The layout ------------------------------------------------------------------------------
for file in usr/bin/quillon usr/share/quillon/config.ini usr/share/quillon/fonts/tessel-fonts.conf \
    usr/share/quillon/images/Quillon.ico usr/share/icons/hicolor/scalable/apps/quillon.svg \
    usr/share/icons/hicolor/48x48/apps/quillon.png usr/share/icons/hicolor/512x512/apps/quillon.png \
    usr/share/applications/org.quillon.quillon.desktop usr/share/metainfo/org.quillon.quillon.metainfo.xml \
    usr/lib/udev/rules.d/70-quillon.rules usr/share/man/man1/quillon.1.gz \
    usr/share/doc/quillon/copyright usr/share/doc/quillon/changelog.gz; do
    [ -f "$root/$file" ] || fail "not installed: /$file"
done
# Every image the build drew, at 1x and 2x.
diff -rq "$build/bin/images" "$share/quillon/images" >"$work/images.diff" ||
    fail "the installed images differ from the build's: $(head -5 "$work/images.diff")"
echo "ok: layout"

# One version everywhere (the command line and the library's file name are checked below): the
# config.ini the window and the settings dialog show, the manual page, the AppStream release.
grep -qx "VERSION=$version" "$share/quillon/config.ini" || fail "config.ini: $(grep VERSION "$share/quillon/config.ini")"
zcat "$share/man/man1/quillon.1.gz" | grep -q "^\.TH QUILLON 1 .* \"Quillon $version\"" ||
    fail "manual page: $(zcat "$share/man/man1/quillon.1.gz" | grep '^\.TH')"
grep -m1 "<release " "$share/metainfo/org.quillon.quillon.metainfo.xml" | grep -qF "version=\"$version\"" ||
    fail "the AppStream file's newest release is not $version"
echo "ok: version $version everywhere"

# The licence, machine-readable: Debian's copyright format and the AppStream project licence.
copyright="$share/doc/quillon/copyright"
[ "$(head -n1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -qx "License: GPL-3+" "$copyright" || fail "the copyright file names no GPL-3+ licence"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$share/metainfo/org.quillon.quillon.metainfo.xml" ||
    fail "the AppStream file names no project licence"
echo "ok: licence"

# The library: private folder, versioned file, SONAME link, no development link.
library=$(find "$root" -name 'libtessel.so.*.*.*' -type f)
[ "$(wc -l <<<"$library")" -eq 1 ] && [ -n "$library" ] || fail "expected one libtessel.so.X.Y.Z: $library"
libdir=$(dirname "$library")
[ "$(basename "$libdir")" = quillon ] || fail "libtessel is not in a private quillon folder: $libdir"
[ "$(basename "$library")" = "libtessel.so.$version" ] || fail "library file $library for version $version"
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libtessel.so.${version%%.*}" ] || fail "SONAME is '$soname'"
[ "$(readlink "$libdir/$soname")" = "$(basename "$library")" ] || fail "$soname does not link to the library"
[ ! -e "$libdir/libtessel.so" ] || fail "the development link libtessel.so is installed"
runpath=$(readelf -d "$exe" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = "\$ORIGIN/../${libdir#"$root"/usr/}" ] || fail "RUNPATH of quillon is '$runpath'"
echo "ok: library $soname, RUNPATH $runpath"

# ---- The desktop files -----------------------------------------------------------------------
desktop="$share/applications/org.quillon.quillon.desktop"
desktop-file-validate "$desktop" >"$work/validate.out" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.out")"
appstreamcli validate --no-net "$share/metainfo/org.quillon.quillon.metainfo.xml" >"$work/validate.out" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/validate.out")"
# The entry names what was installed, and the metainfo names the entry.
[ "$(sed -n 's/^Exec=//p' "$desktop")" = quillon ] || fail "the entry does not run quillon"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the entry's icon '$icon' is not installed"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" \
    "$share/metainfo/org.quillon.quillon.metainfo.xml" || fail "the metainfo does not name $(basename "$desktop")"
echo "ok: desktop entry and metainfo validate"

# ---- The command line ------------------------------------------------------------------------
# option | exit status | what standard output holds | what standard error holds
while IFS='|' read -r args status out err; do
    "$exe" $args >"$work/stdout" 2>"$work/stderr"
    got=$?
    [ "$got" -eq "$status" ] || fail "quillon $args: exit status $got, not $status"
    [ -z "$out" ] && [ -s "$work/stdout" ] && fail "quillon $args wrote to standard output: $(cat "$work/stdout")"
    [ -n "$out" ] && ! grep -qF -- "$out" "$work/stdout" && fail "quillon $args: '$out' not in: $(cat "$work/stdout")"
    [ -z "$err" ] && [ -s "$work/stderr" ] && fail "quillon $args wrote to standard error: $(cat "$work/stderr")"
    [ -n "$err" ] && ! grep -qF -- "$err" "$work/stderr" && fail "quillon $args: '$err' not in: $(cat "$work/stderr")"
done <<EOF_CASES
--version|0|quillon $version|
--help|0|--simulate-if-absent|
-h|0|--minimized|
--simulate --frobnicate|2||unknown option '--frobnicate'
--minimised|2||Try 'quillon --help'
stray|2||unexpected argument 'stray'
EOF_CASES
for option in --minimized --simulate --simulate-if-absent --headless --help --version; do
    "$exe" --help | grep -q -- "^  .*$option\b" || fail "--help does not describe $option"
done
echo "ok: command line"

# ---- The installed program at work -----------------------------------------------------------
# A clean account; nothing from the build tree or this environment reaches the program.
run_installed() {
    rm -rf "$work/account"
    mkdir -p "$work/account/run" && chmod 700 "$work/account/run"
    : >"$work/out"
    env -i PATH=/usr/bin:/bin HOME="$work/account" XDG_RUNTIME_DIR="$work/account/run" \
        XDG_CONFIG_HOME="$work/account/config" QUILLON_DOCUMENTS_DIR="$work/account/Documents" \
        "$exe" --headless --simulate --minimized >>"$work/out" 2>&1 &
    demo_pid=$!
    for _ in $(seq 100); do
        grep -q "app: running" "$work/out" && break
        kill -0 "$demo_pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "app: running" "$work/out" || fail "the installed program did not start"
    maps=$(cat "/proc/$demo_pid/maps")
    kill -TERM "$demo_pid"
    wait "$demo_pid"
    local status=$?
    demo_pid=""
    [ $status -eq 0 ] || fail "the installed program ended with $status"
}
# What the log says when the data files are not found.
missing_data='no images folder|cannot open image|cannot load image|config.ini gives no|fonts folder was not found'

run_installed
grep -qF "program data from $share/quillon" "$work/out" || fail "the data folder is not the installed one"
grep -E "$missing_data" "$work/out" && fail "the installed program misses data files"
grep -qF "$library" <<<"$maps" || fail "libtessel was not loaded from the installed tree"
grep -qF "$build" <<<"$maps" && fail "the installed program loaded something from the build tree"
[ -f "$work/account/Documents/Quenby Z9 Driver Files/db/kb_data_data_v5.db" ] || fail "no database was made"
echo "ok: the installed program finds its data and library"

# The check above sees a broken install: without its images and config.ini, the log says so.
rm -rf "$share/quillon/images" "$share/quillon/config.ini"
run_installed
[ "$(grep -cE "$missing_data" "$work/out")" -ge 2 ] || fail "a broken install went unnoticed"
echo "ok: a broken install is logged"
echo "install e2e passed"
