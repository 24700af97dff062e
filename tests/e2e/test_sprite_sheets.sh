#!/usr/bin/env bash
# The pictures made at build time have the sizes the game cuts them by, only fully opaque or
# fully clear pixels, and the layout each user relies on: feet on the bottom row, terrain
# quarters where the piece table puts them, a clear window in the editor marker.
set -euo pipefail
sprites="${VORNHALE_GAME:?}/sprites"

python3 - "$sprites" <<'PY'
import struct, sys
folder = sys.argv[1]
failures = []

def load(name):
    with open(f"{folder}/{name}.tga", "rb") as f:
        data = f.read()
    kind, width, height, depth = data[2], *struct.unpack_from("<HH", data, 12), data[16]
    if kind != 2 or depth != 32:
        failures.append(f"{name}: not an uncompressed 32-bit picture")
    alpha = [[0] * width for _ in range(height)]
    bottom_up = not (data[17] & 0x20)
    for row in range(height):
        y = row if bottom_up else height - 1 - row
        for x in range(width):
            alpha[y][x] = data[18 + (row * width + x) * 4 + 3]
    return width, height, alpha

def opaque(alpha, x0, y0, w, h):
    return sum(alpha[y][x] == 255 for y in range(y0, y0 + h) for x in range(x0, x0 + w))

sheets = {
    "guy": (32, 32, 32), "puff": (16, 16, 8), "tapioca": (8, 8, 8), "crumb": (2, 2, 1),
    "lovebird": (32, 32, 4), "editor": (32, 32, 1),
    "rock": (16, 16, 16), "rockb": (16, 16, 16), "block": (16, 16, 16),
    "blockb": (16, 16, 16), "blockbig": (16, 16, 16), "blockbigb": (16, 16, 16),
}
pictures = {}
for name, (fw, fh, frames) in sheets.items():
    width, height, alpha = load(name)
    pictures[name] = alpha
    if (width, height) != (fw * frames, fh):
        failures.append(f"{name}: {width}x{height}, expected {fw * frames}x{fh}")
        continue
    if any(a not in (0, 255) for row in alpha for a in row):
        failures.append(f"{name}: alpha other than 0 and 255")

guy = pictures["guy"]
for f in range(32):
    if opaque(guy, f * 32, 24, 32, 8):
        failures.append(f"guy frame {f}: drawn above the top of the body box")
    if f < 22 and not opaque(guy, f * 32 + 8, 0, 16, 1):
        failures.append(f"guy frame {f}: no foot on the bottom row")
    if opaque(guy, f * 32 + 12, 16, 8, 6) < 40:
        failures.append(f"guy frame {f}: head not inside the body box")
for f in range(7):
    if not opaque(pictures["puff"], f * 16, 0, 16, 16):
        failures.append(f"puff frame {f}: empty")
for f in range(8):
    if not opaque(pictures["tapioca"], f * 8, 0, 8, 8):
        failures.append(f"tapioca frame {f}: empty")
if opaque(pictures["crumb"], 0, 0, 2, 2) != 4:
    failures.append("crumb: not solid")
bird = pictures["lovebird"]
if opaque(bird, 0, 0, 32, 5) or not opaque(bird, 4, 5, 3, 1):
    failures.append("lovebird: feet not on the perch point (5, 5)")
marker = pictures["editor"]
if opaque(marker, 8, 8, 16, 16) or not opaque(marker, 0, 0, 32, 32):
    failures.append("editor: brush window not clear, or no frame around it")

# Quarters UL, UR, LL, LR of the 13 terrain pieces (y up: the upper quarters are rows 8..15).
pieces = ["1111", "1100", "0101", "0011", "1010", "1000", "0100", "0010", "0001",
          "0111", "1011", "1101", "1110"]
far_corners = [(0, 12), (12, 12), (0, 0), (12, 0)]  # 4x4 blocks away from the vertex
for name in ("rock", "rockb", "block", "blockb", "blockbig", "blockbigb"):
    alpha = pictures[name]
    for f, quarters in enumerate(pieces):
        for q, (x, y) in enumerate(far_corners):
            count = opaque(alpha, f * 16 + x, y, 4, 4)
            if (quarters[q] == "1") != (count == 16) or (quarters[q] == "0" and count):
                failures.append(f"{name} frame {f}: quarter {q} is wrong")
    if opaque(alpha, 13 * 16, 0, 48, 16):
        failures.append(f"{name}: unused frames 13 to 15 are not clear")
    if opaque(alpha, 0, 0, 16, 16) != 256:
        failures.append(f"{name}: frame 0 has holes")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
PY
