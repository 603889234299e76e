#!/usr/bin/env bash
# Installs what the emulator needs, builds it (Release, in build/release) and
# starts it in the current directory, where it reads spectrum.rom. A directory
# without one gets a copy of the free opense-basic firmware under that name.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build-target.sh" build/release Release spectrum48k core machine ui
if [ ! -e spectrum.rom ]; then
  cp "$(bash "$root/scripts/firmware-path.sh" "$root/build/release")" spectrum.rom
  echo "spectrum.rom: the opense-basic firmware"
fi
exec "$root/build/release/ui/spectrum48k"
