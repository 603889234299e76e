# Sourced by the scripts that build: $build_jobs is the number of parallel
# jobs, one per processor but at most 8, so that a build leaves room on a
# shared machine.
build_jobs=$(nproc)
[ "$build_jobs" -gt 8 ] && build_jobs=8
