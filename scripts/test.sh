#!/usr/bin/env bash
# Installs what the build and tests need, then builds and runs every test twice:
# in a normal build and with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for variant in normal sanitize; do
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$variant" = sanitize ] && options+=(-DSPECTRUM_SANITIZE=ON)
  cmake -S . -B "build/$variant" "${options[@]}"
  cmake --build "build/$variant" -j "$jobs"
  ctest --test-dir "build/$variant" --output-on-failure -j "$jobs" --timeout 600
done
