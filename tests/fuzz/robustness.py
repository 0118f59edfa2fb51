#!/usr/bin/env python3
"""Runs quon on hostile or extreme input and checks that it ends normally and says nothing on
standard error (where a sanitizer build reports its faults).

Usage: robustness.py QUON_BINARY CASE
Cases:
  longForceGame     1000 plies of knight shuffling in xboard force mode, then "go"
  deepCheckSearch   a search to depth 64 in a position full of checks
  largeHashSize     "hashsize 512"
  smallMemory       the argument m=1
  hugeMemory        the argument m=100000 (the table is cut to the memory limit)
  randomLines       10,000 lines of random bytes on standard input
The engine runs in a fresh scratch directory.
"""
import os
import random
import subprocess
import sys
import tempfile
import threading

TIMEOUT = 600
# Cases whose last line starts a search: their input stays open until it has answered.
HELD_CASES = ("longForceGame", "deepCheckSearch")

def squareName(square):
    return "abcdefgh"[square % 8] + str(square // 8 + 1)


def shufflingGame(plies):
    """Kings wander in their own two ranks and the white pawns step up now and then, before the
    fifty-move count runs out and before any position could come back a third time."""
    generator = random.Random(1000)
    kings = [4, 60]                      # e1 and e8
    regions = [range(0, 16), range(48, 64)]
    pawnRanks = [2] * 8                  # the white pawns stand on the third rank
    moves = []
    seen = {}
    reversible = 0
    while len(moves) < plies:
        side = len(moves) % 2
        here = kings[side]
        steps = [to for to in regions[side]
                 if to != here and abs(to % 8 - here % 8) <= 1 and abs(to // 8 - here // 8) <= 1]
        def visits(to):
            after = list(kings)
            after[side] = to
            return seen.get((tuple(after), tuple(pawnRanks), side ^ 1), 0)
        fresh = [to for to in steps if visits(to) == 0]
        pushable = [f for f in range(8) if pawnRanks[f] < 4]
        if side == 0 and pushable and (reversible >= 90 or not fresh):
            f = generator.choice(pushable)
            moves.append(squareName(8 * pawnRanks[f] + f) + squareName(8 * pawnRanks[f] + 8 + f))
            pawnRanks[f] += 1
            reversible = 0
            seen = {}
        else:
            to = generator.choice(fresh or steps)
            moves.append(squareName(here) + squareName(to))
            kings[side] = to
            reversible += 1
        key = (tuple(kings), tuple(pawnRanks), (side ^ 1))
        seen[key] = seen.get(key, 0) + 1
    return moves


def longForceGame():
    lines = ["xboard", "protover 2", "new", "force", "setboard 4k3/8/8/8/8/PPPPPPPP/8/4K3 w - - 0 1"]
    lines += shufflingGame(1000)
    lines += ["sd 3", "st 1", "go"]
    return "\n".join(lines) + "\n", [], b"move "


def deepCheckSearch():
    # Two queens and bare kings: nearly every line is a string of checks, each one extended, so
    # the nodes reach far past the killer rows long before the depth limit.
    lines = ["xboard", "protover 2", "new", "force", "setboard 7k/8/8/8/3q4/8/8/K6Q w - - 0 1",
             "sd 64", "time 40000", "otim 40000", "post", "go"]
    return "\n".join(lines) + "\n", [], b"move "


def largeHashSize():
    return "hashsize 512\nd\n", [], b"hashtable resized to 512 MB"


def smallMemory():
    return "d\n", ["m=1"], b"Hash table size = "


def hugeMemory():
    return "d\n", ["m=100000"], b"Hash table size = "


def randomLines():
    generator = random.Random(20261222)
    alphabet = bytes(b for b in range(256) if b != 10)
    out = bytearray()
    for _ in range(10000):
        length = generator.randrange(0, 300)
        out += bytes(generator.choice(alphabet) for _ in range(length)) + b"\n"
    return bytes(out), [], b"wt> "


CASES = {
    "longForceGame": longForceGame,
    "deepCheckSearch": deepCheckSearch,
    "largeHashSize": largeHashSize,
    "smallMemory": smallMemory,
    "hugeMemory": hugeMemory,
    "randomLines": randomLines,
}


def runHeld(binary, arguments, data, scratch, environment, held):
    """Sends data and keeps standard input open until held appears in the output (a search
    stops when it finds its input ended, as it does when a line is waiting), then closes it."""
    process = subprocess.Popen([binary] + arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd=scratch, env=environment)
    lines = []
    errors = []
    seen = threading.Event()

    def readOutput():
        for line in process.stdout:
            lines.append(line)
            if held is not None and held in line:
                seen.set()
        seen.set()

    readers = [threading.Thread(target=readOutput),
               threading.Thread(target=lambda: errors.append(process.stderr.read()))]
    for reader in readers:
        reader.start()
    process.stdin.write(data)
    process.stdin.flush()
    if held is not None:
        seen.wait(TIMEOUT)
    process.stdin.close()
    try:
        process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    for reader in readers:
        reader.join()
    return process.returncode, b"".join(lines), b"".join(errors)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])
    text, arguments, expected = CASES[sys.argv[2]]()
    held = expected if sys.argv[2] in HELD_CASES else None
    data = text if isinstance(text, bytes) else text.encode()
    # The files the engine may read lie in the scratch directory alone.
    environment = dict(os.environ, QUON_LOCAL_ONLY="1")
    # A table larger than the machine can give must come back as a failed allocation, which
    # the engine answers by halving, rather than as a sanitizer abort.
    environment["ASAN_OPTIONS"] = "allocator_may_return_null=1:" + environment.get("ASAN_OPTIONS", "")
    with tempfile.TemporaryDirectory() as scratch:
        returncode, stdout, stderr = runHeld(binary, arguments, data, scratch, environment,
                                             held)
    failed = False
    if returncode != 0:
        print(f"exit status {returncode}")
        failed = True
    if stderr:
        print("standard error:")
        print(stderr.decode(errors="replace")[-4000:])
        failed = True
    for word in (b"Error", b"Illegal", b"1-0", b"0-1", b"1/2-1/2"):
        if word in stdout and sys.argv[2] == "longForceGame":
            print(f"{word!r} in the output of a game that should run on")
            failed = True
    if expected not in stdout:
        print(f"missing {expected!r} in the output")
        failed = True
    if not stdout.endswith(b"quit\n"):
        print("the input loop did not end at the end of input")
        failed = True
    if failed:
        print(stdout.decode(errors="replace")[-2000:])
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
