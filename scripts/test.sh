#!/usr/bin/env bash
# Installs what is missing, builds and runs every test suite. Live tests (X11, D-Bus,
# accessibility, keyring) run on a private virtual display and session bus, never the desktop.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build_dir=${MIRVEL_BUILD_DIR:-build}
warnings_as_errors=OFF
[ "${CI:-}" = "true" ] && warnings_as_errors=ON

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRVEL_WARNINGS_AS_ERRORS="$warnings_as_errors" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

# Tests never see the user's own configuration, data, cache or keyring.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{config,data,cache,runtime}
chmod 700 "$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch"
unset HF_HOME HF_HUB_CACHE DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" -LE live

if ctest --test-dir "$build_dir" -N -L live | grep -q 'Total Tests: [1-9]'; then
  xvfb-run -a -s "-screen 0 1280x800x24" \
    dbus-run-session -- ctest --test-dir "$build_dir" --output-on-failure -L live
fi

# Replays every fuzzer's corpus once under AddressSanitizer and UndefinedBehaviorSanitizer, so a
# reader that regresses on an input found before fails the run.
CC=clang CXX=clang++ cmake -S . -B "$build_dir-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRVEL_BUILD_FUZZERS=ON -DMIRVEL_WARNINGS_AS_ERRORS="$warnings_as_errors" >/dev/null
cmake --build "$build_dir-fuzz" --parallel "$(nproc)" --target fuzzers
ctest --test-dir "$build_dir-fuzz" --output-on-failure --parallel "$(nproc)" -L fuzz
