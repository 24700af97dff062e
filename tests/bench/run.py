#!/usr/bin/env python3
"""Measures the game's speed on this machine and prints one table (Markdown).

    tests/bench/run.py [--build DIR] [--game DIR] [--web DIR] [--against DIR]
                       [--against-web DIR] [--fuzz-minutes M | --fuzz-results FILE]
                       [--soak-minutes M]
                       [--sanitize-build DIR] [--quick]

Build the benchmark programs first: cmake --build build --target bench. The figures come from
one run: the in-process benchmarks (Google Benchmark, medians of repetitions), then the real
programs in virtual X displays: on an 800 x 600 screen start-up against a bare window, CPU
and peak memory of the game while it plays (also with the view drawn straight into the window),
and the editor's live check (in the shipped world and in one of platforms everywhere, with ten
times its resting places); on 1920 x 1080 and 2560 x 1440 screens CPU on the story's first page
and while playing, and the frames a second of play with the process held to two processors; the loudness of the
game's sound (tests/bench/loudness.py: a scripted minute of the real game and the loudest
overlap, recorded through SDL's disk driver and measured with ffmpeg); then the play page in
headless Chromium, on a desktop and on an emulated phone (tests/web/frame_rate.mjs), when the web
pages are built.
--against names the build folder of an earlier version of the game (its game folder beside it):
its OpenGL play frame and its CPU while playing at 800 x 600 are then measured side by side with
this build's, in turns, three times each, and the table gives both with their ratio.
--against-web names an earlier version's web pages, whose play page's frames a second are
measured the same way beside this version's.
--fuzz-minutes runs every fuzz target that long with four workers (tests/fuzz/campaign.py), or
--fuzz-results takes the lines that a run of campaign.py printed, saved in a file; --soak-minutes
soaks the editor of the sanitizer build (--sanitize-build, default build-sanitize) that long
(tests/e2e/test_editor_soak.sh); their figures come last in the table.
--quick runs everything briefly, to check that every program still runs; its figures are rough.

The script fails only when a program fails to run or the game cannot be driven into play, never
on a missed target: machines differ.
"""

import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
FIRST_SWAP = "first frame swapped at "
SWAPPED = "swapped at "
# Screens larger than the view's 800 x 600, each measured in a display of its own.
LARGE_SCREENS = ("1920x1080", "2560x1440")


class Failure(Exception):
    pass


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=REPO / "build", help="the build folder")
    parser.add_argument("--game", type=Path, default=REPO / "game", help="the built game folder")
    parser.add_argument("--web", type=Path, default=REPO / "build-web" / "web",
                        help="the built web pages")
    parser.add_argument("--against", type=Path, help="an earlier build folder to compare with")
    parser.add_argument("--against-web", type=Path, help="an earlier version's web pages")
    parser.add_argument("--fuzz-minutes", type=float, help="run each fuzz target this long")
    parser.add_argument("--fuzz-results", type=Path, help="what an earlier campaign.py printed")
    parser.add_argument("--soak-minutes", type=float, help="soak the sanitized editor this long")
    parser.add_argument("--sanitize-build", type=Path, default=REPO / "build-sanitize",
                        help="the sanitizer build folder, for the soak")
    parser.add_argument("--quick", action="store_true", help="a short run that checks the programs")
    return parser.parse_args()


def settings(quick):
    if quick:
        return dict(repetitions=2, min_time=0.01, launches=2, cpu_seconds=2.0, checks=2,
                    platform_checks=1, sound_seconds=15.0)
    return dict(repetitions=9, min_time=0.5, launches=9, cpu_seconds=10.0, checks=9,
                platform_checks=3, sound_seconds=60.0)


def program(build, name):
    programs = ("vornhale", "vornhale-editor")
    path = build / "tests" / "bench" / name if name not in programs else build / name
    if not os.access(path, os.X_OK):
        raise Failure(f"{path} is not built: cmake --build {build} --target bench")
    return path


