#!/usr/bin/env bash
# Installs what is missing, builds VELMORA and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "VELMORA needs a graphical display, and neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Run this from a desktop session, or under a virtual X server: xvfb-run bash scripts/start.sh" >&2
  exit 2
fi
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" --target velmora
exec "${BUILD_DIR:-$root/build}/app/velmora"
