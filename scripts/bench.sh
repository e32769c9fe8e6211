#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs each one; pass a name to run only that one.
# The live ones (bench_live_*) run on a private virtual display and session bus, as the live
# tests do, and never reach the desktop's own applications. The start-up benchmark measures
# Mirvel beside tray programs users run, which only the benchmarks install.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh copyq flameshot
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRVEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)"

run_live() {
  local scratch
  scratch=$(mktemp -d)
  mkdir -p "$scratch"/{config,data,cache,runtime}
  chmod 700 "$scratch/runtime"
  XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
    XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$@"
  rm -rf "$scratch"
}

for program in build-bench/bench/bench_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  if [ $# -gt 0 ] && [[ "$name" != *"$1"* ]]; then continue; fi
  echo "== $name"
  if [[ "$name" == bench_live_* ]]; then
    run_live "$program" --benchmark_counters_tabular=true
  else
    "$program" --benchmark_counters_tabular=true
  fi
done
