#!/usr/bin/env bash
# The soak: builds the soak program (Release, in build/bench) and runs the
# headless machine on the opense-basic firmware for a million frames with random
# keys, printing its resident size at the start and the end and its peak. It
# fails if the resident size grew. Not part of the tests or of CI: it runs for
# a minute or two.
# Usage: scripts/soak.sh [FRAMES] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-target.sh build/bench Release soak core machine bench
build/bench/bench/soak/soak "$@"
