#!/usr/bin/env bash
# Installs what the emulator needs, builds it (Release, in build/release) and
# starts it in the current directory, where it reads spectrum.rom. A directory
# without one gets a copy of the free opense-basic firmware under that name.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" core machine ui
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build "$root/build/release" -j "$jobs" --target spectrum48k
if [ ! -e spectrum.rom ]; then
  cp /usr/share/spectrum-roms/opense.rom spectrum.rom
  echo "spectrum.rom: the opense-basic firmware"
fi
exec "$root/build/release/ui/spectrum48k"
