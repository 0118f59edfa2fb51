#!/usr/bin/env python3
"""Prints how fast the UCI dialogue answers during a search (a benchmark, not a test).

Usage: tools/uciLatency.py [QUON_BINARY [ROUNDS]]

For each of ROUNDS rounds (default 100) the engine searches with "go infinite" from a
middlegame position; after a pause "isready" is sent and the time to "readyok" measured, and
then "stop" and the time to "bestmove". Prints the median and the largest of each.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

POSITION = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9"


def waitFor(proc, prefix):
    while True:
        line = proc.stdout.readline()
        if not line:
            raise SystemExit("the engine ended")
        if line.startswith(prefix):
            return time.perf_counter()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    quon = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(here, "..", "build", "quon")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    ready, stop = [], []
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, QUON_LOCAL_ONLY="1")
        proc = subprocess.Popen([quon], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, cwd=scratch, env=env, text=True,
                                bufsize=1)

        def send(text):
            proc.stdin.write(text + "\n")
            proc.stdin.flush()
            return time.perf_counter()

        send("uci")
        waitFor(proc, "uciok")
        for _ in range(rounds):
            send(POSITION)
            send("go infinite")
            time.sleep(0.05)
            start = send("isready")
            ready.append(waitFor(proc, "readyok") - start)
            time.sleep(0.02)
            start = send("stop")
            stop.append(waitFor(proc, "bestmove") - start)
        send("quit")
        proc.wait(timeout=5)
    for name, values in (("isready -> readyok during a search", ready),
                         ("stop -> bestmove", stop)):
        print(f"{name}: median {statistics.median(values) * 1000:.2f} ms, "
              f"largest {max(values) * 1000:.2f} ms ({len(values)} rounds)")


if __name__ == "__main__":
    main()
