#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/deps/<group>.txt for the given
# groups (all groups when none is given).
set -euo pipefail
deps_dir="$(cd "$(dirname "$0")" && pwd)/deps"
if [ "$#" -eq 0 ]; then
  set -- $(cd "$deps_dir" && ls *.txt | sed 's/\.txt$//')
fi
packages=()
for group in "$@"; do
  while read -r package _; do
    case "$package" in ''|'#'*) continue ;; esac
    packages+=("$package")
  done < "$deps_dir/$group.txt"
done
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
