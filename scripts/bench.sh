#!/usr/bin/env bash
# Installs what the benchmarks need, builds them in Release in build/bench and
# prints the table of figures. Arguments go to the bench program (Google
# Benchmark flags, for example --benchmark_repetitions=15).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh core machine bench
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release
cmake --build build/bench -j "$jobs" --target bench
build/bench/bench/bench "$@"
