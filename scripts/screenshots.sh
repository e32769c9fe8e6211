#!/usr/bin/env bash
# Renders every window and panel state offscreen, light and dark, at 2x, into docs/screenshots/.
#   scripts/screenshots.sh [NAME_PREFIX]     e.g. scripts/screenshots.sh panel-
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build_dir=${MIRVEL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target mirvel_screenshots

QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=${MIRVEL_SCREENSHOT_SCALE:-2} \
  "$build_dir/tests/screenshots/mirvel_screenshots" docs/screenshots "${1:-}"
echo "Pictures in docs/screenshots/"
