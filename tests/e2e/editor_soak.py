#!/usr/bin/env python3
"""A soak of the real level editor: random presses of its keys and chords, pointer moves, clicks,
drags and wheel turns, with saves, undos, redos and Ctrl+R among them, and a kill -9 every 20 to 40
seconds followed by a restart. Run by test_editor_soak.sh, which has made the display and the game
folder; in a sanitizer build the editor is the sanitizers' own.

Environment: VORNHALE_BIN, GAME_DIR, E2E_TMP and DISPLAY as the end-to-end tests have them,
VORNHALE_PRELOAD (preloaded into the editor, as start_program does), VORNHALE_SOAK_SECONDS (how
long the random actions go on in all, default 90) and VORNHALE_SOAK_SEED (the seed of every
random choice; a new one, printed, when it is not set).

Findings: a sanitizer's report, an editor that ends by itself other than by Escape with status 0,
a start that does not get as far as its window and its first lines, and after a kill a world
picture or object file that is not whole, or a recovery pair that Ctrl+R could not load. The last
line gives the figures: "soak: seed S, T s, A actions, K kills, R restarts, F findings".
"""

import os
import random
import re
import subprocess
import sys
import time
from pathlib import Path

BIN = Path(os.environ["VORNHALE_BIN"])
GAME = Path(os.environ["GAME_DIR"])
TMP = Path(os.environ["E2E_TMP"])
DATA = GAME / "data"

# The world picture as the editor writes it: its header, and the colours of the seven tile codes
# in the order a file stores them, blue, green, red.
WORLD_SIZE = 750018
WORLD_HEADER = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 1, 0xF4, 1, 24, 0])
TILE_COLOURS = {bytes(c) for c in ((0, 0, 0), (31, 59, 46), (41, 69, 56), (65, 30, 37),
                                    (26, 122, 86), (36, 132, 95), (100, 30, 43))}
OBJECTS_SIZE = 192
RECOVERY = re.compile(r"^(world\.tga|objects)\.recovery(-[1-9][0-9]*)?$")
SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|"
                              r"SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer")

# The editor's keys, as xdotool names them, each with how often a random press chooses it: the
# figure's keys (walking, jumping, the slow walk that is also the 3 x 3 brush, flying), the
# memories' and the love bird's places, the brushes, saving, the status line, the flight back to
# the start, the background brush for empty cells, picking a tile, and zooming.
KEYS = ([("Left", 6), ("Right", 6), ("Up", 4), ("Down", 4), ("z", 4), ("a", 3), ("Tab", 2),
         ("m", 1)] + [(f"F{k}", 1) for k in range(1, 11)] + [("b", 1)] +
        [(str(k), 2) for k in range(10)] +
        [("s", 2), ("h", 1), ("Home", 1), ("e", 1), ("p", 1), ("minus", 2), ("equal", 2),
         ("KP_Subtract", 1), ("KP_Add", 1)])
# The chords: undo, redo both ways, loading and discarding an earlier run's edits, saving, copying
# and pasting.
CHORDS = [(("ctrl", "z"), 6), (("ctrl", "y"), 3), (("ctrl", "shift", "z"), 2),
          (("ctrl", "r"), 3), (("ctrl", "shift", "r"), 2), (("ctrl", "s"), 3),
          (("ctrl", "c"), 1), (("ctrl", "v"), 2)]
# Modifiers held through a drag: none (a stroke), Shift (a line), Control (a rectangle), both (a
# selection).
DRAG_MODIFIERS = [((), 4), (("shift",), 1), (("ctrl",), 1), (("ctrl", "shift"), 1)]


def weighted(rng, table):
    return rng.choices([entry for entry, _ in table], [weight for _, weight in table])[0]


def xdotool(*words):
    subprocess.run(["xdotool", *map(str, words)], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)


def hold(keys, seconds):
    words = [w for key in keys for w in ("keydown", key)] + ["sleep", f"{seconds:.3f}"]
    words += [w for key in reversed(keys) for w in ("keyup", key)]
    xdotool(*words)


