#!/usr/bin/env python3
"""Runs clang-tidy over the translation units of a compilation database, in parallel, skipping
those it has already seen clean.

    tools/tidy_with_cache.py DATABASE_FOLDER ROOT JOBS CACHE_FOLDER [CLANG_TIDY_ARGUMENT...]

A translation unit is skipped when the cache holds its key: a hash of the clang-tidy version,
every .clang-tidy of the repository, the arguments, the compile command and the preprocessed
text with its comments (so that the headers it includes and every NOLINT count). Only a unit
that clang-tidy passed without a word is written to the cache; one with findings is checked
again on every run. The repository's own path is taken out of the key, so that clones of it
share the cache. Prints the findings, once each, and exits 1 when there are any.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
from pathlib import Path

TIDY = "clang-tidy-14"
PREPROCESSOR = "clang++-14"
# Entries unused for this long are dropped from the cache.
KEEP_DAYS = 60


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocessing_command(arguments):
    """The compile command made to print the preprocessed text, comments kept."""
    command = [PREPROCESSOR]
    skip_next = False
    for argument in arguments[1:]:
        if skip_next:
            skip_next = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
            continue
        if argument in ("-c", "-MD", "-MMD") or argument.startswith("-fsanitize"):
            continue
        command.append(argument)
    return command + ["-E", "-C", "-o", "-"]


def tool_version():
    return subprocess.run([TIDY, "--version"], capture_output=True, text=True,
                          check=True).stdout


def configuration(root):
    """Every .clang-tidy of the repository, by path and content."""
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "*.clang-tidy", ".clang-tidy"],
                            capture_output=True, text=True, check=True).stdout.split()
    return "".join(f"{name}\n{(root / name).read_text()}\n" for name in sorted(listed))


def key_of(entry, root, common):
    arguments = arguments_of(entry)
    preprocessed = subprocess.run(preprocessing_command(arguments), cwd=entry["directory"],
                                  capture_output=True, check=False)
    if preprocessed.returncode != 0:
        return None
    digest = hashlib.sha256(common)
    root_bytes = str(root).encode()
    for part in (" ".join(arguments).encode(), entry["file"].encode(), preprocessed.stdout):
        digest.update(part.replace(root_bytes, b"@ROOT@"))
        digest.update(b"\0")
    return digest.hexdigest()


def check(entry, database, root, cache, common, tidy_arguments):
    """Returns (skipped, findings) for one translation unit."""
    key = key_of(entry, root, common)
    stamp = cache / key[:2] / key if key else None
    if stamp and stamp.exists():
        stamp.touch()
        return True, ""
    result = subprocess.run([TIDY, f"-p={database}", "-quiet", *tidy_arguments, entry["file"]],
                            capture_output=True, text=True, check=False)
    output = result.stdout + result.stderr
    found = re.search(r"(warning|error):", output)
    if result.returncode == 0 and not found:
        if stamp:
            stamp.parent.mkdir(parents=True, exist_ok=True)
            stamp.touch()
        return False, ""
    return False, output or f"{entry['file']}: clang-tidy ended with status {result.returncode}\n"


def main():
    database, root, jobs, cache = (Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3]),
                                   Path(sys.argv[4]))
    tidy_arguments = sys.argv[5:]
    entries = json.loads((database / "compile_commands.json").read_text())
    common = "\0".join([tool_version(), configuration(root), *tidy_arguments]).replace(
        str(root), "@ROOT@").encode()
    cache.mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(
            lambda entry: check(entry, database, root, cache, common, tidy_arguments), entries))
    skipped = sum(1 for seen, _ in results if seen)
    print(f"lint: {skipped} of {len(entries)} translation units seen clean before, "
          f"{len(entries) - skipped} checked")
    deadline = time.time() - KEEP_DAYS * 86400
    for stamp in cache.glob("*/*"):
        if stamp.stat().st_mtime < deadline:
            stamp.unlink(missing_ok=True)
    findings = "".join(output for _, output in results)
    if not findings:
        return 0
    plain = re.sub(r"\x1b\[[0-9;]*m", "", findings).replace(f"{root}/", "")
    lines = sorted({line for line in plain.splitlines() if re.search(r"warning:|error:", line)})
    print("\n".join(lines) if lines else "\n".join(plain.splitlines()[-40:]))
    return 1


if __name__ == "__main__":
    sys.exit(main())
