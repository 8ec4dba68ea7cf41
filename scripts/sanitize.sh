#!/usr/bin/env bash
# Builds the checking configuration (AddressSanitizer, UndefinedBehaviorSanitizer and
# libstdc++ assertions) into build-sanitize/ and runs its tests: the suites that start no
# Qt, the fuzz regression corpus with the file checks, the chart tools' lifetimes (two of
# every tool kind freed in either order, parts of a chart freed while held), the suites of the
# chart tools' and the chart editor's tests that free objects while others hold them (their
# GUI cases on Qt's offscreen platform; LIFETIME_TESTS in their CMakeLists.txt), each program
# window with each part of its charts freed under it, and the monkey's short runs on every
# window. The monkey's tests turn the leak check off for themselves (app/CMakeLists.txt says
# why); every other suite is leak-checked. All of them run in one CTest run, so that no core
# waits for the last long test of one run before the next run starts.
# SANITIZE_LABELS='plain|fuzz|lifetime|monkey|gui'
# SANITIZE_TARGETS=all runs every suite (about twice the build).
#   scripts/sanitize.sh [build|test]   only builds, or only runs the tests of a done build
# A new build folder is a unity build, as scripts/build.sh makes one (UNITY=0 compiles each
# source alone).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="${JOBS:-$(nproc)}"
labels="${SANITIZE_LABELS:-plain|fuzz|lifetime|monkey}"
step="${1:-all}"
case "$step" in
  all | build | test) ;;
  *) echo "usage: scripts/sanitize.sh [build|test]" >&2; exit 2 ;;
esac
read -r -a targets <<< "${SANITIZE_TARGETS:-velmora_rtl_tests velmora_core_tests velmora-fuzz-corpus velmora-bench velmora_chart_tools_lifetime_tests velmora_chart_editor_lifetime_tests velmora_app_lifetime_tests velmora_monkey_tests}"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# A report stops the program; leaks are reported too, except those of the libraries below us.
# Every allocation and free records its stack; keeping 5 frames of it instead of 30 takes a
# sixth off the tests' time on two cores (973 s -> 797 s) while a report still shows the whole
# stack of the bad access. For a longer allocation or free stack, run again with
# ASAN_OPTIONS=malloc_context_size=30 (a set ASAN_OPTIONS replaces these).
# A picture of a window's size is larger than the allocator's classes, so each one is mapped
# and unmapped on its own, and its shadow cleared with a mapping too: every such call makes
# the kernel flush the other cores' address caches, which took a third of the GUI suites'
# time. The shadow is cleared by writing it instead, and freed memory is kept for the next
# allocation rather than handed back to the system every few seconds (the tests are short).
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=1:malloc_context_size=5:clear_shadow_mmap_threshold=1073741824:allocator_release_to_os_interval_ms=-1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"

bash "$root/scripts/deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  # -O1 and line tables only: the reports keep their file and line, the build is faster.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_UNITY_BUILD="$([ "${UNITY:-1}" = 1 ] && echo ON || echo OFF)"
fi
if [ "$step" != test ]; then
  cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
fi
if [ "$step" = build ]; then
  exit 0
fi
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 900 -L "^($labels)\$"
