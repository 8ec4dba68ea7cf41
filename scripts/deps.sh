#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VELMORA need,
# and does nothing when they are all present.
set -euo pipefail

# libqt6gui6 carries Qt's GIF reader and imagemagick an independent GIF writer and reader, which
# the GIF tests check our codec against. minizip and freexl read spreadsheets for the spreadsheet
# series source; ffmpeg's ffprobe independently checks the AVI files the video recorder writes.
# libuemf writes and reads metafiles; emf2svg, libwmf-bin and poppler-utils read the exported
# EMF, WMF and PDF files as other programs would, and librsvg2-bin paints the SVG the first two
# make of them; sqlite3 reads the databases as a user's own tool would. libcurl fetches the FTP
# addresses of the web data sources (opened when one is fetched: binutils' readelf checks that no
# program needs it to start), and pyftpdlib is the loopback FTP server their tests start.
# The layout check opens the running program's windows with xdotool under Xvfb, in a D-Bus session
# of its own (dbus), and reads where Qt put each control from the accessibility bus (at-spi2-core,
# python3-pyatspi). clang and its runtimes build the fuzz targets, and CI compiles each changed
# file with clang as well as g++.
packages=(
  cmake ninja-build ccache g++ clang libclang-rt-14-dev pkg-config
  qt6-base-dev libqt6gui6 libgl-dev libosmesa6-dev libglu1-mesa-dev
  libjpeg62-turbo-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xauth xvfb
  imagemagick
  libminizip-dev libfreexl-dev ffmpeg
  libuemf-dev emf2svg libwmf-bin librsvg2-bin fonts-urw-base35 poppler-utils
  libcurl4-openssl-dev binutils python3 python3-pyftpdlib
  xdotool dbus at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
