#!/usr/bin/env python3
"""Hold an xboard dialogue with the engine as an interface does, and compare what it printed.

Usage: runXboardDialogue.py QUON_BINARY path/to/X.dialogue

A transcript fed from a file stops every search at once, because the next line is already
waiting. Here the lines of X.dialogue are sent one by one, and the script waits where the
dialogue says so:
  #wait TEXT       until the engine prints a line that begins with TEXT (a move, a pong)
  #took MIN MAX    the line matched by the last #wait came MIN to MAX seconds after the line
                   sent before that #wait (a timed dialogue: CTest label slow)
  #sleep SECONDS   pause before the next line
Every other line is sent with the line end of the dialogue file (a CR LF file sends CR LF).
After the last line standard input is closed.

Beside X.dialogue:
  X.out    the expected standard output; the centiseconds of thinking lines and the figures of
           "stat01" lines are masked, since they depend on the clock, and a golden line
           "<any line>" matches any line
  X.files/ optional: files copied into the scratch working directory first
Set QUON_UPDATE_GOLDEN=1 to rewrite the golden file from the actual output.
"""
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

TIMEOUT = 60
THINKING = re.compile(rb"^(\d+ -?\d+) \d+ (\d+ )", re.M)
# A golden line of just this matches any line (a move that depends on the time searched).
ANY_LINE = b"<any line>"
STATUS = re.compile(rb"^stat01: \d+ \d+ \d+ \d+ (\d+)", re.M)


def mask(data):
    data = THINKING.sub(rb"\1 <cs> \2", data)
    return STATUS.sub(rb"stat01: <cs> <nodes> <depth> <left> \1", data)


def compare(goldenPath, actual, update):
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
    expectedLines, actualLines = expected.split(b"\n"), actual.split(b"\n")
    if len(expectedLines) == len(actualLines) and all(
            e == a or e == ANY_LINE for e, a in zip(expectedLines, actualLines)):
        return True
    print(f"standard output differs from {goldenPath}:")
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
        lines = f.read().splitlines(keepends=True)
    ok = True
    with tempfile.TemporaryDirectory() as scratch:
        if os.path.isdir(base + ".files"):
            shutil.copytree(base + ".files", scratch, dirs_exist_ok=True)
        env = dict(os.environ, QUON_LOCAL_ONLY="1")
        process = subprocess.Popen([quon], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=scratch, env=env, bufsize=0)
        output = bytearray()
        arrived = queue.Queue()

        def read():
            for raw in process.stdout:
                output.extend(raw)
                arrived.put((time.monotonic(), raw))
            arrived.put((time.monotonic(), None))

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        sentAt = matchedAt = time.monotonic()
        try:
            for raw in lines:
                line = raw.rstrip(b"\r\n")
                if line.startswith(b"#wait "):
                    wanted = line[len(b"#wait "):]
                    deadline = time.monotonic() + TIMEOUT
                    while True:
                        stamp, got = arrived.get(timeout=max(deadline - time.monotonic(), 0))
                        if got is None:
                            raise EOFError(f"the engine ended before '{wanted.decode()}'")
                        if got.startswith(wanted):
                            matchedAt = stamp
                            break
                elif line.startswith(b"#took "):
                    low, high = (float(x) for x in line.split()[1:3])
                    took = matchedAt - sentAt
                    print(f"answered after {took:.3f} s (expected {low} to {high} s)")
                    if not low <= took <= high:
                        ok = False
                elif line.startswith(b"#sleep "):
                    time.sleep(float(line.split()[1]))
                else:
                    process.stdin.write(raw if raw.endswith(b"\n") else raw + b"\n")
                    process.stdin.flush()
                    sentAt = time.monotonic()
            process.stdin.close()
            process.wait(timeout=TIMEOUT)
            reader.join(timeout=TIMEOUT)
        except (queue.Empty, subprocess.TimeoutExpired, EOFError) as problem:
            process.kill()
            print(f"the engine did not answer: {problem}")
            print(mask(bytes(output)).decode(errors="replace")[-2000:])
            return 1
        errors = process.stderr.read()
        if process.returncode != 0:
            print(f"exit status {process.returncode}")
            ok = False
        if errors:
            print("standard error was not empty:")
            print(errors.decode(errors="replace"))
            ok = False
        ok = compare(base + ".out", bytes(output), update) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
