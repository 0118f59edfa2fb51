#!/usr/bin/env python3
"""Feed a transcript's input to the engine and compare its output with the golden file.

Usage: runTranscript.py QUON_BINARY path/to/X.in

Beside X.in:
  X.out    the expected standard output (byte for byte, after masking)
  X.args   optional: extra command-line arguments, one per line
  X.files/ optional: files copied into the scratch working directory first (ini, fen, pgn files)
  X.log    optional: the expected content of games.pgn after the run (after masking)
The engine runs in a fresh scratch directory, so games.pgn and bench.txt never leak between tests.
Set QUON_UPDATE_GOLDEN=1 to rewrite the golden files from the actual output instead of comparing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Output that depends on the clock or the machine, replaced before comparing.
MASKS = [
    # Thinking-line and report times and speeds.
    (re.compile(rb"\b\d+ ms\b"), b"<ms> ms"),
    (re.compile(rb"\b\d+(\.\d+)? knods/s\b"), b"<rate> knods/s"),
    # UCI thinking lines: speed and time; the largest Hash, which follows the machine's memory.
    (re.compile(rb"^(info .*) nps \d+ time \d+ ", re.M), rb"\1 nps <nps> time <ms> "),
    (re.compile(rb"^(option name Hash type spin default \d+ min \d+ max )\d+$", re.M), rb"\1<max>"),
    # The C library's date text (game log and bench report).
    (re.compile(rb"\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                rb"[ \d]\d \d\d:\d\d:\d\d \d{4}\b"), b"<date>"),
]
# Lines carrying this marker in the golden file match any actual line.
ANY_LINE = b"<any line>"


def mask(data):
    for pattern, replacement in MASKS:
        data = pattern.sub(replacement, data)
    return data


def matches(expected, actual):
    expectedLines = expected.split(b"\n")
    actualLines = actual.split(b"\n")
    if len(expectedLines) != len(actualLines):
        return False
    return all(e == a or e == ANY_LINE for e, a in zip(expectedLines, actualLines))


def compare(label, goldenPath, actual, update):
    actual = mask(actual)
    if update:
        with open(goldenPath, "wb") as f:
            f.write(actual)
        return True
    if not os.path.exists(goldenPath):
        print(f"missing golden file {goldenPath}")
        return False
    with open(goldenPath, "rb") as f:
        expected = f.read()
    if matches(expected, actual):
        return True
    print(f"{label} differs from {goldenPath}:")
    sys.stdout.flush()
    with tempfile.NamedTemporaryFile(delete=False) as tmp:
        tmp.write(actual)
    subprocess.run(["diff", "-a", "-u", goldenPath, tmp.name])
    os.unlink(tmp.name)
    return False


def main():
    quon, inputPath = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    base = inputPath[:-3]
    update = os.environ.get("QUON_UPDATE_GOLDEN") == "1"
    args = []
    if os.path.exists(base + ".args"):
        with open(base + ".args") as f:
            args = [line.rstrip("\n") for line in f if line.rstrip("\n")]
    with tempfile.TemporaryDirectory() as scratch:
        if os.path.isdir(base + ".files"):
            shutil.copytree(base + ".files", scratch, dirs_exist_ok=True)
        with open(inputPath, "rb") as stdin:
            try:
                run = subprocess.run([quon] + args, stdin=stdin, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=scratch, timeout=300)
            except subprocess.TimeoutExpired:
                print("the engine did not end")
                return 1
        ok = True
        if run.returncode != 0:
            print(f"exit status {run.returncode}")
            ok = False
        if run.stderr:
            print("standard error was not empty:")
            print(run.stderr.decode(errors="replace"))
            ok = False
        ok = compare("standard output", base + ".out", run.stdout, update) and ok
        if os.path.exists(base + ".log") or (update and os.path.exists(os.path.join(scratch, "games.pgn"))
                                              and os.path.getsize(os.path.join(scratch, "games.pgn")) > 0):
            logPath = os.path.join(scratch, "games.pgn")
            log = open(logPath, "rb").read() if os.path.exists(logPath) else b""
            ok = compare("games.pgn", base + ".log", log, update) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
