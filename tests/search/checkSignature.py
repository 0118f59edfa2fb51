#!/usr/bin/env python3
"""Run the fixed-depth searches of the signature positions and compare their node total.

Usage: checkSignature.py QUON_TOOL POSITIONS SIGNATURE_FILE [SEARCH_OPTION ...]

Each line of POSITIONS is a depth and a FEN (lines starting with # are skipped). Every search
is `quon-tool search DEPTH FEN SEARCH_OPTION...` (such as --profile Strong), a fresh engine
each time; the node counts are fully determined by the search, so their total must equal the
number in SIGNATURE_FILE. With QUON_UPDATE_GOLDEN=1 the file is rewritten with the total
instead.
"""
import os
import subprocess
import sys


def main():
    tool, positionsPath, signaturePath = sys.argv[1:4]
    searchOptions = sys.argv[4:]
    total = 0
    with open(positionsPath) as positions:
        for line in positions:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            depth, fen = line.split(" ", 1)
            run = subprocess.run([tool, "search", depth] + fen.split() + searchOptions, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
            output = run.stdout.decode()
            nodes = [l for l in output.splitlines() if l.startswith("nodes ")]
            best = [l for l in output.splitlines() if l.startswith("bestmove ")]
            if run.returncode != 0 or len(nodes) != 1 or len(best) != 1:
                print(f"search failed for {fen}:\n{output}{run.stderr.decode()}")
                return 1
            count = int(nodes[0].split()[1])
            print(f"{count:>10}  {best[0]:<16} depth {depth}  {fen}")
            total += count
    print(f"total {total}")
    if os.environ.get("QUON_UPDATE_GOLDEN") == "1":
        with open(signaturePath, "w") as f:
            f.write(f"{total}\n")
        return 0
    with open(signaturePath) as f:
        expected = int(f.read().split()[0])
    if expected != total:
        print(f"signature {total} differs from {expected} in {signaturePath}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
