#!/bin/sh
# Runs one fuzz target for a fixed number of inputs from a fixed seed, starting
# from the committed seed corpus. New inputs go to a scratch corpus, so the
# committed one never changes; a finding is saved in the scratch directory.
# usage: smoke.sh FUZZER SEED_CORPUS SCRATCH_DIR [libFuzzer options...]
set -eu
fuzzer=$1 seeds=$2 scratch=$3
shift 3
rm -rf "$scratch"
mkdir -p "$scratch/corpus"
exec "$fuzzer" -seed=1 -timeout=30 -artifact_prefix="$scratch/" "$@" "$scratch/corpus" "$seeds"
