#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `cmake --install` does for a user, and checks that
# menus and the autostart entry can find Mirvel there: the program, a valid desktop entry that
# names it, and the icon that the entry names in the hicolor theme.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

entry="$prefix/share/applications/com.orvath.Mirvel.desktop"
fail() { echo "install rules: $*" >&2; exit 1; }

[ -x "$prefix/bin/mirvel" ] || fail "no executable bin/mirvel"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
exec_name=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_name" = "mirvel" ] || fail "the entry starts '$exec_name', not the installed mirvel"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no hicolor icon named $icon"
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is no SVG picture"