def run_benchmarks(path, game, options, scratch):
    """Median real time and CPU time of every benchmark of one Google Benchmark program, in
    seconds, by name (the CPU time is the whole process's where the benchmark asks for that)."""
    out = scratch / f"{path.name}.json"
    command = [str(path), str(game), f"--benchmark_out={out}", "--benchmark_out_format=json",
               f"--benchmark_repetitions={options['repetitions']}",
               f"--benchmark_min_time={options['min_time']}",
               "--benchmark_report_aggregates_only=true"]
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            timeout=600)
    if result.returncode != 0:
        raise Failure(f"{path.name} failed ({result.returncode}): {result.stderr.strip()}")
    report = json.loads(out.read_text())
    medians = {}
    for entry in report["benchmarks"]:
        if entry.get("error_occurred"):
            raise Failure(f"{path.name}: {entry['name']}: {entry.get('error_message')}")
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
            # A name may carry how it was timed ("playFrame/process_time/real_time").
            name = entry["run_name"].split("/")[0]
            medians[name] = entry["real_time"] * scale
            medians[name + ".cpu"] = entry["cpu_time"] * scale
    return medians


class Display:
    """A virtual X display of one screen size, on a number the server picks itself."""

    def __init__(self, scratch, size="800x600"):
        for tool in ("Xvfb", "xdpyinfo", "xdotool", "import", "convert", "compare"):
            if shutil.which(tool) is None:
                raise Failure(f"{tool} is not installed")
        reader, writer = os.pipe()
        self.size = size
        self.log = open(scratch / f"xvfb-{size}.log", "w")
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-noreset", "-screen", "0", f"{size}x24",
             "+extension", "GLX", "-nolisten", "tcp"],
            pass_fds=[writer], stdout=self.log, stderr=self.log)
        os.close(writer)
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.close()
            raise Failure("could not start a virtual display")
        # The editor's settings kept out of the home of whoever runs the benchmarks.
        self.env = dict(os.environ, DISPLAY=f":{number}", XDG_CONFIG_HOME=str(scratch / "config"))
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return
            time.sleep(0.05)
        self.close()
        raise Failure("the virtual display does not answer")

    def tool(self, *words):
        return subprocess.run(list(words), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True).stdout

    def close(self):
        self.server.terminate()
        self.server.wait()
        self.log.close()


def seconds_to_first_swap(path, game, display):
    """From the moment the program is started to the moment it reports its first swap."""
    start = time.monotonic()
    result = subprocess.run([str(path)], cwd=game, env=display.env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, timeout=60)
    lines = [line for line in result.stdout.splitlines() if line.startswith(FIRST_SWAP)]
    if result.returncode != 0 or not lines:
        raise Failure(f"{path.name} did not swap a frame (status {result.returncode})")
    return float(lines[-1][len(FIRST_SWAP):]) - start


def measure_startup(build, game, display, launches):
    bare, probe = program(build, "vornhale_bare_window"), program(build, "vornhale_startup_probe")
    # One launch of each first, so that both find the libraries and files in the page cache.
    seconds_to_first_swap(bare, game, display)
    seconds_to_first_swap(probe, game, display)
    bare_times, probe_times = [], []
    for _ in range(launches):
        bare_times.append(seconds_to_first_swap(bare, game, display))
        probe_times.append(seconds_to_first_swap(probe, game, display))
    return statistics.median(bare_times), statistics.median(probe_times)


def process_cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the whole line, cover every thread of the process.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_resident_bytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise Failure("no VmHWM in /proc")


def hold_key(display, key, seconds):
    display.tool("xdotool", "keydown", key)
    time.sleep(seconds)
    display.tool("xdotool", "keyup", key)


