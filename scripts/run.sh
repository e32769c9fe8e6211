#!/usr/bin/env bash
# Installs what is missing, builds Mirvel and starts it on this desktop session (X11, or a
# Wayland session with XWayland). With no provider configured the built-in preview client
# answers, so the whole road works at once: select text anywhere and double-tap Alt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build_dir=${MIRVEL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target mirvel

exec "$build_dir/MirvelDesktop/shell/mirvel"
