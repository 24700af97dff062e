#!/usr/bin/env python3
"""Records the game's sound through SDL's disk driver and measures how loud it is.

    tests/bench/loudness.py [--build DIR] [--game DIR] [--seconds N] [--keep DIR] [--json]

Two recordings, both of the real sound engine with the game's own sounds:

- The scripted minute: the game itself in a virtual X display, its mix written to a file by
  SDL's disk driver in real time. Chapter one is paged with 'Z' as soon as each page lets it,
  then the figure runs right, jumping every 1.5 s. The first N seconds of the recording (60 by
  default), from the moment the game opens its sound, are measured.
- The loudest overlap (vornhale_overlap_probe): each drone, and at its loudest moment a hard
  landing (jump thud and landing), a footstep and a memory's collect sound started together.
  From half a second before them to two seconds after.

Each is measured with ffmpeg's ebur128 filter (integrated loudness in LUFS, true peak in dBTP)
and its clipped samples are counted: samples at either end of the 16-bit range. Prints the
figures, or one line of JSON with --json (as tests/bench/run.py reads them). --keep DIR keeps the
raw recordings (16-bit little-endian stereo at 44.1 kHz) there.
"""

import argparse
import array
import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from run import REPO, Display, Failure, GameRun, hold_key, program

RATE = 44100
FRAME_BYTES = 4
# Seconds between two jumps while running.
JUMP_EVERY = 1.5
# Measured around the overlap: from this long before the four sounds start to this long after.
OVERLAP_BEFORE, OVERLAP_AFTER = 0.5, 2.0


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=REPO / "build", help="the build folder")
    parser.add_argument("--game", type=Path, default=REPO / "game", help="the built game folder")
    parser.add_argument("--seconds", type=float, default=60.0,
                        help="how much of the scripted run is measured")
    parser.add_argument("--keep", type=Path, help="a folder to keep the recordings in")
    parser.add_argument("--json", action="store_true", help="print one line of JSON")
    return parser.parse_args()


def measure(recording, start=0.0, seconds=None):
    """Integrated loudness, true peak and sample peak (ffmpeg's ebur128), and the count of
    clipped samples, of a raw recording from `start` on, for `seconds` or to its end."""
    if shutil.which("ffmpeg") is None:
        raise Failure("ffmpeg is not installed (./setup.sh installs it)")
    window = ["-ss", f"{start:.3f}"] + ([] if seconds is None else ["-t", f"{seconds:.3f}"])
    result = subprocess.run(
        ["ffmpeg", "-nostats", "-hide_banner", "-f", "s16le", "-ar", str(RATE), "-ac", "2",
         *window, "-i", str(recording), "-af", "ebur128=peak=true+sample", "-f", "null", "-"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=300)
    summary = result.stderr[result.stderr.rfind("Summary:"):]
    if result.returncode != 0 or not summary:
        raise Failure(f"ffmpeg could not measure {recording.name}: {result.stderr[-300:]}")

    def figure(section, unit):
        found = re.search(section + r"[^-\d]*?(-?[\d.]+|-inf)\s*" + unit, summary, re.S)
        if found is None:
            raise Failure(f"no {section.strip(':')} in ffmpeg's summary of {recording.name}")
        return float(found.group(1))

    data = recording.read_bytes()
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    first = int(start * RATE) * 2
    last = len(samples) if seconds is None else int((start + seconds) * RATE) * 2
    part = samples[first:last]
    return {
        "loudness": figure("Integrated loudness:.*?I:", "LUFS"),
        "truePeak": figure("True peak:.*?Peak:", "dBFS"),
        "samplePeak": figure("Sample peak:.*?Peak:", "dBFS"),
        "clipped": sum(1 for s in part if s in (32767, -32768)),
        "seconds": len(part) / 2 / RATE,
    }


def recorded_seconds(recording):
    return recording.stat().st_size / FRAME_BYTES / RATE if recording.exists() else 0.0


def record_minute(build, game, seconds, scratch):
    """The scripted run of the real game, recorded; returns the recording."""
    recording = scratch / "minute.raw"
    display = Display(scratch)
    try:
        run = GameRun(program(build, "vornhale"), game, display, scratch,
                      driver={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(recording)})
        try:
            run.page_into_play()
            while recorded_seconds(recording) < seconds + 0.5:
                if run.process.poll() is not None:
                    raise Failure(f"the game ended while recorded ({run.process.returncode})")
                hold_key(display, "z", 0.3)
                time.sleep(JUMP_EVERY - 0.3)
            run.quit()
        finally:
            run.close()
    finally:
        display.close()
    if recorded_seconds(recording) < seconds:
        raise Failure(f"the game recorded only {recorded_seconds(recording):.1f} s of sound")
    return recording


def record_overlaps(build, game, scratch):
    """The loudest overlap over each drone: (recording, second the effects start) pairs."""
    result = subprocess.run([str(program(build, "vornhale_overlap_probe")), str(game),
                             str(scratch)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, timeout=600)
    if result.returncode != 0:
        raise Failure(f"vornhale_overlap_probe failed ({result.returncode}): "
                      f"{result.stderr.strip().splitlines()[-1:]}")
    pairs = []
    for line in result.stdout.splitlines():
        path, _, at = line.rpartition(" ")
        pairs.append((Path(path), float(at)))
    return pairs


def measure_loudness(build, game, seconds, scratch):
    """Every figure: the minute's, and the loudest of the overlaps (the one with the highest
    true peak), with the clipped samples of all of them."""
    minute = measure(record_minute(build, game, seconds, scratch), 0.0, seconds)
    overlaps = {}
    for recording, at in record_overlaps(build, game, scratch):
        start = max(0.0, at - OVERLAP_BEFORE)
        overlaps[recording.stem] = measure(recording, start, at + OVERLAP_AFTER - start)
    loudest = max(overlaps, key=lambda name: overlaps[name]["truePeak"])
    return {
        "minute": minute,
        "overlap": dict(overlaps[loudest], drone=Path(loudest).stem,
                        clippedAll=sum(o["clipped"] for o in overlaps.values())),
    }


def main():
    args = parse_arguments()
    build, game = args.build.resolve(), args.game.resolve()
    with tempfile.TemporaryDirectory(prefix="vornhale-loudness-") as folder:
        scratch = Path(folder)
        figures = measure_loudness(build, game, args.seconds, scratch)
        if args.keep:
            args.keep.mkdir(parents=True, exist_ok=True)
            for raw in scratch.glob("*.raw"):
                shutil.copy(raw, args.keep / raw.name)
    if args.json:
        print(json.dumps(figures))
        return
    minute, overlap = figures["minute"], figures["overlap"]
    print(f"Scripted run, first {minute['seconds']:.1f} s: {minute['loudness']:.1f} LUFS "
          f"integrated, true peak {minute['truePeak']:.1f} dBTP, sample peak "
          f"{minute['samplePeak']:.1f} dBFS, {minute['clipped']} clipped samples")
    print(f"Loudest overlap (over {overlap['drone']}): true peak {overlap['truePeak']:.1f} dBTP, "
          f"sample peak {overlap['samplePeak']:.1f} dBFS, {overlap['clipped']} clipped samples "
          f"({overlap['clippedAll']} over all six drones)")


if __name__ == "__main__":
    try:
        main()
    except (Failure, subprocess.SubprocessError, OSError, json.JSONDecodeError) as error:
        print(f"loudness measurement failed: {error}", file=sys.stderr)
        sys.exit(1)
