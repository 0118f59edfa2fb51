#!/usr/bin/env python3
"""Search speed of two builds of quon-tool, and perft against Debian's stockfish.

Usage: tools/speedBench.py [--rounds N] [--positions FILE] [--no-perft] [--quick] A [B]

A and B are each a quon-tool executable or a git commit (built in a temporary worktree, in
Release, target quon-tool only). B defaults to build/quon-tool. Every round runs the same
fixed-depth searches (`quon-tool search DEPTH FEN`, a fresh process each, as a started engine
searches) with A and with B in turn, the order alternating from round to round, and measures
each process's CPU time (user + system, from the kernel's accounting) and wall time. The
figures are the nodes of each build (which must agree), the median over the rounds of each
build's speed in nodes per CPU second and per wall second, and the ratios B/A. Then
tools/perftBench.sh runs perft with B and stockfish on the same positions.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_POSITIONS = os.path.join(ROOT, "tests", "search", "signaturePositions.txt")


def readPositions(path):
    positions = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                depth, fen = line.split(" ", 1)
                positions.append((depth, fen))
    return positions


def buildCommit(commit, workDir):
    """Builds quon-tool of a commit in a worktree under workDir; returns its path."""
    tree = os.path.join(workDir, "tree-" + commit.replace("/", "_"))
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, commit], check=True,
                   stdout=subprocess.DEVNULL)
    build = os.path.join(tree, "build")
    subprocess.run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DQUON_TESTS=OFF", "-DQUON_BENCHMARKS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j4", "--target", "quon-tool"], check=True,
                   stdout=subprocess.DEVNULL)
    return tree, os.path.join(build, "quon-tool")


def resolve(target, workDir, trees):
    if os.path.isfile(target) and os.access(target, os.X_OK):
        return os.path.abspath(target)
    print(f"building {target} ...", flush=True)
    tree, tool = buildCommit(target, workDir)
    trees.append(tree)
    return tool


def searchOnce(tool, depth, fen):
    """One search in a fresh process: (nodes, cpu seconds, wall seconds)."""
    env = dict(os.environ, QUON_LOCAL_ONLY="1")
    start = time.monotonic()
    process = subprocess.Popen([tool, "search", depth] + fen.split(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    output = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    process.stdout.close()
    nodes = [l for l in output.splitlines() if l.startswith("nodes ")]
    if status != 0 or len(nodes) != 1:
        sys.exit(f"search failed: {tool} search {depth} {fen}")
    return int(nodes[0].split()[1]), usage.ru_utime + usage.ru_stime, wall


def runRound(tool, positions):
    nodes = cpu = wall = 0
    for depth, fen in positions:
        n, c, w = searchOnce(tool, depth, fen)
        nodes += n
        cpu += c
        wall += w
    return nodes, cpu, wall


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("a", help="quon-tool executable or git commit (the reference)")
    parser.add_argument("b", nargs="?", default=os.path.join(ROOT, "build", "quon-tool"),
                        help="quon-tool executable or git commit (default build/quon-tool)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--positions", default=DEFAULT_POSITIONS)
    parser.add_argument("--no-perft", action="store_true", help="skip perft against stockfish")
    parser.add_argument("--quick", action="store_true", help="perft one ply shallower")
    args = parser.parse_args()

    positions = readPositions(args.positions)
    workDir = tempfile.mkdtemp(prefix="quonSpeedBench")
    trees = []
    try:
        tools = {"A": resolve(args.a, workDir, trees), "B": resolve(args.b, workDir, trees)}
        print(f"A = {tools['A']}\nB = {tools['B']}")
        print(f"{len(positions)} searches per build and round, {args.rounds} rounds")
        rates = {"A": {"cpu": [], "wall": []}, "B": {"cpu": [], "wall": []}}
        counted = {}
        print(f"{'round':>5} {'build':>5} {'nodes':>10} {'cpu s':>8} {'wall s':>8} "
              f"{'knps cpu':>9} {'knps wall':>9}")
        for r in range(args.rounds):
            order = ("A", "B") if r % 2 == 0 else ("B", "A")
            for name in order:
                nodes, cpu, wall = runRound(tools[name], positions)
                counted.setdefault(name, nodes)
                if nodes != counted[name]:
                    sys.exit(f"build {name} searched {nodes} nodes, earlier {counted[name]}")
                rates[name]["cpu"].append(nodes / cpu / 1000)
                rates[name]["wall"].append(nodes / wall / 1000)
                print(f"{r + 1:>5} {name:>5} {nodes:>10} {cpu:>8.3f} {wall:>8.3f} "
                      f"{nodes / cpu / 1000:>9.0f} {nodes / wall / 1000:>9.0f}", flush=True)
        same = counted["A"] == counted["B"]
        print(f"nodes: A {counted['A']}, B {counted['B']}" +
              ("" if same else "  NODE COUNTS DIFFER"))
        for kind in ("cpu", "wall"):
            a = statistics.median(rates["A"][kind])
            b = statistics.median(rates["B"][kind])
            print(f"median knps by {kind:<4}: A {a:.0f}, B {b:.0f}, ratio B/A {b / a:.3f}")
        status = 0 if same else 1
        if not args.no_perft:
            print("perft of B against stockfish:", flush=True)
            command = [os.path.join(ROOT, "tools", "perftBench.sh")]
            if args.quick:
                command.append("--quick")
            perft = subprocess.run(command, env=dict(os.environ, QUON_TOOL=tools["B"]))
            status = status or perft.returncode
        return status
    finally:
        for tree in trees:
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", tree],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(workDir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
