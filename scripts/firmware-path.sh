#!/usr/bin/env bash
# Prints the firmware path of a configured build, the build's cache variable
# SPECTRUM_FIRMWARE, so that scripts use the one path the build uses.
# Usage: scripts/firmware-path.sh BUILD_DIR
set -euo pipefail
path=$(sed -n 's/^SPECTRUM_FIRMWARE:[A-Z]*=//p' "$1/CMakeCache.txt")
[ -n "$path" ] || { echo "firmware-path.sh: $1: no SPECTRUM_FIRMWARE in the build's cache" >&2; exit 1; }
echo "$path"
