#!/usr/bin/env bash
# Measures .ci/run as a new CI machine with two cores and an empty compiler cache would run it:
# from a fresh clone of this repository's main (or of REF), with ccache off, pinned to two
# cores, and prints the wall time of each stage, the whole run's CPU time and the machine's
# load average before and after (other work on the machine shares the pinned cores).
#   scripts/ci-budget.sh [REF]
# CPUS (default 0,1) names the cores; the clone goes below CI_BUDGET_DIR (default /tmp) and is
# removed afterwards unless KEEP=1. The whole output of .ci/run is kept in ci-budget.log there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ref="${1:-main}"
cpus="${CPUS:-0,1}"
commit="$(git -C "$root" rev-parse --verify "$ref^{commit}")"
work="$(mktemp -d "${CI_BUDGET_DIR:-/tmp}/velmora-ci-budget.XXXXXX")"
log="$work/ci-budget.log"
cleanup() {
  if [ "${KEEP:-0}" != 1 ]; then
    rm -rf "$work/src"
  fi
}
trap cleanup EXIT

git clone -q "$root" "$work/src"
git -C "$work/src" checkout -q --detach "$commit"

echo "ci-budget: $(git -C "$work/src" log -1 --format='%h %s') on cores $cpus, ccache off"
echo "ci-budget: load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
set +e
CI=true CCACHE_DISABLE=1 /usr/bin/time -f 'ci-budget: %e s wall, %U s user, %S s sys' -o "$work/time.txt" \
  taskset -c "$cpus" bash "$work/src/.ci/run" </dev/null >"$log" 2>&1
status=$?
set -e
echo "ci-budget: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
# The stage lines of .ci/run, once each (it prints them as they end and again at the end).
awk '/^ci: .* [0-9]+ s$/ && !seen[$0]++' "$log"
cat "$work/time.txt"
if [ "$status" -ne 0 ]; then
  echo "ci-budget: .ci/run failed with status $status; its output is in $log" >&2
  tail -n 30 "$log" >&2
  exit "$status"
fi
echo "ci-budget: .ci/run passed; its output is in $log"
