#!/usr/bin/env bash
# Measures the picture import of a big PNG in the whole editor, as a person would do it: P, the
# picture's path typed into the dialog, Enter, the box about matched colours, Enter on the
# frame, Quit. The picture is 3000 x 2000, RGBA with 16 bits a sample, written here: "photo"
# (smooth shades with a little grain, a quarter of it half transparent) or "noise" (nearly every
# pixel a colour of its own, the worst case). Each round runs the editor under a script (no
# window) and reads its peak resident memory and CPU time from /usr/bin/time; the same run
# without the import gives the editor's own share. Prints the median of the rounds.
# Usage: scripts/measure-import.sh [build directory] [rounds] [photo|noise]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-5}
kind=${3:-photo}
kivrel=$build/src/kivrel
[ -x "$kivrel" ] || { echo "no $kivrel: build the kivrel target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/big.png" "$kind" <<'EOF'
import os, struct, sys, zlib

path, kind = sys.argv[1], sys.argv[2]
width, height = 3000, 2000

def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

def ramp(count, top):
    values = [i * top // count for i in range(count)]
    return bytes(v >> 8 for v in values), bytes(v & 0xFF for v in values)

red_hi, red_lo = ramp(width, 0xFFFF)
blue_hi, _ = ramp(width + height, 0x7FFF)
alpha_hi, alpha_lo = red_hi, red_lo
pack = zlib.compressobj(3)
data = bytearray()
for y in range(height):
    row = bytearray(os.urandom(width * 8))
    if kind == "photo":
        green = y * 0xFFFF // height
        row[0::8], row[1::8] = red_hi, red_lo
        row[2::8], row[3::8] = bytes([green >> 8]) * width, bytes([green & 0xFF]) * width
        row[4::8] = blue_hi[y:y + width]  # the low byte stays random: grain
        if y < height // 4:
            row[6::8], row[7::8] = alpha_hi, alpha_lo
        else:
            row[6::8] = row[7::8] = b"\xff" * width
    else:
        row[6::8] = row[7::8] = b"\xff" * width
    data += pack.compress(b"\0" + bytes(row))
data += pack.flush()
with open(path, "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n")
    out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, 6, 0, 0, 0)))
    out.write(chunk(b"IDAT", bytes(data)))
    out.write(chunk(b"IEND", b""))
EOF

# Dismiss the title, import (the box about matched colours, then the frame), quit and confirm.
printf 'key Enter\nkey P\ntype %s\nkey Enter\nkey Enter\nkey Enter\nkey Q\nkey Y\n' \
  "$work/big.png" >"$work/import.script"
printf 'key Enter\nkey Q\nkey Y\n' >"$work/idle.script"

run() { # script -> "peak-KiB cpu-seconds"
  (cd "$work" && XDG_STATE_HOME=$work/state /usr/bin/time -f '%M %U %S' \
    "$kivrel" --script "$1" >/dev/null 2>"$work/time.txt") || true
  awk 'END { printf "%d %.2f\n", $1, $2 + $3 }' "$work/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/import.txt"
: >"$work/idle.txt"
for _ in $(seq "$rounds"); do
  run "$work/import.script" >>"$work/import.txt"
  run "$work/idle.script" >>"$work/idle.txt"
done
size=$(stat -c %s "$work/big.png")
import_kib=$(cut -d' ' -f1 "$work/import.txt" | median)
idle_kib=$(cut -d' ' -f1 "$work/idle.txt" | median)
import_cpu=$(cut -d' ' -f2 "$work/import.txt" | median)
idle_cpu=$(cut -d' ' -f2 "$work/idle.txt" | median)
echo "picture: 3000 x 2000 RGBA, 16 bits a sample, $kind, $((size / 1024)) KiB"
echo "peak memory: $((import_kib / 1024)) MiB with the import, $((idle_kib / 1024)) MiB without"
echo "CPU: $import_cpu s with the import, $idle_cpu s without (median of $rounds)"