class Soak:
    def __init__(self, rng, seconds):
        self.rng, self.seconds = rng, seconds
        self.actions = self.kills = self.restarts = 0
        self.findings = []
        self.run = 0
        self.process = None
        self.err_path = None

    def finding(self, text):
        self.findings.append(text)
        print(f"finding: {text}", flush=True)

    # --- the editor's life: start, kill, restart ---

    def start(self):
        self.run += 1
        out_path = TMP / f"editor-{self.run}.out"
        self.err_path = TMP / f"editor-{self.run}.err"
        env = dict(os.environ)
        if os.environ.get("VORNHALE_PRELOAD"):
            env["LD_PRELOAD"] = os.environ["VORNHALE_PRELOAD"]
        with open(out_path, "w") as out, open(self.err_path, "w") as err:
            self.process = subprocess.Popen([str(BIN / "vornhale-editor")], cwd=GAME, env=env,
                                            stdout=out, stderr=err)
        # A sanitizer build starts slowly, and more so on a loaded machine.
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            window = subprocess.run(["xdotool", "search", "--name", "^Vornhale$"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True).stdout.split()
            if window and len(out_path.read_text(errors="replace").splitlines()) >= 3:
                xdotool("windowfocus", "--sync", window[0])
                # Chapter one's pages turn every five steps with Z held.
                hold(["z"], 1.5)
                return True
            time.sleep(0.1)
        self.finding(f"run {self.run} did not start (status {self.process.poll()})")
        self.end_run()
        return False

    def end_run(self, killed=False):
        """Ends the run: a kill, or a run that ended; reads what the sanitizers said."""
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.kill()
        status = self.process.wait()
        report = self.err_path.read_text(errors="replace")
        if SANITIZER_REPORT.search(report):
            self.finding(f"run {self.run}: the sanitizers reported:\n" + report[-4000:])
        elif not killed and status != 0:
            self.finding(f"run {self.run} ended with status {status}:\n" + report[-2000:])
        self.process = None

    def alive(self):
        return self.process is not None and self.process.poll() is None

    # --- what is on the disk after a kill ---

    def check_files(self):
        world = (DATA / "world.tga").read_bytes()
        if not whole_world(world):
            self.finding(f"after kill {self.kills} world.tga is not a whole world ({len(world)} bytes)")
        objects = (DATA / "objects").read_bytes()
        if len(objects) != OBJECTS_SIZE:
            self.finding(f"after kill {self.kills} objects is {len(objects)} bytes")
        pairs = {}
        for path in DATA.iterdir():
            match = RECOVERY.match(path.name)
            if match:
                pairs.setdefault(match.group(2) or "", {})[match.group(1)] = path
        for suffix, files in sorted(pairs.items()):
            problem = pair_problem(files)
            if problem:
                self.finding(f"after kill {self.kills} the recovery pair{suffix} {problem}")

    # --- the actions ---

    def point(self):
        return self.rng.randrange(800), self.rng.randrange(600)

    def act(self):
        rng = self.rng
        kind = weighted(rng, [("key", 30), ("chord", 12), ("move", 10), ("click", 8),
                              ("drag", 10), ("wheel", 4), ("escape", 0.1)])
        if kind == "key":
            hold([weighted(rng, KEYS)], rng.uniform(0.03, 0.6))
        elif kind == "chord":
            hold(list(weighted(rng, CHORDS)), rng.uniform(0.05, 0.3))
        elif kind == "move":
            xdotool("mousemove", *self.point())
        elif kind == "click":
            button = rng.choice((1, 1, 2, 3))
            xdotool("mousemove", *self.point(), "mousedown", button, "sleep",
                    f"{rng.uniform(0.03, 0.3):.3f}", "mouseup", button)
        elif kind == "drag":
            modifiers = list(weighted(rng, DRAG_MODIFIERS))
            button = rng.choice((1, 1, 1, 2, 3))
            words = [w for key in modifiers for w in ("keydown", key)]
            words += ["mousemove", *self.point(), "mousedown", button]
            for _ in range(rng.randrange(2, 8)):
                words += ["mousemove", *self.point(), "sleep", f"{rng.uniform(0.02, 0.15):.3f}"]
            words += ["mouseup", button] + [w for key in reversed(modifiers) for w in ("keyup", key)]
            xdotool(*words)
        elif kind == "wheel":
            xdotool("mousemove", *self.point(), "click", "--repeat", rng.randrange(1, 4),
                    rng.choice((4, 5)))
        else:
            hold(["Escape"], 0.3)
        self.actions += 1

    # --- the whole soak ---

    def soak(self):
        started = time.monotonic()
        if not self.start():
            return
        while time.monotonic() - started < self.seconds:
            kill_at = time.monotonic() + self.rng.uniform(20, 40)
            while time.monotonic() < kill_at and time.monotonic() - started < self.seconds:
                if not self.alive():
                    break
                self.act()
            if self.alive() and time.monotonic() >= kill_at:
                self.end_run(killed=True)
                self.kills += 1
                self.check_files()
            elif not self.alive():
                # Escape ended it, or it ended by itself: either way it starts again.
                self.end_run()
            else:
                break
            self.restarts += 1
            if not self.start():
                return
        self.quit()

    def quit(self):
        """Ends the last run with Escape, as a designer does; the leak check runs then."""
        deadline = time.monotonic() + 30
        while self.alive() and time.monotonic() < deadline:
            hold(["Escape"], 0.3)
            time.sleep(0.3)
        if self.alive():
            self.finding("the editor did not end on Escape")
        self.end_run()


def whole_world(data):
    if len(data) != WORLD_SIZE or data[:18] != WORLD_HEADER:
        return False
    pixels = memoryview(data)[18:]
    return all(bytes(pixels[k:k + 3]) in TILE_COLOURS for k in range(0, len(pixels), 3))


def pair_problem(files):
    """What keeps a recovery pair from being loaded, or nothing."""
    if set(files) != {"world.tga", "objects"}:
        return f"lacks {'world.tga' if 'world.tga' not in files else 'objects'}"
    if not whole_world(files["world.tga"].read_bytes()):
        return "has a world that is not whole"
    if files["objects"].stat().st_size != OBJECTS_SIZE:
        return f"has an object file of {files['objects'].stat().st_size} bytes"
    return None


def main():
    seconds = float(os.environ.get("VORNHALE_SOAK_SECONDS") or 90)
    seed = os.environ.get("VORNHALE_SOAK_SEED")
    seed = int(seed) if seed else random.SystemRandom().randrange(1 << 32)
    print(f"soak seed {seed} (VORNHALE_SOAK_SEED={seed} runs the same choices again)", flush=True)
    soak = Soak(random.Random(seed), seconds)
    started = time.monotonic()
    try:
        soak.soak()
    finally:
        if soak.alive():
            soak.end_run(killed=True)
    print(f"soak: seed {seed}, {time.monotonic() - started:.0f} s, {soak.actions} actions, "
          f"{soak.kills} kills, {soak.restarts} restarts, {len(soak.findings)} findings",
          flush=True)
    if soak.findings:
        sys.exit(1)
    if soak.kills == 0:
        print("no kill happened: the soak was too short", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
