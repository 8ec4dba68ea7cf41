#!/usr/bin/env bash
# Runs the libFuzzer targets of the file readers:
#   scripts/fuzz.sh KIND[,KIND...]|all SECONDS [AT_ONCE]
# KIND is one of the kinds of "velmora-bench check-file"; all runs every target, AT_ONCE
# (default 3) at a time, each under nice. The targets are built first into build-fuzz/ with
# clang (VELMORA_FUZZ=ON). Each run starts from the seeds written by the program's own
# writers and from the regression corpus fuzz/corpus/<kind>/, and keeps what it finds new
# in build-fuzz/fuzz/work/<kind>/. A crash, leak, timeout or oversized allocation is
# written to build-fuzz/fuzz/findings/<kind>/: once it is fixed, add the input to
# fuzz/corpus/<kind>/ so that CTest replays it. The last line of every run (executions,
# coverage "cov" and features "ft") is collected in build-fuzz/fuzz/summary.txt.
# FUZZ_KEEP_GOING=1 runs in libFuzzer's fork mode and goes on after a finding, keeping
# every one of them (for a code base with known faults still open).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
# The kinds are those the fuzz build makes targets for: the list VELMORA_FUZZ_KINDS in
# fuzz/CMakeLists.txt, which a test keeps equal to the kinds of "velmora-bench check-file".
read -r -a kinds <<< "$(sed -n '/^set(VELMORA_FUZZ_KINDS/,/)/p' "$root/fuzz/CMakeLists.txt" |
  tr '\n' ' ' | sed -e 's/^set(VELMORA_FUZZ_KINDS//' -e 's/).*$//')"
if [ "${#kinds[@]}" -eq 0 ]; then
  echo "scripts/fuzz.sh: no VELMORA_FUZZ_KINDS list in fuzz/CMakeLists.txt" >&2
  exit 2
fi

if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh KIND[,KIND...]|all SECONDS [AT_ONCE]" >&2
  echo "kinds: ${kinds[*]}" >&2
  exit 2
fi
what="$1"
seconds="$2"
at_once="${3:-3}"
if [ "$what" = all ]; then
  selected=("${kinds[@]}")
else
  IFS=, read -r -a selected <<< "$what"
  for k in "${selected[@]}"; do
    if [[ " ${kinds[*]} " != *" $k "* ]]; then
      echo "scripts/fuzz.sh: unknown kind '$k'; kinds: ${kinds[*]}" >&2
      exit 2
    fi
  done
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
fi
targets=()
for k in "${selected[@]}"; do targets+=("velmora-fuzz-$k"); done
cmake --build "$build" --parallel "${JOBS:-3}" --target "${targets[@]}"

run_one() {
  local k="$1"
  local work="$build/fuzz/work/$k" findings="$build/fuzz/findings/$k" log="$build/fuzz/logs/$k.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  local extra=()
  if [ -n "${FUZZ_KEEP_GOING:-}" ]; then
    extra=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  fi
  # One input of tee-editor opens the chart editor twice and shows every tab and tree node,
  # which under the sanitizers takes tens of seconds; every other input gets 30.
  local timeout=30
  if [ "$k" = tee-editor ]; then timeout=300; fi
  local corpora=("$work" "$build/fuzz/seeds/$k")
  if [ -d "$root/fuzz/corpus/$k" ]; then corpora+=("$root/fuzz/corpus/$k"); fi
  # 512 MB for one allocation: a picture at the readers' cap of 64 megapixels fits, the
  # memory a lying header asks for does not.
  nice -n 10 "$build/fuzz/velmora-fuzz-$k" "${corpora[@]}" -max_total_time="$seconds" -timeout="$timeout" \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" > "$log" 2>&1 || true
  local last
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  local found
  found="$(find "$findings" -type f | wc -l)"
  printf '%-12s %s  findings: %s\n' "$k" "$last" "$found" | tee -a "$build/fuzz/summary.txt"
}

mkdir -p "$build/fuzz"
: > "$build/fuzz/summary.txt"
running=0
for k in "${selected[@]}"; do
  run_one "$k" &
  running=$((running + 1))
  if [ "$running" -ge "$at_once" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
