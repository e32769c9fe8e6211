#!/usr/bin/env bash
# Fuzzes one reader for a while: scripts/fuzz.sh TARGET SECONDS (targets: tests/fuzz/corpus/*).
# New inputs collect in build-fuzz/corpus/TARGET; the seeds in tests/fuzz/corpus stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS (targets: $(ls tests/fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi
target=$1
seconds=$2

scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRVEL_BUILD_FUZZERS=ON >/dev/null
cmake --build build-fuzz --target "fuzz_$target"

work="build-fuzz/corpus/$target"
mkdir -p "$work"
"build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work" "tests/fuzz/corpus/$target"
