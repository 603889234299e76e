#!/usr/bin/env bash
# Installs what the emulator's window needs (no test tools), builds it
# (Release, in build/release) and starts it. The
# emulator reads spectrum.rom from its working directory: it starts in the
# current directory when that holds one, and otherwise in the build's firmware
# directory, which holds the free opense-basic firmware under
# that name. Nothing is written to the current directory. The arguments go to
# the emulator (spectrum48k [FILE], --help, --version), a file named relative
# to the current directory included. The emulator's exit status is the
# command's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build-target.sh" build/release Release spectrum48k core machine ui
release="$root/build/release/ui"
# File names made absolute, since the emulator may start in another directory.
arguments=() options=1
for argument in "$@"; do
  if [ "$options" = 1 ] && [ "$argument" = -- ]; then
    options=0
  elif [ "$options" = 0 ] || [ "${argument:0:1}" != - ] || [ "$argument" = - ]; then
    [ "${argument:0:1}" = / ] || argument="$PWD/$argument"
  fi
  arguments+=("$argument")
done
if [ ! -e spectrum.rom ]; then
  cd "$release/firmware"
  echo "no spectrum.rom here: starting in $PWD with the opense-basic firmware" >&2
fi
exec "$release/spectrum48k" "${arguments[@]}"
