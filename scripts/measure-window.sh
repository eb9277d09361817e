#!/usr/bin/env bash
# Measures the editor in a real window on a virtual X server, and GrafX2 beside it when it is
# installed (in its fastest settings: SDL's software renderer, no frame-buffer acceleration),
# in interleaved rounds, and prints the median of each figure and the ratio kivrel / GrafX2:
#   start      launch to the first lit pixel of the screen, from the X server's framebuffer
#   idle       CPU over 10 s with nothing happening, all threads, from /proc (schedstat)
#   sweep      CPU while the pointer sweeps the window at 100 Hz
#   drag       CPU while the left button drags across the drawing area at 100 Hz
#   held       CPU while the left button is held still on the drawing area for 5 s
#   key        key to the first changed pixel in the X server's framebuffer (median of 20)
#   memory     peak resident memory (VmHWM)
# Usage: scripts/measure-window.sh [build directory] [rounds] [kivrel options...]
# With MEASURE_START_ONLY=1 only the start is measured (each round takes a second, not half a
# minute), the other figures shown as 0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-5}
shift 2 || shift $#
kivrel_options=("$@")
kivrel=$build/src/kivrel
probe=$build/bench/window_probe
[ -x "$kivrel" ] || { echo "no $kivrel: build the kivrel target first" >&2; exit 1; }
[ -x "$probe" ] || {
  echo "no $probe: build the window_probe target (needs libxtst-dev)" >&2
  exit 1
}
programs=(kivrel)
command -v grafx2 >/dev/null && programs+=(grafx2) || echo "GrafX2 is not installed: kivrel alone"


work=$(mktemp -d)
xvfb=
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {
  local n=$((60 + $$ % 30))
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=:$n
  mkdir -p "$work/fb"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -fbdir "$work/fb" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 250); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.02; done
  xdotool getdisplaygeometry >/dev/null
  sleep 0.3
}
stop_server() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}
# One round's figures, shown and kept for the medians.
report() { echo "$*" | tee -a "$work/results"; }
# Microseconds as milliseconds, in the printf format given.
milliseconds() { awk -v u="$1" -v f="$2" 'BEGIN {printf f, u / 1000}'; }
# CPU time of every thread of the program, in microseconds.
cpu_us() {
  cat /proc/"$app"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s / 1000}'
}
# Percent of a core used while the command runs.
cpu_during() {
  local before after t0 t1
  before=$(cpu_us)
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  after=$(cpu_us)
  awk -v c=$((after - before)) -v t=$(((t1 - t0) / 1000)) 'BEGIN {printf "%.3f", 100 * c / t}'
}
moves() { # x1 y1 x2 y2 steps: one xdotool process moving at 100 Hz
  local args=()
  for i in $(seq 0 "$5"); do
    args+=(mousemove $(($1 + ($3 - $1) * i / $5)) $(($2 + ($4 - $2) * i / $5)) sleep 0.01)
  done
  xdotool "${args[@]}"
}

