#!/usr/bin/env python3
"""Speed of the multi-threaded search: time to a fixed depth over the signature positions.

Usage: tools/threadsBench.py [--quon build/quon] [--depth 9] [--threads 1,2,4,8] [--rounds 1]
                             [--profile Default]

Each run is `quon bench DEPTH THREADS PROFILE`: every signature position searched to DEPTH
from empty tables. The figures per thread count are the median over the rounds of the total
time to depth, its speed-up against the first count (time ratio), the nodes, the nodes per
second and the nodes per second per thread. With more than one thread the search is not
deterministic, so nodes and times vary from run to run.
"""
import argparse
import os
import re
import statistics
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POSITION_LINE = re.compile(r"^position \d+ depth \d+ nodes (\d+) time (\d+) ms$")


def runBench(quon, depth, threads, profile):
    output = subprocess.run([quon, "bench", str(depth), str(threads), profile], check=True,
                            stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
    nodes = milliseconds = 0
    for line in output.splitlines():
        match = POSITION_LINE.match(line)
        if match:
            nodes += int(match.group(1))
            milliseconds += int(match.group(2))
    return nodes, milliseconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quon", default=os.path.join(ROOT, "build", "quon"))
    parser.add_argument("--depth", type=int, default=9)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--profile", default="Default")
    args = parser.parse_args()
    counts = [int(x) for x in args.threads.split(",")]
    results = {}
    for _ in range(args.rounds):
        for threads in counts:
            results.setdefault(threads, []).append(
                runBench(args.quon, args.depth, threads, args.profile))
    print(f"depth {args.depth}, profile {args.profile}, {args.rounds} round(s), "
          f"{os.cpu_count()} hardware threads")
    print(f"{'threads':>7} {'time s':>8} {'speed-up':>8} {'nodes':>12} {'knps':>8} "
          f"{'knps/thread':>11} {'nps ratio':>9}")
    baseTime = baseRate = None
    for threads in counts:
        nodes = statistics.median(n for n, _ in results[threads])
        milliseconds = statistics.median(t for _, t in results[threads])
        rate = nodes / max(milliseconds, 1)
        baseTime = baseTime or milliseconds
        baseRate = baseRate or rate
        print(f"{threads:>7} {milliseconds / 1000:>8.2f} {baseTime / max(milliseconds, 1):>8.2f} "
              f"{nodes:>12.0f} {rate:>8.0f} {rate / threads:>11.0f} {rate / baseRate:>9.2f}")


if __name__ == "__main__":
    main()
