#!/usr/bin/env python3
"""A soak of the real level editor: random presses of every key, button and chord of its own key
table, with pointer moves, clicks, drags and wheel turns, saves, undos, redos and Ctrl+R among
them, and a kill -9 every 20 to 40 seconds followed by a restart. Run by test_editor_soak.sh, which has made the display and the game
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

# The editor's keys come from its own table (src/editor/editor_keys.h), the one its help shows
# and the README is held to, so that a key it gains is pressed here too: each entry's keys are
# made into the actions below, and an entry the soak cannot press ends it at once.
KEY_TABLE = Path(__file__).resolve().parents[2] / "src" / "editor" / "editor_keys.h"
XDOTOOL_NAMES = {"-": "minus", "=": "equal", "?": "question", "Home": "Home", "Tab": "Tab",
                 "Escape": "Escape"}
BUTTONS = {"left button": 1, "middle button": 2, "right button": 3}
# How often a random action is each kind of entry, against 1 for a plain key: the figure's moves,
# painting and the history most, quitting least.
WEIGHTS = {"arrows": 8, "left button": 8, "middle button": 3, "right button": 4,
           "Shift+click": 2, "Ctrl+drag": 2, "Ctrl+Shift+drag": 2, "Ctrl+Z": 6, "Ctrl+Y": 3,
           "Ctrl+Shift+Z": 2, "Ctrl+R": 3, "Ctrl+Shift+R": 2, "Ctrl+S": 3, "S": 2,
           "wheel, -, =": 3, "Escape": 0.1}


def key_name(token):
    """xdotool's name for one key of the table."""
    if token in XDOTOOL_NAMES:
        return XDOTOOL_NAMES[token]
    if re.fullmatch(r"[A-Z]", token):
        return token.lower()
    if re.fullmatch(r"[0-9]|F[0-9]+", token):
        return token
    raise ValueError(f"the soak cannot press {token!r} of {KEY_TABLE.name}")


def key_names(keys):
    """Every key an entry names: "1, 2, 3", "F1 to F10", "arrows", "Home"."""
    names = []
    for part in keys.split(", "):
        if part == "arrows":
            names += ["Left", "Right", "Up", "Down"]
        elif " to " in part:
            first, last = part.split(" to ")
            prefix = first.rstrip("0123456789")
            names += [f"{prefix}{k}" for k in range(int(first[len(prefix):]),
                                                     int(last[len(prefix):]) + 1)]
        else:
            names.append(key_name(part))
    return names


def action_of(keys):
    """The action for one entry of the table: (kind, what), as Soak.act takes it."""
    if keys in BUTTONS:
        return ("buttons", ((), BUTTONS[keys]))
    if keys == "click far out":
        return ("far click", None)
    if keys.startswith("wheel"):
        return ("wheel", key_names(keys.split(", ", 1)[1]))
    words = keys.split("+")
    modifiers = tuple({"Ctrl": "ctrl", "Shift": "shift"}[word] for word in words[:-1])
    if words[-1] in ("click", "drag"):
        return ("buttons", (modifiers, 1))
    if modifiers:
        return ("chord", modifiers + (key_name(words[-1]),))
    return ("keys", key_names(keys))


def editor_actions():
    """Every entry of the editor's key table as an action, with its weight."""
    entries = re.findall(r'\{"([^"]+)", "[^"]*"\}', KEY_TABLE.read_text())
    if not entries:
        raise ValueError(f"no keys found in {KEY_TABLE}")
    return [(action_of(keys), WEIGHTS.get(keys, 1)) for keys in entries]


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
        self.table = editor_actions()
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
        kind, what = weighted(rng, self.table)
        if kind == "keys":
            hold([rng.choice(what)], rng.uniform(0.03, 0.6))
        elif kind == "chord":
            hold(list(what), rng.uniform(0.05, 0.3))
        elif kind == "buttons":
            self.press_buttons(*what)
        elif kind == "wheel":
            # The wheel's turns, or the keys that zoom as it does.
            if rng.random() < 0.5:
                xdotool("mousemove", *self.point(), "click", "--repeat", rng.randrange(1, 4),
                        rng.choice((4, 5)))
            else:
                hold([rng.choice(what)], rng.uniform(0.05, 0.3))
        else:
            # Far out, where a click flies the figure: zoomed out first, then a click.
            xdotool("mousemove", *self.point(), "click", "--repeat", 8, 5)
            self.press_buttons((), 1, drag=False)
        self.actions += 1

    def press_buttons(self, modifiers, button, drag=None):
        """A click, or a drag through a few points, of the button, with the modifiers held."""
        rng = self.rng
        words = [w for key in modifiers for w in ("keydown", key)]
        words += ["mousemove", *self.point(), "mousedown", button]
        steps = 0 if drag is False or (drag is None and rng.random() < 0.4) else rng.randrange(2, 8)
        for _ in range(steps):
            words += ["mousemove", *self.point(), "sleep", f"{rng.uniform(0.02, 0.15):.3f}"]
        words += ["sleep", f"{rng.uniform(0.03, 0.2):.3f}", "mouseup", button]
        words += [w for key in reversed(modifiers) for w in ("keyup", key)]
        xdotool(*words)
        # Besides the table's own buttons, a move of the pointer alone now and then.
        if rng.random() < 0.3:
            xdotool("mousemove", *self.point())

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