measure() { # program round
  start_server
  local fb=$work/fb/Xvfb_screen0
  "$probe" first "$fb" 10000 >"$work/first" &
  local probing=$!
  case $1 in
  kivrel) # A home of its own each round: the window opens at its first size, no crash
    # journal from the last round's kill is offered, and the user's own home is not touched.
    rm -rf "$work/home" && mkdir -p "$work/home"
    (cd "$work" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
      XDG_STATE_HOME=$work/home/.local/state XDG_DATA_HOME=$work/home/.local/share \
      exec "$kivrel" "${kivrel_options[@]}") >/dev/null 2>&1 & ;;
  grafx2) (cd "$work" && SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    HOME=$work exec grafx2) >/dev/null 2>&1 & ;;
  esac
  app=$!
  wait "$probing" || true
  local start_us
  start_us=$(cat "$work/first")
  if [ "${MEASURE_START_ONLY:-0}" = 1 ]; then
    kill "$app" 2>/dev/null || true
    sleep 0.5
    kill -9 "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
    stop_server
    report "$1 $2 start_ms=$(milliseconds "$start_us" %.1f) idle=0 sweep=0 drag=0 held=0" \
      "key_ms=0 memory_kb=0"
    return
  fi
  local window
  window=$(timeout 10 xdotool search --sync --pid "$app" --onlyvisible '' 2>/dev/null | tail -n 1)
  local geometry wx wy ww wh
  geometry=$(xdotool getwindowgeometry --shell "$window")
  wx=$(echo "$geometry" | sed -n 's/^X=//p')
  wy=$(echo "$geometry" | sed -n 's/^Y=//p')
  ww=$(echo "$geometry" | sed -n 's/^WIDTH=//p')
  wh=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
  xdotool mousemove $((wx + ww - 5)) $((wy + 5))
  [ "$1" = kivrel ] && xdotool key space
  sleep 1
  # The drawing area: kivrel's canvas (page 51..250 of 640 across, 21..220 of 350 down);
  # GrafX2's picture above its menu bar.
  local x1 y1 x2 y2 key1 key2
  if [ "$1" = kivrel ]; then
    x1=$((wx + ww * 60 / 640)); x2=$((wx + ww * 240 / 640))
    y1=$((wy + wh * 30 / 350)); y2=$((wy + wh * 210 / 350))
    key1=Right; key2=Left
  else
    x1=$((wx + ww / 10)); x2=$((wx + ww * 6 / 10))
    y1=$((wy + wh / 10)); y2=$((wy + wh / 2))
    # Its help screen, opened and closed: the keys found to change its pixels at once.
    key1=F1; key2=Escape
  fi
  local idle sweep drag held key memory
  idle=$(cpu_during sleep 10)
  sweep=$(cpu_during moves "$wx" "$wy" $((wx + ww - 1)) $((wy + wh - 1)) 300)
  xdotool mousemove "$x1" "$y1" mousedown 1
  drag=$(cpu_during moves "$x1" "$y1" "$x2" "$y2" 300)
  xdotool mousemove "$x1" "$y1"
  sleep 0.5
  held=$(cpu_during sleep 5)
  xdotool mouseup 1
  xdotool mousemove "$x2" "$y2"
  key=$("$probe" keys "$fb" 20 "$key1" "$key2" | awk '{print $1}' || true)
  memory=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
  kill "$app" 2>/dev/null || true
  sleep 0.5
  kill -9 "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
  stop_server
  report "$1 $2 start_ms=$(milliseconds "$start_us" %.1f) idle=$idle sweep=$sweep drag=$drag" \
    "held=$held key_ms=$(milliseconds "$key" %.2f) memory_kb=$memory"
}

for round in $(seq "$rounds"); do
  for program in "${programs[@]}"; do
    measure "$program" "$round"
  done
done

echo
echo "medians over $rounds rounds (CPU in % of a core):"
awk '
  {
    for (i = 3; i <= NF; ++i) {
      split($i, kv, "="); v[$1, kv[1], ++n[$1, kv[1]]] = kv[2]; names[kv[1]] = i; progs[$1] = 1
    }
  }
  function median(p, k,   m, a, i, j, t) {
    m = n[p, k]; for (i = 1; i <= m; ++i) a[i] = v[p, k, i]
    for (i = 1; i <= m; ++i)
      for (j = i + 1; j <= m; ++j)
        if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  END {
    split("start_ms idle sweep drag held key_ms memory_kb", keys, " ")
    for (k = 1; k <= 7; ++k) {
      line = sprintf("%-10s kivrel %10.3f", keys[k], median("kivrel", keys[k]))
      if (progs["grafx2"]) {
        g = median("grafx2", keys[k])
        ratio = g > 0 ? sprintf("%.2f", median("kivrel", keys[k]) / g) : "-"
        line = line sprintf("   grafx2 %10.3f   ratio %s", g, ratio)
      }
      print line
    }
  }' "$work/results"
