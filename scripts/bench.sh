#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs each one; pass a name to run only that one.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRVEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)"

for program in build-bench/bench/bench_*; do
  [ -x "$program" ] || continue
  if [ $# -gt 0 ] && [[ "$(basename "$program")" != *"$1"* ]]; then continue; fi
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true
done
