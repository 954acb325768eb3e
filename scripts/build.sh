#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...] [-- <target>...]: configures (once)
# and builds the targets named after "--", else everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
# The compiler cache takes a source's headers from the dependency file the
# compile writes anyway, rather than running the preprocessor on it first.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
# The test programs' sources use a precompiled header, which the compiler
# cache leaves alone: caching them would hash the ~100 MB header for each
# source, more than compiling it costs.
cmake -S "$root" -B "$dir" -G Ninja ${options[@]+"${options[@]}"} >/dev/null
cmake --build "$dir" ${targets[@]+"${targets[@]}"}
