#!/usr/bin/env python3
"""Prints what a large transposition table costs and when (a benchmark, not a test).

Usage: tools/tableBench.py [QUON_BINARY [SIZES_MB]]

For a table of 123 MB, 1 GB and 4 GB: the time from "go movetime 200" to "bestmove" of the
first four searches of a fresh process, and of the four after a "ucinewgame". Then, for
123 MB, 1 GB, 4 GB and 8 GB, the time a fresh process takes to answer "readyok" after sizing
the table ("setoption name Hash") and after clearing it ("Clear Hash", "ucinewgame"). SIZES_MB
(comma-separated) replaces the sizing list; sizes beyond what the engine offers are skipped.
"""
import os
import subprocess
import sys
import tempfile
import time

MOVE_TIME = 200
SEARCH_SIZES_MB = [123, 1024, 4096]
SIZING_SIZES_MB = [123, 1024, 4096, 8192]
# A memory size "m=" keeps this many MB beside the main table (MEMORY_RESERVE).
MEMORY_RESERVE = 5
# Four positions of one opening, as a game would bring them.
GAME = ["e2e4", "e7e5", "g1f3", "b8c6", "f1b5"]


class Quon:
    def __init__(self, binary, scratch, arguments):
        env = dict(os.environ, QUON_LOCAL_ONLY="1")
        self.proc = subprocess.Popen([binary] + arguments, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     cwd=scratch, env=env, text=True, bufsize=1)
        self.send("uci")
        self.largest = 0
        for line in self.lines("uciok"):
            if line.startswith("option name Hash "):
                self.largest = int(line.split()[-1])
        self.send("setoption name OwnBook value false")
        self.ready()

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def lines(self, last):
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise SystemExit("the engine ended")
            yield line.rstrip("\n")
            if line.startswith(last):
                return

    def answer(self, prefix):
        """Seconds until a line starting with prefix arrives."""
        start = time.perf_counter()
        for _ in self.lines(prefix):
            pass
        return time.perf_counter() - start

    def ready(self):
        self.send("isready")
        return self.answer("readyok")

    def search(self, plies):
        self.send("position startpos moves " + " ".join(GAME[:plies]))
        self.send(f"go movetime {MOVE_TIME}")
        return self.answer("bestmove")

    def close(self):
        self.send("quit")
        self.proc.wait()


def milliseconds(seconds):
    return f"{seconds * 1000:6.0f}"


def searchTimes(binary, scratch, megabytes):
    quon = Quon(binary, scratch, [f"m={megabytes + MEMORY_RESERVE}"])
    fresh = [quon.search(plies) for plies in range(1, 5)]
    quon.send("ucinewgame")
    quon.ready()
    renewed = [quon.search(plies) for plies in range(1, 5)]
    quon.close()
    return fresh, renewed


def sizingTimes(binary, scratch, megabytes):
    # The process starts with a small table, so that the request is a real resize.
    quon = Quon(binary, scratch, ["m=16"])
    if megabytes > quon.largest:
        quon.close()
        return None
    quon.send(f"setoption name Hash value {megabytes}")
    sizing = quon.ready()
    quon.send("setoption name Clear Hash")
    clearing = quon.ready()
    quon.send("ucinewgame")
    newGame = quon.ready()
    quon.close()
    return sizing, clearing, newGame


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(here, "..", "build", "quon"))
    sizes = SIZING_SIZES_MB
    if len(sys.argv) > 2:
        sizes = [int(size) for size in sys.argv[2].split(",")]
    with tempfile.TemporaryDirectory() as scratch:
        print(f"go movetime {MOVE_TIME} to bestmove, ms (searches 1-4 of a fresh process | "
              "1-4 after ucinewgame)")
        worst = 0.0
        for megabytes in [size for size in SEARCH_SIZES_MB if size in sizes or len(sys.argv) <= 2]:
            fresh, renewed = searchTimes(binary, scratch, megabytes)
            worst = max([worst] + fresh + renewed)
            print(f"{megabytes:5d} MB  " + " ".join(milliseconds(t) for t in fresh) + "  |" +
                  " ".join(milliseconds(t) for t in renewed))
        print(f"slowest search: {worst * 1000:.0f} ms ({worst * 1000 - MOVE_TIME:+.0f} ms over)")
        print("table cost to readyok, ms (sizing | Clear Hash | ucinewgame)")
        for megabytes in sizes:
            times = sizingTimes(binary, scratch, megabytes)
            if times is None:
                print(f"{megabytes:5d} MB  beyond the engine's largest table")
                continue
            print(f"{megabytes:5d} MB  " + " |".join(milliseconds(t) for t in times))


if __name__ == "__main__":
    main()
