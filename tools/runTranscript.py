#!/usr/bin/env python3
"""Run the engine on a golden transcript and compare its output with the golden files.

Usage: runTranscript.py QUON_BINARY path/to/X.in
       runTranscript.py QUON_BINARY path/to/X.dialogue

Every golden file lives under tests/transcripts/. Two kinds of input drive the engine:
  X.in        fed to standard input whole. A search then stops at once, because the next line
              is already waiting.
  X.dialogue  held line by line: each line is sent only after the engine has shown its console
              prompt ("wt> " or "bl> ") for it, so searches run to their depth and later
              commands ("hint", a second "go") see what they left behind. After the last line
              standard input is closed.
  X.xboard    sent as an interface sends it, line by line with the file's own line ends (a
              CR LF file sends CR LF), waiting where the file says:
                #wait TEXT     until the engine prints a line that begins with TEXT
                #took MIN MAX  the line of the last #wait came MIN to MAX seconds after the
                               line sent before that #wait (such files carry the label slow)
                #sleep SECONDS pause before the next line
              After the last line standard input is closed.
Beside the input:
  X.out    the expected standard output (byte for byte, after masking)
  X.args   optional: extra command-line arguments, one per line
  X.files/ optional: files copied into the scratch working directory first (ini, fen, pgn files)
  X.log    optional: the expected content of games.pgn after the run (after masking); an
           empty games.pgn left behind fails every transcript, since the log is made only for
           its first entry
The engine runs in a fresh scratch directory, so games.pgn and bench.txt never leak between tests,
with QUON_LOCAL_ONLY=1, so it finds its files there alone.
Set QUON_UPDATE_GOLDEN=1 to rewrite the golden files from the actual output instead of comparing.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

DATE = (re.compile(rb"\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                   rb"[ \d]\d \d\d:\d\d:\d\d \d{4}\b"), b"<date>")
# Output that depends on the clock or the machine, replaced before comparing.
MASKS = {
    ".in": [
        # Thinking-line and report times and speeds.
        (re.compile(rb"\b\d+ ms\b"), b"<ms> ms"),
        (re.compile(rb"\b\d+(\.\d+)? knods/s\b"), b"<rate> knods/s"),
        # Whole seconds of book work: a short run may still cross a second's boundary.
        (re.compile(rb"^(time required to [a-z ]+: )\d+ s$", re.M), rb"\1<s> s"),
        # UCI thinking lines: speed and time; the largest Hash, which follows the machine's
        # memory.
        (re.compile(rb"^(info .*) nps \d+ time \d+ ", re.M), rb"\1 nps <nps> time <ms> "),
        (re.compile(rb"^(option name Hash type spin default \d+ min \d+ max )\d+$", re.M),
         rb"\1<max>"),
        # The most threads, the machine's hardware threads.
        (re.compile(rb"^(option name Threads type spin default \d+ min 1 max )\d+$", re.M),
         rb"\1<max>"),
        # The C library's date text (game log and bench report).
        DATE,
        # The network's checksum, which every new network changes.
        (re.compile(rb"\bnetwork [0-9a-f]{8}\b"), b"network <checksum>"),
    ],
    ".dialogue": [
        # Console thinking line: depth, score, knodes, seconds, knps, line. Depth, score and node
        # count are fixed for a fixed-depth search; the clock columns are not. Without the
        # header the first line follows the prompt.
        (re.compile(rb"^((?:wt> |bl> )? ?\d+ +-?\d+\.\d\d +\d+) +\d+\.\d +\d+ ", re.M),
         rb"\1 <t> <knps> "),
        DATE,
    ],
}
# The centiseconds of xboard thinking lines and the figures of the analysis's status line
# depend on the clock; the status line's count of root moves does not.
XBOARD_THINKING = (re.compile(rb"^(\d+ -?\d+) \d+ (\d+ )", re.M), rb"\1 <cs> \2")
MASKS[".in"] += [XBOARD_THINKING, (re.compile(rb"^stat01: \d+ ", re.M), b"stat01: <cs> ")]
MASKS[".xboard"] = [
    XBOARD_THINKING,
    (re.compile(rb"^stat01: \d+ \d+ \d+ \d+ (\d+)", re.M),
     rb"stat01: <cs> <nodes> <depth> <left> \1"),
    DATE,
]
# The engine looks for its ini file and book in the scratch directory alone, never beside the
# binary (build/ holds both) nor in an installed data directory.
LOCAL_ONLY = dict(os.environ, QUON_LOCAL_ONLY="1")
# Lines carrying this marker in the golden file match any actual line.
ANY_LINE = b"<any line>"
PROMPTS = (b"wt> ", b"bl> ")
TIMEOUT = 300
PROMPT_TIMEOUT = 120


def mask(data, kind):
    for pattern, replacement in MASKS[kind]:
        data = pattern.sub(replacement, data)
    return data


def matches(expected, actual):
    expectedLines = expected.split(b"\n")
    actualLines = actual.split(b"\n")
    if len(expectedLines) != len(actualLines):
        return False
    return all(e == a or e == ANY_LINE for e, a in zip(expectedLines, actualLines))


def compare(label, goldenPath, actual, update):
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


def runWhole(command, inputPath, scratch):
    """Feeds the whole input file; returns (status, stdout, stderr), or None on a hang."""
    with open(inputPath, "rb") as stdin:
        try:
            run = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, cwd=scratch, timeout=TIMEOUT,
                                 env=LOCAL_ONLY)
        except subprocess.TimeoutExpired:
            return None
    return run.returncode, run.stdout, run.stderr


def readUntilPrompt(process, output, start):
    """Reads standard output until what came after start ends with a prompt; False at the end
    of output."""
    deadline = time.time() + PROMPT_TIMEOUT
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


def runHeld(command, inputPath, scratch):
    """Sends one line after each prompt; returns (status, stdout, stderr), or None on a hang."""
    with open(inputPath, "rb") as f:
        lines = [line.rstrip(b"\n") for line in f]
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=scratch, env=LOCAL_ONLY)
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
        rest, errors = process.communicate(timeout=PROMPT_TIMEOUT)
    except (TimeoutError, subprocess.TimeoutExpired):
        process.kill()
        process.communicate()
        return None
    output.extend(rest)
    return process.returncode, bytes(output), errors


def runInterface(command, inputPath, scratch):
    """Sends the lines of an interface's dialogue, waiting where it says; returns (status,
    stdout, stderr), or None on a hang or a failed timing check."""
    with open(inputPath, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=scratch, env=LOCAL_ONLY, bufsize=0)
    output = bytearray()
    pending = bytearray()
    sentAt = matchedAt = time.monotonic()
    timely = True

    def waitFor(wanted):
        # Whole lines only; what follows the matching line stays for the next wait.
        deadline = time.monotonic() + PROMPT_TIMEOUT
        while True:
            while b"\n" in pending:
                line, _, rest = bytes(pending).partition(b"\n")
                pending[:] = rest
                if line.startswith(wanted):
                    return time.monotonic()
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError(f"no line beginning with {wanted!r}")
            ready, _, _ = select.select([process.stdout], [], [], remaining)
            if not ready:
                continue
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                raise TimeoutError(f"the engine ended before {wanted!r}")
            output.extend(chunk)
            pending.extend(chunk)

    try:
        for raw in lines:
            line = raw.rstrip(b"\r\n")
            if line.startswith(b"#wait "):
                matchedAt = waitFor(line[len(b"#wait "):])
            elif line.startswith(b"#took "):
                low, high = (float(x) for x in line.split()[1:3])
                took = matchedAt - sentAt
                print(f"answered after {took:.3f} s (expected {low:g} to {high:g} s)")
                timely = timely and low <= took <= high
            elif line.startswith(b"#sleep "):
                time.sleep(float(line.split()[1]))
            else:
                process.stdin.write(raw if raw.endswith(b"\n") else raw + b"\n")
                process.stdin.flush()
                sentAt = time.monotonic()
        process.stdin.close()
        process.stdin = None
        rest, errors = process.communicate(timeout=PROMPT_TIMEOUT)
    except (TimeoutError, subprocess.TimeoutExpired) as problem:
        print(problem)
        process.kill()
        process.communicate()
        return None
    output.extend(rest)
    return (process.returncode if timely else UNTIMELY), bytes(output), errors


# The status runInterface reports for a dialogue whose timing checks failed.
UNTIMELY = "untimely"
RUNNERS = {".in": runWhole, ".dialogue": runHeld, ".xboard": runInterface}


def main():
    quon, inputPath = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    base, kind = os.path.splitext(inputPath)
    if kind not in MASKS:
        print(f"unknown transcript kind {kind}")
        return 1
    update = os.environ.get("QUON_UPDATE_GOLDEN") == "1"
    args = []
    if os.path.exists(base + ".args"):
        with open(base + ".args") as f:
            args = [line.rstrip("\n") for line in f if line.rstrip("\n")]
    with tempfile.TemporaryDirectory() as scratch:
        if os.path.isdir(base + ".files"):
            shutil.copytree(base + ".files", scratch, dirs_exist_ok=True)
        run = RUNNERS[kind]([quon] + args, inputPath, scratch)
        if run is None:
            print("the engine did not end")
            return 1
        status, stdout, stderr = run
        ok = True
        if status == UNTIMELY:
            print("an answer came outside its time")
            ok = False
        elif status != 0:
            print(f"exit status {status}")
            ok = False
        if stderr:
            print("standard error was not empty:")
            print(stderr.decode(errors="replace"))
            ok = False
        ok = compare("standard output", base + ".out", mask(stdout, kind), update) and ok
        logPath = os.path.join(scratch, "games.pgn")
        # The log is made only when it gets an entry.
        if os.path.exists(logPath) and os.path.getsize(logPath) == 0:
            print("an empty games.pgn was left behind")
            ok = False
        if os.path.exists(base + ".log") or (update and os.path.exists(logPath)
                                              and os.path.getsize(logPath) > 0):
            log = open(logPath, "rb").read() if os.path.exists(logPath) else b""
            ok = compare("games.pgn", base + ".log", mask(log, kind), update) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
