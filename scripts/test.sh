#!/usr/bin/env bash
# Sets up, builds and runs every test: once as built for use, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --test
jobs=$(nproc)
# The web page's browser tests drive headless chromium through puppeteer-core (from npm, as the
# lock file pins it); the page itself is built with Debian's Emscripten.
(cd "$root/tests/web" && npm ci --no-audit --no-fund)
KIVREL_JOBS=$jobs "$root/scripts/web.sh" --build

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DKIVREL_BENCHMARKS=ON
cmake --build "$root/build" -j "$jobs"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVREL_SANITIZE=ON \
  -DKIVREL_BENCHMARKS=OFF -DBUILD_TESTING=ON
cmake --build "$root/build-asan" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the system's display and sound libraries (reached through SDL) are not ours.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
