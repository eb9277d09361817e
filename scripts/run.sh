#!/usr/bin/env bash
# Sets up, builds and starts the editor; arguments go to kivrel (for example a tile set name).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target kivrel
exec "$root/build/src/kivrel" "$@"
