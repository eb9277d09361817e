#!/usr/bin/env bash
# A random session in the real window: random keys, pointer moves, clicks, drags and window
# sizes from 1 x 1 to 7000 x 7000, from a fixed seed, on a virtual X server. Best run on the
# sanitized build, where any memory fault or leak of our own ends the program with an error.
#
# The program must stay alive throughout (or end only by quitting, with exit code 0, and is
# then started again), and at the end still answer: Esc closes whatever box is open, F10 asks
# the quit question, Y ends it with exit code 0.
#
# Usage: scripts/random-window-session.sh [build directory] [seconds] [seed]
#   (defaults: build-asan, 30, 1)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
seconds=${2:-30}
seed=${3:-1}
build=$(cd "$build" 2>/dev/null && pwd) || { echo "no build directory ${1:-}" >&2; exit 1; }
kivrel=$build/src/kivrel
[ -x "$kivrel" ] || { echo "no $kivrel: build the kivrel target first" >&2; exit 1; }

display_number=$((100 + $$ % 100))
while [ -e "/tmp/.X$display_number-lock" ] || [ -e "/tmp/.X11-unix/X$display_number" ]; do
  display_number=$((display_number + 1))
done
export DISPLAY=:$display_number
work=$(mktemp -d)
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 250); do [ -e "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.02; done

# The sanitizers report into the log; leaks inside the system's display and sound libraries
# are theirs (tests/lsan.supp).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}

# The editor keeps versions of the sets it changes and deletes into the trash: both stay in the
# work folder, away from the user's own home.
export HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME"

# A set to work on, in a folder of its own: the file commands may save, erase or name it.
head -c 8000 /dev/urandom >"$work/SET1.TIL"
window=
start() {
  (cd "$work" && exec "$kivrel" SET1.TIL) 2>>"$work/stderr" &
  app=$!
  window=$(timeout 20 xdotool search --sync --pid "$app" --name 'Kivrel' 2>/dev/null | head -n 1 \
    || true)
  [ -n "$window" ] || { echo "FAIL: no window"; cat "$work/stderr"; exit 1; }
}
start
starts=1

RANDOM=$seed
keys=(space Return Escape Tab BackSpace Up Down Left Right Home End Prior Next Insert Delete
  F1 F2 F3 F4 F5 F6 F7 F8 F9 a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7
  8 9 numbersign minus plus alt+m alt+f alt+e alt+o alt+t alt+h alt+i ctrl+Left ctrl+Home
  shift+a KP_5 KP_Enter)
# Q, F10 and Alt-Q ask to quit and Y answers; a menu may quit too. A program that ends that
# way (exit code 0) is started again; any other end fails the session.
sizes=(1 2 7 160 320 640 641 1000 1280 2048 4000 7000)
width=640
height=480
alive() { kill -0 "$app" 2>/dev/null; }
# Whether the program is still running; one that quit normally is started again.
running() {
  alive && return 0
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] || fail "exit code $status"
  start
  starts=$((starts + 1))
}
fail() {
  echo "FAIL: $1 (seed $seed, action $actions)"
  sed -n '1,60p' "$work/stderr"
  exit 1
}

end=$((SECONDS + seconds))
actions=0
while ((SECONDS < end)); do
  running
  # Up to 20 pixels beyond the window's right and bottom edges too.
  x=$((RANDOM % (width + 20)))
  y=$((RANDOM % (height + 20)))
  case $((RANDOM % 20)) in
  0 | 1 | 2 | 3 | 4 | 5 | 6)
    xdotool mousemove --window "$window" $((RANDOM % width)) $((RANDOM % height)) \
      key --clearmodifiers "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true
    ;;
  7 | 8 | 9 | 10)
    xdotool mousemove --window "$window" "$x" "$y" 2>/dev/null || true
    ;;
  11 | 12 | 13)
    xdotool mousemove --window "$window" "$x" "$y" click $((RANDOM % 2 * 2 + 1)) 2>/dev/null || true
    ;;
  14 | 15 | 16)
    steps=()
    for _ in 1 2 3 4 5; do
      steps+=(mousemove --window "$window" $((RANDOM % width)) $((RANDOM % height)) sleep 0.02)
    done
    xdotool mousemove --window "$window" "$x" "$y" mousedown 1 "${steps[@]}" mouseup 1 \
      2>/dev/null || true
    ;;
  17)
    width=${sizes[RANDOM % ${#sizes[@]}]}
    height=${sizes[RANDOM % ${#sizes[@]}]}
    xdotool windowsize "$window" "$width" "$height" 2>/dev/null || true
    ;;
  18)
    xdotool mousemove --window "$window" 5 5 key F11 2>/dev/null || true
    ;;
  *)
    sleep 0.$((RANDOM % 3))
    ;;
  esac
  actions=$((actions + 1))
done
running

# Still answering: back to a size where the boxes fit, then out through the quit question.
xdotool windowsize "$window" 640 480 2>/dev/null || true
for _ in $(seq 10); do
  xdotool mousemove --window "$window" 320 240 key Escape key Escape key F10 2>/dev/null || true
  sleep 0.3
  xdotool mousemove --window "$window" 320 240 key y 2>/dev/null || true
  for _ in $(seq 20); do alive || break; sleep 0.1; done
  alive || break
done
if alive; then
  fail "the program no longer answers: Esc, F10 and Y did not end it"
fi
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "exit code $status"
echo "random window session: $actions actions in $seconds s (seed $seed, $starts start(s))," \
  "ended with exit code 0"
