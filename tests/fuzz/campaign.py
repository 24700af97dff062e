#!/usr/bin/env python3
"""Runs every fuzz target for a long time with several workers, and prints what they did.

    tests/fuzz/campaign.py [--minutes M] [--workers W] [--together T] [--keep-corpus] [TARGET...]

Builds the targets as tests/fuzz/run.sh does (run.sh --build-only), then runs each
target for M minutes (15) with W workers (4): W processes of the fuzzer on one corpus, which each
reload what the others found; T targets (2) run at a time. A worker that finds something keeps its
input (a crash, a leak, a timeout, running out of memory) and starts again for the time left.
Prints one line of JSON a target: its inputs in all, inputs a second for each worker, its findings
and the inputs that found them, and the size of its corpus. With --keep-corpus the corpus in
tests/fuzz/corpus is then replaced by the merged, minimized one: every named input kept as it is
(the seeds and the inputs of faults mended), and the units that add coverage beyond them.
"""

import argparse
import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CORPUS = ROOT / "tests" / "fuzz" / "corpus"
BUILD = ROOT / "build-fuzz" / "tests" / "fuzz"
FINDINGS = ("crash-", "leak-", "timeout-", "oom-")
# Units libFuzzer names by their SHA-1; every other file of a corpus was named by hand.
HASHED = re.compile(r"^[0-9a-f]{40}$")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=15.0)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--together", type=int, default=2, help="targets run at a time")
    parser.add_argument("--keep-corpus", action="store_true",
                        help="replace tests/fuzz/corpus with the merged, minimized corpus")
    parser.add_argument("targets", nargs="*", help="the targets to run (all by default)")
    return parser.parse_args()


def executed_units(log):
    found = re.findall(r"stat::number_of_executed_units: *(\d+)", log)
    return int(found[-1]) if found else 0


def worker(target, corpus, work, number, seconds):
    """Runs one worker until the time is up, again after each finding; returns its inputs."""
    deadline = time.monotonic() + seconds
    inputs = 0
    run = 0
    while (left := int(deadline - time.monotonic())) > 0:
        log = work / f"worker{number}-{run}.log"
        with open(log, "w") as out:
            subprocess.run([str(BUILD / target), f"-max_total_time={left}", "-print_final_stats=1",
                            f"-artifact_prefix={work}/", "-rss_limit_mb=2048", str(corpus)],
                           cwd=work, stdout=out, stderr=subprocess.STDOUT)
        inputs += executed_units(log.read_text(errors="replace"))
        run += 1
    return inputs


def campaign(target, minutes, workers, keep):
    with tempfile.TemporaryDirectory(prefix=f"vornhale-fuzz-{target}-") as folder:
        work = Path(folder)
        corpus = work / "corpus"
        shutil.copytree(CORPUS / target, corpus)
        seconds = minutes * 60
        started = time.monotonic()
        with ThreadPoolExecutor(max_workers=workers) as pool:
            inputs = sum(pool.map(lambda k: worker(target, corpus, work, k, seconds),
                                  range(workers)))
        elapsed = time.monotonic() - started
        findings = sorted(path.name for path in work.iterdir() if path.name.startswith(FINDINGS))
        kept = minimized(target, corpus, work) if keep else None
        return {"target": target, "workers": workers, "seconds": round(elapsed),
                "inputs": inputs, "perWorkerPerSecond": round(inputs / elapsed / workers),
                "findings": len(findings), "found": findings,
                "corpus": len(list(corpus.iterdir())), "kept": kept}


def minimized(target, corpus, work):
    """Replaces the target's corpus in the repository with the named inputs and the units that add
    coverage beyond them; returns how many files it now has."""
    merged = work / "merged"
    merged.mkdir()
    for path in (CORPUS / target).iterdir():
        if not HASHED.match(path.name):
            shutil.copy(path, merged / path.name)
    subprocess.run([str(BUILD / target), "-merge=1", str(merged), str(corpus)], cwd=work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    shutil.rmtree(CORPUS / target)
    shutil.copytree(merged, CORPUS / target)
    return len(list(merged.iterdir()))


def main():
    args = parse_arguments()
    targets = args.targets or sorted(path.name for path in CORPUS.iterdir() if path.is_dir())
    subprocess.run([str(ROOT / "tests" / "fuzz" / "run.sh"), "--build-only"], check=True,
                   stdout=subprocess.DEVNULL)
    with ThreadPoolExecutor(max_workers=args.together) as pool:
        for result in pool.map(lambda t: campaign(t, args.minutes, args.workers, args.keep_corpus),
                               targets):
            print(json.dumps(result), flush=True)


if __name__ == "__main__":
    try:
        main()
    except (subprocess.SubprocessError, OSError) as error:
        print(f"fuzz campaign failed: {error}", file=sys.stderr)
        sys.exit(1)
