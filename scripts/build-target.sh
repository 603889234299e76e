#!/usr/bin/env bash
# Installs the packages of the given dependency groups, then configures
# BUILD_DIR (relative to the source tree) with BUILD_TYPE and builds TARGETS in
# it, on at most 8 jobs. The Qt window is configured only when the ui group is
# among the groups (SPECTRUM_UI), so a build without it needs no Qt.
# Usage: scripts/build-target.sh BUILD_DIR BUILD_TYPE TARGET[,TARGET...] GROUP...
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1 build_type=$2
IFS=, read -ra targets <<<"$3"
shift 3
bash scripts/install-deps.sh "$@"
source scripts/build-jobs.sh
ui=OFF
for group in "$@"; do
  [ "$group" = ui ] && ui=ON
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" -DSPECTRUM_UI="$ui" >/dev/null
cmake --build "$build_dir" -j "$build_jobs" --target "${targets[@]}"
