#!/usr/bin/env bash
# Installs the Debian packages that are missing: those that building and running the editor
# need, and with --test also the tools of the test suite.
#   scripts/setup.sh          build and run: compiler, CMake, SDL2, libpng, the font data
#   scripts/setup.sh --test   the above, and the test, benchmark, fuzzing and validation tools
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-gfx-dev hershey-fonts-data
  libpng-dev)
if [ "${1:-}" = "--test" ]; then
  # Tests and benchmarks; libFuzzer; the real-window test (a virtual X server, input to it,
  # screenshots and their conversion); the installation test's validators of the desktop
  # entry, the AppStream data, the MIME type, the manual pages and the Debian package; XTest for
  # the window measurements' probe; jq to read kivrel-til's JSON; setfacl for the test that a
  # save keeps a set's ACL; Emscripten for the web page, chromium, node and npm for its tests
  # (puppeteer-core from npm, installed in tests/web).
  packages+=(libgtest-dev libbenchmark-dev clang xvfb xdotool xclip netpbm x11-apps
    desktop-file-utils appstream shared-mime-info libxml2-utils man-db groff-base libxtst-dev
    dpkg-dev lintian jq acl emscripten chromium)
  # A Node.js and npm already on the machine (from Debian or elsewhere) serve; Debian's npm
  # cannot be installed beside another vendor's nodejs.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
