#!/usr/bin/env bash
# Installs what the build and tests need, once, then builds and runs every test
# twice: in a normal build, which also builds the fuzz targets (themselves
# sanitized, with clang) and runs their smoke tests, and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/build-jobs.sh
for variant in normal sanitize; do
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if [ "$variant" = sanitize ]; then
    options+=(-DSPECTRUM_SANITIZE=ON -DSPECTRUM_FUZZ=OFF)
  else
    options+=(-DSPECTRUM_FUZZ=ON)
  fi
  cmake -S . -B "build/$variant" "${options[@]}"
  cmake --build "build/$variant" -j "$build_jobs"
  ctest --test-dir "build/$variant" --no-tests=error --output-on-failure -j "$build_jobs" --timeout 600
done
