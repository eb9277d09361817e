#!/usr/bin/env bash
# Sets up, builds both programs and starts the editor; arguments go to kivrel (for example a
# tile set name). Installs only what building and running need: a build directory made here
# has the tests and benchmarks off (scripts/test.sh turns them on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF -DKIVREL_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$root/build" --target kivrel kivrel-til
exec "$root/build/src/kivrel" "$@"