def view_placement(size):
    """Scale and top-left corner of the 400 x 300 view on a screen of "WIDTHxHEIGHT", as the
    game places it: the largest whole scale that fits, centred."""
    width, height = (int(part) for part in size.split("x"))
    scale = max(1, min(width // 400, height // 300))
    left = (width - 400 * scale) // 2
    bottom = (height - 300 * scale) // 2
    return scale, left, height - 300 * scale - bottom


def story_showing(display, game, scratch):
    """True when the screen shows one of chapter one's pictures rather than play."""
    scale, left, top = view_placement(display.size)
    shot = scratch / "shot.png"
    display.tool("import", "-window", "root", str(shot))
    subprocess.run(["convert", str(shot), "-crop", f"{400 * scale}x{300 * scale}+{left}+{top}",
                    "+repage", str(shot)], check=True)
    # The continue prompt may show over the picture; leave its corner out.
    prompt = f"rectangle {272 * scale},{255 * scale} {400 * scale - 1},{285 * scale - 1}"
    for page in range(3):
        view = scratch / f"page{page}.png"
        subprocess.run(["convert", str(game / f"sprites/spoilers/spoilers{page}.tga"),
                        "-auto-orient", "-alpha", "off", "-gravity", "SouthWest", "-crop",
                        "400x300+0+0", "+repage", "-scale", f"{100 * scale}%", str(view)],
                       check=True)
        for picture in (view, shot):
            subprocess.run(["convert", str(picture), "-fill", "black", "-draw", prompt,
                            str(picture)], check=True)
        result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", str(shot), str(view),
                                 "null:"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        if result.stderr.strip() == "0":
            return True
    return False


class GameRun:
    """The game, or a probe that runs it, started in a display and left on the story's first
    page; optionally held to some processors (taskset -c CORES)."""

    def __init__(self, path, game, display, scratch, cores=None, driver=None):
        self.display, self.game, self.scratch = display, game, scratch
        self.out = open(scratch / f"{path.name}.out", "w+")
        self.err = open(scratch / f"{path.name}.err", "w+")
        command = [str(path)] if cores is None else ["taskset", "-c", cores, str(path)]
        self.process = subprocess.Popen(command, cwd=game, env=dict(display.env, **(driver or {})),
                                        stdout=self.out, stderr=self.err)
        deadline = time.monotonic() + 60
        while True:
            if self.process.poll() is not None:
                raise Failure(f"{path.name} ended during start-up ({self.process.returncode})")
            window = display.tool("xdotool", "search", "--name", "^Vornhale$").split()
            self.out.seek(0)
            if window and len(self.out.read().splitlines()) >= 3:
                break
            if time.monotonic() > deadline:
                raise Failure(f"{path.name} did not start within 60 s")
            time.sleep(0.05)
        display.tool("timeout", "10", "xdotool", "windowfocus", "--sync", window[0])

    def page_into_play(self, walk=True):
        """Pages through chapter one and starts walking right; walk=False stays put."""
        # The story's prompt shows 1.5 s after each page turns; 'Z' then turns the page. A busy
        # machine may miss a press, so the pages are turned until play shows (a press too many
        # only makes the figure jump).
        for press in range(8):
            if press >= 3 and not story_showing(self.display, self.game, self.scratch):
                break
            time.sleep(1.8)
            hold_key(self.display, "z", 0.15)
        else:
            raise Failure("the game is still in the story after paging chapter one")
        time.sleep(0.5)
        if walk:
            self.display.tool("xdotool", "keydown", "Right")
            time.sleep(0.5)

    def cpu_share(self, seconds):
        """Share of one core that the whole process takes over the next few seconds."""
        return self.cpu_and_frames(seconds)[0]

    def cpu_and_frames(self, seconds):
        """Share of one core that the whole process takes over the next whole seconds, and (from
        the probe's swap times) its frames a second over them, and those of the slowest one."""
        cpu_before, wall_before = process_cpu_seconds(self.process.pid), time.monotonic()
        time.sleep(seconds)
        cpu_after, wall_after = process_cpu_seconds(self.process.pid), time.monotonic()
        if self.process.poll() is not None:
            raise Failure(f"the game ended while measured ({self.process.returncode})")
        self.err.seek(0)
        swaps = [float(line[len(SWAPPED):]) for line in self.err.read().splitlines()
                 if line.startswith(SWAPPED)]
        counts = [sum(1 for moment in swaps if wall_before + k <= moment < wall_before + k + 1)
                  for k in range(int(seconds))]
        cpu = (cpu_after - cpu_before) / (wall_after - wall_before)
        return cpu, sum(counts) / len(counts), min(counts)

    def quit(self):
        """Ends the run with Escape, as a player does; the program must end with status 0."""
        self.display.tool("xdotool", "keyup", "Right")
        for _ in range(20):
            hold_key(self.display, "Escape", 0.3)
            try:
                status = self.process.wait(timeout=0.5)
                break
            except subprocess.TimeoutExpired:
                pass
        else:
            raise Failure("the game did not end on Escape")
        if status != 0:
            raise Failure(f"the game ended with status {status}")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()


# Mesa's own settings that hide the driver's framebuffer objects, so that the game draws the
# view straight into the window, as it does on drivers without them.
NO_FRAMEBUFFER_OBJECTS = {"MESA_GL_VERSION_OVERRIDE": "2.1",
                          "MESA_EXTENSION_OVERRIDE": "-GL_ARB_framebuffer_object"}


def measure_play(build, game, display, cpu_seconds, scratch, driver=None):
    """CPU share of one core and peak resident memory of the game while it plays."""
    run = GameRun(program(build, "vornhale"), game, display, scratch, driver=driver)
    try:
        run.page_into_play()
        cpu = run.cpu_share(cpu_seconds)
        peak = peak_resident_bytes(run.process.pid)
        run.quit()
        return cpu, peak
    finally:
        run.close()


# The editor's zooms, from 1 out to the whole world, as the status line names them.
EDITOR_ZOOMS = ("1", "1/2", "1/4", "1/8", "1/16", "1/32")


def measure_editor_zooms(build, game, display, cpu_seconds, scratch):
    """CPU share of one core of the editor in play at each zoom of its view, walking right from
    the start as in the game."""
    run = GameRun(program(build, "vornhale-editor"), game, display, scratch)
    try:
        run.page_into_play(walk=False)
        # Tab leaves free flight, and the figure walks as in the game.
        hold_key(display, "Tab", 0.3)
        display.tool("xdotool", "keydown", "Right")
        time.sleep(1.0)
        figures = []
        for zoom in range(len(EDITOR_ZOOMS)):
            if zoom > 0:
                hold_key(display, "minus", 0.3)
                time.sleep(0.5)
            figures.append(run.cpu_share(cpu_seconds))
        run.quit()
        return figures
    finally:
        run.close()


def measure_side_by_side(builds, games, display, cpu_seconds, scratch, rounds=3):
    """CPU while playing of each build in turn, the given number of rounds; medians by build."""
    shares = [[] for _ in builds]
    for _ in range(rounds):
        for k, (build, game) in enumerate(zip(builds, games)):
            shares[k].append(measure_play(build, game, display, cpu_seconds, scratch)[0])
    return [statistics.median(figures) for figures in shares]


def measure_large_screen(build, game, display, seconds, scratch):
    """On a screen larger than the view, with the probe that reports its swaps: CPU and frames a
    second on the story's first page and while playing, and the frame rates of play with the
    process held to two processors."""
    figures = {}
    probe = program(build, "vornhale_swap_probe")
    run = GameRun(probe, game, display, scratch)
    try:
        # The prompt shows from 1.5 s on; the page is then drawn as it stays.
        time.sleep(2.0)
        figures["story"], figures["story fps"], _ = run.cpu_and_frames(seconds)
        run.page_into_play()
        figures["play"], figures["play fps"], _ = run.cpu_and_frames(seconds)
        run.quit()
    finally:
        run.close()
    # Two of the processors this script may use, so that a run held to others stays on them.
    two = ",".join(str(core) for core in sorted(os.sched_getaffinity(0))[:2])
    run = GameRun(probe, game, display, scratch, cores=two)
    try:
        run.page_into_play()
        _, figures["fps"], figures["slowest"] = run.cpu_and_frames(seconds)
        run.quit()
    finally:
        run.close()
    return figures


FUZZ_WORKERS = 4


def measure_fuzz(minutes):
    """Every fuzz target for the given minutes with four workers: one result a target."""
    result = subprocess.run([sys.executable, str(REPO / "tests/fuzz/campaign.py"),
                             "--minutes", f"{minutes:g}", "--workers", str(FUZZ_WORKERS)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise Failure(f"the fuzz campaign failed ({result.returncode}): {result.stderr.strip()}")
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


def measure_soak(build, game, minutes):
    """The soak of the sanitizer build's editor: its figures from its last line."""
    preload = " ".join([
        subprocess.run(["gcc", "-print-file-name=libasan.so"], stdout=subprocess.PIPE,
                       text=True, check=True).stdout.strip(),
        f"/usr/lib/{platform.machine()}-linux-gnu/dri/swrast_dri.so", "libGL.so.1"])
    env = dict(os.environ, VORNHALE_BIN=str(build), VORNHALE_GAME=str(game),
               VORNHALE_SOAK_SECONDS=f"{minutes * 60:g}", VORNHALE_PRELOAD=preload,
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1",
               LSAN_OPTIONS=f"suppressions={REPO}/tests/lsan.supp:print_suppressions=0")
    result = subprocess.run(["bash", str(REPO / "tests/e2e/test_editor_soak.sh")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = [line for line in result.stdout.splitlines() if line.startswith("soak: ")]
    if not lines:
        raise Failure(f"the soak gave no figures: {result.stdout[-2000:]}")
    return lines[-1][len("soak: "):]


def measure_page(web, seconds):
    """The play page in headless Chromium: seconds from opening it to its first frame, bytes
    downloaded with and without its service worker, and its own frame counter in play on a
    desktop and on a phone; None when the pages or the browser tests' packages are not there."""
    if not (web / "index.html").exists() or not (REPO / "tests/web/node_modules").exists():
        return None
    result = subprocess.run(["node", str(REPO / "tests/web/frame_rate.mjs"), f"{seconds:g}"],
                            env=dict(os.environ, VORNHALE_WEB=str(web)), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=300)
    if result.returncode != 0:
        raise Failure(f"frame_rate.mjs failed ({result.returncode}): {result.stderr.strip()}")
    return json.loads(result.stdout.strip().splitlines()[-1])


def measure_pages_side_by_side(webs, seconds, rounds=3):
    """The play page's frames a second in play of each version in turn; medians by version."""
    rates = [[] for _ in webs]
    for _ in range(rounds):
        for k, web in enumerate(webs):
            rates[k].append(measure_page(web, seconds)["framesPerSecond"])
    return [statistics.median(figures) for figures in rates]


def measure_sound(build, game, seconds):
    """The loudness figures of tests/bench/loudness.py, which records in displays of its own."""
    result = subprocess.run([sys.executable, str(Path(__file__).with_name("loudness.py")),
                             "--build", str(build), "--game", str(game), "--seconds",
                             f"{seconds:g}", "--json"], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=900)
    if result.returncode != 0:
        raise Failure(f"loudness.py failed ({result.returncode}): "
                      f"{result.stderr.strip().splitlines()[-1:]}")
    return json.loads(result.stdout.strip().splitlines()[-1])


def measure_live_check(build, game, display, checks, platform_checks):
    """The editor's live check in the real editor, in the shipped world and in a world of
    platforms everywhere: seconds (the probe prints milliseconds) and counts by the probe's line
    names, the second world's prefixed "platforms "."""
    result = subprocess.run([str(program(build, "vornhale_live_check_probe")), str(checks),
                             str(platform_checks)],
                            cwd=game, env=display.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=900)
    if result.returncode != 0:
        raise Failure(f"the live check probe failed ({result.returncode}): "
                      f"{result.stderr.strip().splitlines()[-1:]}")
    counts = ("passes over a frame", "passes", "resting places")
    figures = {}
    for line in result.stdout.splitlines():
        name, colon, value = line.rpartition(": ")
        if colon:
            try:
                number = float(value)
            except ValueError:
                continue
            figures[name] = number if name.removeprefix("platforms ") in counts else number * 1e-3
    timed = ("snapshot", "request", "longest request", "findings", "longest findings",
             "longest pass while checking", "longest pass otherwise") + counts
    wanted = ("start",) + timed + tuple("platforms " + name for name in timed)
    missing = [name for name in wanted if name not in figures]
    if missing:
        raise Failure(f"the live check probe did not report {', '.join(missing)}")
    return figures


def machine():
    model = "unknown processor"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as meminfo:
        memory = int(meminfo.readline().split()[1]) / 1024 / 1024
    return f"{os.cpu_count()} x {model}, {memory:.0f} GB RAM, {platform.system()} {platform.release()}"


def verdict(*checks):
    return "pass" if all(checks) else "MISSED"


def main():
    args = parse_arguments()
    options = settings(args.quick)
    build, game = args.build.resolve(), args.game.resolve()
    if not (game / "sprites" / "guy.tga").exists():
        raise Failure(f"no built game folder at {game}: build first")
    header = machine()
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix="vornhale-bench-") as folder:
        scratch = Path(folder)
        play = run_benchmarks(program(build, "vornhale_bench_play"), game, options, scratch)
        gl = run_benchmarks(program(build, "vornhale_bench_gl"), game, options, scratch)
        if args.against:
            against = args.against.resolve()
            against_game = against.parent / "game"
            earlier_gl = run_benchmarks(program(against, "vornhale_bench_gl"), against_game, options,
                                        scratch)
        search = run_benchmarks(program(build, "vornhale_bench_search"), game, options, scratch)
        display = Display(scratch)
        try:
            bare_start, game_start = measure_startup(build, game, display, options["launches"])
            cpu, peak = measure_play(build, game, display, options["cpu_seconds"], scratch)
            if args.against:
                cpu, earlier_cpu = measure_side_by_side(
                    [build, against], [game, against_game], display, options["cpu_seconds"],
                    scratch)
            check = measure_live_check(build, game, display, options["checks"],
                                       options["platform_checks"])
            straight_cpu, _ = measure_play(build, game, display, options["cpu_seconds"], scratch,
                                           NO_FRAMEBUFFER_OBJECTS)
            zooms = measure_editor_zooms(build, game, display, options["cpu_seconds"], scratch)
        finally:
            display.close()
        screens = {}
        for size in LARGE_SCREENS:
            display = Display(scratch, size)
            try:
                screens[size] = measure_large_screen(build, game, display,
                                                     options["cpu_seconds"], scratch)
            finally:
                display.close()
        sound = measure_sound(build, game, options["sound_seconds"])
        page = measure_page(args.web.resolve(), options["cpu_seconds"])
        if page is not None and args.against_web:
            page_rates = measure_pages_side_by_side(
                [args.web.resolve(), args.against_web.resolve()], options["cpu_seconds"])
        fuzz = measure_fuzz(args.fuzz_minutes) if args.fuzz_minutes else []
        if args.fuzz_results:
            fuzz = [json.loads(line) for line in args.fuzz_results.read_text().splitlines()
                    if line.startswith("{")]
        soak = (measure_soak(args.sanitize_build.resolve(), game, args.soak_minutes)
                if args.soak_minutes else None)

    hd, qhd = screens["1920x1080"], screens["2560x1440"]
    step = play["playStep"]
    frame_ratio = gl["playFrame"] / gl["bareFrame"]
    target_ratio = gl["targetPlayFrame"] / gl["bareFrame"]
    backdrop_ratio = gl["backdropFrame"] / gl["bareFrame"]
    start_ratio = game_start / bare_start
    plain_search = search["levelSearchMoveByMove"]
    rows = [
        ("Play step (player and world tick), 200 crumbs and 20 puffs", f"{step * 1e6:.2f} us",
         "", "", ""),
        ("Play frame drawn into the recording renderer (CPU side)",
         f"{play['playFrameRecorded'] * 1e6:.1f} us", "", "", ""),
        ("... of which the world: memories, crumbs, love bird, terrain",
         f"{play['worldRecorded'] * 1e6:.1f} us", "", "", ""),
        ("Bare OpenGL frame (llvmpipe): clear, glFinish", f"{gl['bareFrame'] * 1e3:.2f} ms", "",
         "1", ""),
        ("Play frame with OpenGL (llvmpipe): as the game draws it at 800 x 600, straight into "
         "the window, glFinish", f"{gl['playFrame'] * 1e3:.2f} ms", "<= 2.5 ms and <= 3 x",
         f"{frame_ratio:.2f} x", verdict(gl["playFrame"] <= 2.5e-3, frame_ratio <= 3.0)),
        ("... its CPU time, every thread of the rasteriser together",
         f"{gl['playFrame.cpu'] * 1e3:.2f} ms", "", "", ""),
        ("... the same frame where the window has no alpha: into the view's 800 x 600 target, "
         "then copied (onto 16-bit pixels)", f"{gl['targetPlayFrame'] * 1e3:.2f} ms", "",
         f"{target_ratio:.2f} x", ""),
        ("... its CPU time", f"{gl['targetPlayFrame.cpu'] * 1e3:.2f} ms", "",
         f"{gl['targetPlayFrame.cpu'] / gl['playFrame.cpu']:.2f} x the game's", ""),
    ]
    if args.against:
        rows += [
            ("... the play frame of the earlier build (--against), its CPU time",
             f"{earlier_gl['playFrame.cpu'] * 1e3:.2f} ms", "",
             f"{gl['playFrame.cpu'] / earlier_gl['playFrame.cpu']:.2f} x (this / earlier)", ""),
        ]
    rows += [
        ("Backdrop alone (one full-view picture), shown, glFinish",
         f"{gl['backdropFrame'] * 1e3:.2f} ms", "", f"{backdrop_ratio:.2f} x", ""),
        ("... its CPU time: 60 a second take this share of a core",
         f"{gl['backdropFrame.cpu'] * 1e3:.2f} ms", "", f"{gl['backdropFrame.cpu'] * 60:.2f}", ""),
        ("Bare GLFW window: start to first swap", f"{bare_start:.3f} s", "", "1", ""),
        ("Game: start to first swapped frame", f"{game_start:.3f} s", "<= 0.4 s and <= 2 x",
         f"{start_ratio:.2f} x", verdict(game_start <= 0.4, start_ratio <= 2.0)),
        (f"CPU while playing, no vsync ({options['cpu_seconds']:g} s), 800 x 600 screen",
         f"{cpu:.3f} of a core", "<= 0.7", "", verdict(cpu <= 0.7)),
    ]
    if args.against:
        rows += [
            ("... the earlier build (--against), in turns with this one, medians of three",
             f"{earlier_cpu:.3f} of a core", "", f"{cpu / earlier_cpu:.2f} x (this / earlier)", ""),
        ]
    rows += [
        ("... the view drawn straight into the window (no framebuffer objects), 800 x 600",
         f"{straight_cpu:.3f} of a core", "", f"{straight_cpu / cpu:.2f} x", ""),
        ("... the same, 1920 x 1080 screen (frames a second)",
         f"{hd['play']:.3f} of a core ({hd['play fps']:.1f})", "<= 1.0",
         f"{hd['play'] / cpu:.2f} x", verdict(hd["play"] <= 1.0)),
        ("... the same, 2560 x 1440 screen (frames a second)",
         f"{qhd['play']:.3f} of a core ({qhd['play fps']:.1f})", "",
         f"{qhd['play'] / cpu:.2f} x", ""),
        ("... on the story's first page, 1920 x 1080 screen (frames a second)",
         f"{hd['story']:.3f} of a core ({hd['story fps']:.1f})", "", "", ""),
        (f"Frames a second on 2 processors, playing ({options['cpu_seconds']:g} s), 1920 x 1080",
         f"{hd['fps']:.1f}, slowest second {hd['slowest']}", "60 held", "",
         verdict(hd["slowest"] >= 59)),
        ("... the same, 2560 x 1440", f"{qhd['fps']:.1f}, slowest second {qhd['slowest']}",
         "60 (aim)", "", verdict(qhd["slowest"] >= 59)),
    ] + [
        (f"Editor while playing, view at zoom {name}, 800 x 600 screen", f"{zoom:.3f} of a core",
         "<= 0.6", f"{zoom / zooms[0]:.2f} x", verdict(zoom <= 0.6))
        for name, zoom in zip(EDITOR_ZOOMS, zooms)
    ] + [
        ("Peak resident memory (VmHWM), sounds decoded", f"{peak / 2**20:.1f} MB", "",
         "", ""),
        ("Level search of the shipped world, every move on its own, one thread",
         f"{plain_search * 1e3:.0f} ms", "", "1", ""),
        ("Level search of the shipped world, as check_level runs it",
         f"{search['levelSearch'] * 1e3:.0f} ms", "<= 250 ms",
         f"{search['levelSearch'] / plain_search:.2f} x", verdict(search["levelSearch"] <= 0.25)),
        ("... on one thread", f"{search['levelSearchOneThread'] * 1e3:.0f} ms", "",
         f"{search['levelSearchOneThread'] / plain_search:.2f} x", ""),
        ("Live check: made before the window opens (forks the search server)",
         f"{check['start'] * 1e3:.2f} ms", "", "", ""),
        ("Live check: a request (snapshot, then sent), median and longest",
         f"{check['request'] * 1e3:.2f} ms, {check['longest request'] * 1e3:.2f} ms",
         "<= 5 ms", "", verdict(check["longest request"] <= 5e-3)),
        ("... of which the snapshot", f"{check['snapshot'] * 1e3:.2f} ms", "", "", ""),
        (f"Live check: request to verdict, shipped world ({check['resting places']:.0f} resting "
         "places), median and longest",
         f"{check['findings'] * 1e3:.0f} ms, {check['longest findings'] * 1e3:.0f} ms",
         "<= 250 ms", "1", verdict(check["findings"] <= 0.25)),
        ("... the same, platforms everywhere "
         f"({check['platforms resting places']:.0f} resting places, "
         f"{check['platforms resting places'] / check['resting places']:.1f} x)",
         f"{check['platforms findings']:.2f} s, {check['platforms longest findings']:.2f} s",
         "<= 1 s, or the line says it still searches",
         f"{check['platforms findings'] / check['findings']:.1f} x",
         "pass" if check["platforms findings"] <= 1.0 else "still searching said after 0.5 s"),
        ("Longest editor pass while a check runs, and while none does, shipped world",
         f"{check['longest pass while checking'] * 1e3:.1f} ms, "
         f"{check['longest pass otherwise'] * 1e3:.1f} ms", "< 17 ms", "",
         verdict(check["longest pass while checking"] < 17e-3)),
        ("... passes longer than 17 ms, of all passes",
         f"{check['passes over a frame']:.0f} of {check['passes']:.0f}", "", "", ""),
        ("... the same, platforms everywhere",
         f"{check['platforms longest pass while checking'] * 1e3:.1f} ms, "
         f"{check['platforms longest pass otherwise'] * 1e3:.1f} ms", "< 17 ms", "",
         verdict(check["platforms longest pass while checking"] < 17e-3)),
        ("... passes longer than 17 ms, of all passes",
         f"{check['platforms passes over a frame']:.0f} of {check['platforms passes']:.0f}",
         "", "", ""),
    ]
    minute, overlap = sound["minute"], sound["overlap"]
    rows += [
        (f"Sound: integrated loudness of the scripted run ({minute['seconds']:.0f} s, story into "
         "running and jumping)", f"{minute['loudness']:.1f} LUFS", "-18 LUFS +- 2", "",
         verdict(-20.0 <= minute["loudness"] <= -16.0)),
        ("... its true peak, and its clipped samples",
         f"{minute['truePeak']:.1f} dBTP, {minute['clipped']}", "<= -1 dBTP, 0", "",
         verdict(minute["truePeak"] <= -1.0, minute["clipped"] == 0)),
        ("Sound: loudest overlap (a drone at its peak, a hard landing, a footstep, a collect "
         f"sound), true peak and clipped samples, over {overlap['drone']}",
         f"{overlap['truePeak']:.1f} dBTP, {overlap['clipped']}", "<= -1 dBTP, 0", "",
         verdict(overlap["truePeak"] <= -1.0, overlap["clipped"] == 0)),
        ("... clipped samples over all six drones", f"{overlap['clippedAll']}", "0", "",
         verdict(overlap["clippedAll"] == 0)),
    ]
    if page is None:
        rows.append(("Play page (headless Chromium, SwiftShader)", "pages not built", "", "", ""))
    else:
        added = page["downloadBytes"] - page["withoutWorkerBytes"]
        rows += [
            ("Play page: frames a second in play, its own counter",
             f"{page['framesPerSecond']:.1f}", ">= 59", "", verdict(page["framesPerSecond"] >= 59)),
        ]
        if args.against_web:
            rows.append((
                "... this version and the earlier one (--against-web), in turns, medians of three",
                f"{page_rates[0]:.1f}, {page_rates[1]:.1f}", "",
                f"{page_rates[0] / page_rates[1]:.2f} x (this / earlier)", ""))
        rows += [
            ("... on a phone turned on its side (844 x 390, 3 device pixels each), Right held "
             "on its touch control", f"{page['phoneFramesPerSecond']:.1f}", ">= 59", "",
             verdict(page["phoneFramesPerSecond"] >= 59)),
            ("Play page: opening to first frame, a key pressed at once",
             f"{page['firstFrameSeconds']:.2f} s", "<= 2 s", "",
             verdict(page["firstFrameSeconds"] <= 2)),
            ("Play page: whole download of the first visit, with the service worker's files",
             f"{page['downloadBytes'] / 1e6:.2f} MB", "<= 3 MB", "",
             verdict(page["downloadBytes"] <= 3e6)),
            ("... more than the same visit without a service worker",
             f"{added / 1e3:.1f} KB", "",
             f"{page['downloadBytes'] / page['withoutWorkerBytes']:.3f} x", ""),
            ("... the service worker's own files (worker, list of files, manifest)",
             f"{page['workerFileBytes'] / 1e3:.1f} KB", "<= 20 KB", "",
             verdict(page["workerFileBytes"] <= 20e3)),
        ]
    for run in fuzz:
        rows.append((f"Fuzzing {run['target']}, {run['workers']} workers for "
                     f"{run['seconds'] / 60:.0f} minutes: inputs, a second a worker, findings",
                     f"{run['inputs']:,}, {run['perWorkerPerSecond']:,}, {run['findings']}",
                     ">= 1,000 a second, 0", "",
                     verdict(run["perWorkerPerSecond"] >= 1000, run["findings"] == 0)))
    if soak is not None:
        findings = int(soak.rsplit(", ", 1)[1].split()[0])
        rows.append((f"Soak of the sanitizer build's editor, {args.soak_minutes:g} minutes", soak,
                     "0 findings", "", verdict(findings == 0)))
    mode = "quick run (rough figures)" if args.quick else "full run"
    print(f"Machine: {header}.\n{mode}, medians of {options['repetitions']} benchmark "
          f"repetitions and {options['launches']} launches; load average "
          f"{load_before:.1f} before, {os.getloadavg()[0]:.1f} after.\n")
    print("| Figure | Measured | Target | Ratio | Result |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    try:
        main()
    except (Failure, subprocess.SubprocessError, OSError, json.JSONDecodeError) as error:
        print(f"benchmark run failed: {error}", file=sys.stderr)
        sys.exit(1)
