# Sourced by the scripts that build: $build_jobs is the number of parallel
# jobs, one per processor but at most 8, so that a build leaves room on a
# shared machine.
build_jobs=$(nproc)
if [ "$build_jobs" -gt 8 ]; then build_jobs=8; fi
