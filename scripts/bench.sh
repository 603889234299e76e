#!/usr/bin/env bash
# Installs what the benchmarks need, builds them in Release in build/bench and
# prints the table of figures. Arguments go to the bench program (Google
# Benchmark flags, for example --benchmark_repetitions=15).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-target.sh build/bench Release bench core machine bench
build/bench/bench/bench "$@"
