#!/usr/bin/env bash
# The sounds made at build time are complete Ogg Vorbis streams with the layout and length each
# use needs (mono effects, stereo music, drones that fit between two drone starts), and the
# maker is deterministic: a fresh run writes exactly the same files.
set -euo pipefail
sound="${VORNHALE_GAME:?}/sound"
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT

"${VORNHALE_BIN:?}/make_assets" "$fresh" >/dev/null
for file in "$sound"/*.ogg; do
  if ! cmp -s "$file" "$fresh/sound/$(basename "$file")"; then
    echo "$(basename "$file"): a second run of the maker wrote different bytes"
    exit 1
  fi
done

python3 - "$sound" <<'PY'
import struct, sys
folder = sys.argv[1]
failures = []

def pages(data):
    at = 0
    while at < len(data):
        if data[at:at + 4] != b"OggS":
            raise ValueError(f"no page at byte {at}")
        flags, granule = data[at + 5], struct.unpack_from("<q", data, at + 6)[0]
        count = data[at + 26]
        sizes = data[at + 27:at + 27 + count]
        body = at + 27 + count
        yield flags, granule, data[body:body + sum(sizes)]
        at = body + sum(sizes)

# name: channels, lowest and highest length in seconds
expected = {
    "step": (1, 0.1, 0.6), "step2": (1, 0.1, 0.6), "step3": (1, 0.1, 0.6),
    "crunch": (1, 0.5, 3.0), "fromdarkness": (2, 15.0, 30.0),
    "space": (2, 5.0, 10.0), "space2": (2, 5.0, 10.0), "doom": (2, 6.0, 12.0),
    **{f"drone{n}": (2, 20.0, 40.0) for n in range(1, 7)},
}
contents = {}
for name, (channels, shortest, longest) in expected.items():
    try:
        with open(f"{folder}/{name}.ogg", "rb") as f:
            data = f.read()
        stream = list(pages(data))
        contents[name] = data
    except (OSError, ValueError) as error:
        failures.append(f"{name}: {error}")
        continue
    header = stream[0][2]
    if header[:7] != b"\x01vorbis":
        failures.append(f"{name}: not a Vorbis stream")
        continue
    file_channels, rate = header[11], struct.unpack_from("<I", header, 12)[0]
    if file_channels != channels:
        failures.append(f"{name}: {file_channels} channels, expected {channels}")
    if rate not in (22050, 44100):
        failures.append(f"{name}: unexpected sample rate {rate}")
    flags, granule, _ = stream[-1]
    if not flags & 4:
        failures.append(f"{name}: the stream does not end properly")
    seconds = granule / rate
    if not shortest <= seconds <= longest:
        failures.append(f"{name}: {seconds:.2f} s, expected {shortest} to {longest} s")

if len({contents.get(n) for n in ("step", "step2", "step3")}) < 3:
    failures.append("the three step sounds are not distinct")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
PY
