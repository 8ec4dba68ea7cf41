#!/usr/bin/env bash
# Configures and builds VELMORA into build/ (RelWithDebInfo unless BUILD_TYPE says otherwise).
# WARNINGS_FATAL=1 (set by .ci/run) fails the build when the compiler, moc or the linker
# printed any warning; a local build only prints them. A new build folder is configured as CI
# builds it: a unity build (each folder's sources compiled in batches: less than half the CPU
# time of a cold build, more per edit; UNITY=0 compiles each source alone) with line tables
# only (DEBUG_LEVEL=2 keeps full debug information). scripts/syntax-check.sh finds a source
# that compiles only inside its batch.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-RelWithDebInfo}"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

if [ ! -f "$build/build.ninja" ]; then
  options=(-DCMAKE_UNITY_BUILD="$([ "${UNITY:-1}" = 1 ] && echo ON || echo OFF)")
  if [ "${DEBUG_LEVEL:-1}" = 1 ]; then
    options+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}"
fi
if [ "${WARNINGS_FATAL:-0}" != 1 ]; then
  cmake --build "$build" --parallel "$(nproc)" "$@"
  exit
fi
# ccache replays a cached compile's warnings, so a build from a fresh directory shows every
# warning of every file even when nothing is compiled anew.
log="$build/build-output.log"
cmake --build "$build" --parallel "$(nproc)" "$@" 2>&1 | tee "$log"
if grep -Eq '(^|[: ])[Ww]arning:' "$log"; then
  echo "The build printed warnings (listed in $log); the build must stay free of them:" >&2
  grep -E '(^|[: ])[Ww]arning:' "$log" | sort -u >&2
  exit 1
fi
