#!/usr/bin/env bash
# Sets up, builds and runs every test: once as built for use, once under AddressSanitizer and
# UndefinedBehaviorSanitizer. A warning fails it: every build here turns warnings into errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --test
jobs=$(nproc)
werror=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# The web page's browser tests drive headless chromium through puppeteer-core (from npm, as the
# lock file pins it); the page itself is built with Debian's Emscripten.
(cd "$root/tests/web" && npm ci --no-audit --no-fund)
KIVREL_JOBS=$jobs KIVREL_WERROR=ON "$root/scripts/web.sh" --build

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DKIVREL_BENCHMARKS=ON "$werror"
cmake --build "$root/build" -j "$jobs"
# Some warnings come only from the optimiser at -O3 (GCC's overlap and bounds checks among them):
# a Release build of everything, tests included, is made for them and not run.
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DKIVREL_BENCHMARKS=ON "$werror"
cmake --build "$root/build-release" -j "$jobs"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIVREL_SANITIZE=ON \
  -DKIVREL_BENCHMARKS=OFF -DBUILD_TESTING=ON "$werror"
cmake --build "$root/build-asan" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the system's display and sound libraries (reached through SDL) are not ours.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
