#!/usr/bin/env python3
"""Hold a console dialogue with the engine one line at a time and compare what it printed.

Usage: runDialogue.py QUON_BINARY path/to/X.dialogue

A transcript fed from a file stops every search at once, because the next line is already
waiting on standard input. Here each line of X.dialogue is sent only after the engine has shown
its prompt ("wt> " or "bl> ") for it, so searches run to their depth and later commands ("hint",
a second "go") see what they left behind. After the last line standard input is closed.

Beside X.dialogue:
  X.out    the expected standard output, with the thinking lines' time and speed columns masked
  X.files/ optional: files copied into the scratch working directory first
  X.log    optional: the expected games.pgn
Set QUON_UPDATE_GOLDEN=1 to rewrite the golden files from the actual output.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

PROMPTS = (b"wt> ", b"bl> ")
# Console thinking line: depth, score, knodes, seconds, knps, line. Depth, score and node count
# are fixed for a fixed-depth search; the clock columns are not. Without the header the first
# line follows the prompt.
THINKING = re.compile(rb"^((?:wt> |bl> )? ?\d+ +-?\d+\.\d\d +\d+) +\d+\.\d +\d+ ", re.M)
DATE = re.compile(rb"\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"
                  rb" [ \d]\d \d\d:\d\d:\d\d \d{4}\b")
TIMEOUT = 120


def mask(data):
    data = THINKING.sub(rb"\1 <t> <knps> ", data)
    return DATE.sub(b"<date>", data)


def readUntilPrompt(process, output, start):
    """Reads standard output until what came after start ends with a prompt; False at the end
    of output."""
    deadline = time.time() + TIMEOUT
    while len(output) <= start or not output.endswith(PROMPTS):
        remaining = deadline - time.time()
        if remaining <= 0:
            raise TimeoutError("no prompt")
        ready, _, _ = select.select([process.stdout], [], [], remaining)
        if not ready:
            continue
        chunk = os.read(process.stdout.fileno(), 65536)
        if not chunk:
            return False
        output.extend(chunk)
    return True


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
    if expected == actual:
        return True
    print(f"{label} differs from {goldenPath}:")
    sys.stdout.flush()
    with tempfile.NamedTemporaryFile(delete=False) as tmp:
        tmp.write(actual)
    subprocess.run(["diff", "-a", "-u", goldenPath, tmp.name])
    os.unlink(tmp.name)
    return False


def main():
    quon, dialoguePath = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    base = dialoguePath[: -len(".dialogue")]
    update = os.environ.get("QUON_UPDATE_GOLDEN") == "1"
    with open(dialoguePath, "rb") as f:
        lines = [line.rstrip(b"\n") for line in f]
    with tempfile.TemporaryDirectory() as scratch:
        if os.path.isdir(base + ".files"):
            shutil.copytree(base + ".files", scratch, dirs_exist_ok=True)
        # The scratch directory alone holds the ini file and the book the engine may read.
        process = subprocess.Popen([quon], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=scratch,
                                   env=dict(os.environ, QUON_LOCAL_ONLY="1"))
        output = bytearray()
        try:
            answered = readUntilPrompt(process, output, 0)
            for line in lines:
                if not answered:
                    break
                process.stdin.write(line + b"\n")
                process.stdin.flush()
                answered = readUntilPrompt(process, output, len(output))
            process.stdin.close()
            process.stdin = None
            rest, errors = process.communicate(timeout=TIMEOUT)
        except (TimeoutError, subprocess.TimeoutExpired):
            process.kill()
            print("the engine did not answer")
            return 1
        output.extend(rest)
        ok = True
        if process.returncode != 0:
            print(f"exit status {process.returncode}")
            ok = False
        if errors:
            print("standard error was not empty:")
            print(errors.decode(errors="replace"))
            ok = False
        ok = compare("standard output", base + ".out", bytes(output), update) and ok
        logPath = os.path.join(scratch, "games.pgn")
        if os.path.exists(base + ".log") or (update and os.path.exists(logPath)
                                              and os.path.getsize(logPath) > 0):
            log = open(logPath, "rb").read() if os.path.exists(logPath) else b""
            ok = compare("games.pgn", base + ".log", log, update) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
