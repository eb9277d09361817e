#!/usr/bin/env bash
# Measures the editor in a real window on a virtual X server: time from launch to the first
# pixels, idle CPU over 10 s, CPU while the mouse sweeps the window, peak memory, and the time
# from a key to the changed pixels (median of 20 arrow keys).
# Usage: scripts/measure-window.sh [build directory] [kivrel options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
kivrel=$build/src/kivrel
[ -x "$kivrel" ] || { echo "no $kivrel: build the kivrel target first" >&2; exit 1; }

display_number=$((60 + $$ % 30))
while [ -e "/tmp/.X$display_number-lock" ] || [ -e "/tmp/.X11-unix/X$display_number" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=:$display_number
work=$(mktemp -d)
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.05; done
# The socket appears before the server has finished starting: one answered request, then a
# moment for the server to settle, so the start measured is the program's and not the server's.
xdotool getdisplaygeometry >/dev/null
sleep 0.3

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_us() { echo $(($(date +%s%N) / 1000)); }

start=$(now_us)
KIVREL_TRACE_PRESENT=1 "$kivrel" "$@" 2>"$work/trace" &
app=$!
# The window is looked up only after the first present, so the search does not compete with
# the start it measures.
for _ in $(seq 200); do grep -q '^kivrel-trace present' "$work/trace" && break; sleep 0.05; done
first=$(awk '/^kivrel-trace present/ {print $3; exit}' "$work/trace")
echo "start to first pixels: $(((first - start) / 1000)) ms"
# Where that time went: each start-up milestone the program traces, from launch.
awk -v s="$start" -v first="$first" '$2 == "stage" { printf "%s%s %.1f", sep, $3, ($4 - s) / 1000; sep = ", " }
  END { printf "%sfirst pixels %.1f ms\n", sep, (first - s) / 1000 }' "$work/trace" | sed 's/^/  /'
window=$(timeout 10 xdotool search --sync --name '^Kivrel$' | head -n 1)

# To the main screen.
xdotool mousemove --window "$window" 600 20
xdotool key space
sleep 1

before=$(cpu_ticks "$app")
sleep 10
after=$(cpu_ticks "$app")
awk -v t=$((after - before)) -v hz="$ticks" 'BEGIN {printf "idle CPU over 10 s: %.2f%% of a core\n", 100 * t / hz / 10}'

before=$(cpu_ticks "$app")
sweep_start=$(now_us)
for _ in $(seq 5); do
  for x in $(seq 0 8 632); do xdotool mousemove --window "$window" "$x" $((x / 2)); done
done
sweep_end=$(now_us)
after=$(cpu_ticks "$app")
awk -v t=$((after - before)) -v hz="$ticks" -v us=$((sweep_end - sweep_start)) \
  'BEGIN {printf "CPU during a mouse sweep (%.1f s): %.2f%% of a core\n", us / 1e6, 100 * t / hz / (us / 1e6)}'

# Key to pixels: each arrow key moves the canvas cursor; the trace has the key's arrival and
# the following present.
: >"$work/trace.keys"
lines_before=$(wc -l <"$work/trace")
for i in $(seq 20); do
  if ((i % 2)); then xdotool key Right; else xdotool key Left; fi
  sleep 0.15
done
tail -n +"$((lines_before + 1))" "$work/trace" | awk '
  $2 == "key" { key = $3 }
  $2 == "present" && key { print $3 - key; key = 0 }' | sort -n >"$work/latency"
count=$(wc -l <"$work/latency")
if [ "$count" -gt 0 ]; then
  median=$(sed -n "$(((count + 1) / 2))p" "$work/latency")
  awk -v m="$median" -v n="$count" 'BEGIN {printf "key to pixels: median %.2f ms over %d keys\n", m / 1000, n}'
else
  echo "key to pixels: no key was followed by a present"
fi

echo "peak memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/$app/status")"
