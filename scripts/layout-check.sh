#!/usr/bin/env bash
# Opens the program's windows on a private virtual screen with real clicks and lists every
# control that lies outside its window (or outside the visible part of its parent), as the
# accessibility bus reports Qt's places. Usage:
#   scripts/layout-check.sh [BUILD_DIR] [--screen 1366x768] [--shots FOLDER]
# Exits 0 when every control is inside, 1 when some are not (listed), 77 when the tools
# (scripts/deps.sh installs them) are missing, 2 when the program could not be driven.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
[ $# -gt 0 ] && shift

# The system's Python: pyatspi is a Debian package, not in any other interpreter's path.
python=/usr/bin/python3
for tool in Xvfb xdotool dbus-run-session "$python"; do
  if ! command -v "$tool" >/dev/null; then
    echo "layout-check: $tool is not installed (scripts/deps.sh installs it); skipped" >&2
    exit 77
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
  echo "layout-check: python3-pyatspi or at-spi2-core is not installed (scripts/deps.sh installs them); skipped" >&2
  exit 77
fi

# A D-Bus session of its own: the accessibility bus it starts on demand, and the program's
# registration on it, end with this run and meet no desktop's or other run's. The bus puts its
# socket below XDG_RUNTIME_DIR under a fixed name, so each run has a runtime folder of its own.
# Without DISPLAY the accessibility library asks the session bus for the accessibility bus
# rather than a property of some other display's root window.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY
runtime="$(mktemp -d "${TMPDIR:-/tmp}/velmora-layout-run.XXXXXX")"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
dbus-run-session -- "$python" "$root/scripts/layout-check.py" "$build" "$@"
