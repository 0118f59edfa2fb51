#!/usr/bin/env python3
"""The engine's threads as users meet them: the bench command, the settings and their bad
values, and searches with helper threads that are stopped, asked, ended and timed.

Usage: threadsProcess.py QUON CASE [SIGNATURE STRONG_SIGNATURE]

CASE is bench (needs the two signature files), settings, quitDuringSearch, stopAndIsready or
moreNodes; the last two time the engine (slow).
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from engineProcess import Engine  # noqa: E402

HARDWARE = os.cpu_count() or 1
ENV = dict(os.environ, QUON_LOCAL_ONLY="1")
LAST_LINE = re.compile(r"^(\d+) nodes (\d+) nps$")
# Bounds of the answers during a search, as for one thread, with room for a loaded machine.
ANSWER_SECONDS = 2.0


def fail(message, engine=None):
    print("FAILED: " + message)
    if engine is not None:
        print(engine.tail())
    sys.exit(1)


def finish(engine, goodbye=("quit",)):
    """Ends the engine; a sanitizer's report makes its exit status non-zero."""
    status = engine.close(goodbye)
    if status != 0:
        fail(f"exit status {status}; see {engine.stderrPath}: "
             + open(engine.stderrPath, errors="replace").read()[-2000:], engine)


def bench(quon, args):
    run = subprocess.run([quon, "bench"] + args, stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, timeout=600, env=ENV)
    lines = run.stdout.splitlines()
    return run.returncode, lines[-1] if lines else ""


def caseBench(quon, signaturePath, strongPath):
    for args, path in (([], signaturePath), (["0", "1", "Strong"], strongPath)):
        status, last = bench(quon, args)
        match = LAST_LINE.match(last)
        expected = open(path).read().split()[0]
        if status != 0 or not match or match.group(1) != expected:
            fail(f"quon bench {' '.join(args)}: {last!r}, expected {expected} nodes")
    status, last = bench(quon, ["2", "2"])
    if status != 0 or not LAST_LINE.match(last):
        fail(f"quon bench 2 2: {last!r}")
    for args in (["x"], ["65"], ["-1"], ["3", "0"], ["3", str(HARDWARE + 1)], ["3", "1", "Weak"],
                 ["3", "1", "Default", "more"]):
        status, last = bench(quon, args)
        if status != 1 or not last.startswith("usage: quon bench"):
            fail(f"quon bench {' '.join(args)} should be refused: {status} {last!r}")


def startUci(directory, threads=None):
    engine = Engine("quon", [QUON], directory, env=ENV)
    engine.send("uci")
    if engine.waitFor(lambda l: l == "uciok", 30) is None:
        fail("no uciok", engine)
    if threads is not None:
        engine.send(f"setoption name Threads value {threads}")
    return engine


def answerAfter(engine, prompt, expected, seconds):
    """Sends prompt; the time until a line starting with expected arrives (fails beyond)."""
    sent = time.monotonic()
    engine.send(prompt)
    if engine.waitFor(lambda l: l.startswith(expected), seconds) is None:
        fail(f"no {expected} within {seconds} s of {prompt}", engine)
    return time.monotonic() - sent


def isLegal(engine, fen, move):
    engine.send(f"position fen {fen} moves {move}")
    engine.send("isready")
    line = engine.waitFor(lambda l: l == "readyok" or "illegal" in l, 30)
    return line == "readyok"


# The bad values of the three ways to set the threads, each answered by one line (None: taken
# without a word); afterwards a search still answers.
UCI_CASES = [("0", True), ("-2", True), ("four", True), (str(HARDWARE + 1), True), ("2", False)]
CORES_CASES = [
    (" 0", "Error (bad value): cores 0"),
    (" -1", "Error (bad value): cores -1"),
    (" abc", "Error (bad value): cores abc"),
    (" 4 5", "Error (bad value): cores 4 5"),
    ("", "Error (bad value): cores"),
    (f" {HARDWARE + 7}", f"Warning: cores {HARDWARE + 7}: using the {HARDWARE} hardware threads"),
    (" 2", None),
]
INI_CASES = [
    ("threads 0", "Error (bad value): threads 0"),
    ("threads many", "Error (bad value): threads many"),
    (f"threads {HARDWARE + 3}",
     f"Warning: threads {HARDWARE + 3}: using the {HARDWARE} hardware threads"),
    ("threads 2", None),
]


def caseSettings(directory):
    engine = startUci(directory)
    for value, refused in UCI_CASES:
        engine.send(f"setoption name Threads value {value}")
        engine.send("isready")
        lines = []
        while (line := engine.readLine(30)) not in ("readyok", None):
            lines.append(line)
        wanted = [f"info string bad value for Threads: {value}"] if refused else []
        if lines != wanted:
            fail(f"Threads {value}: {lines}", engine)
    engine.send("position startpos")
    engine.send("go depth 6")
    best = engine.waitFor(lambda l: l.startswith("bestmove"), 60)
    if best is None or not isLegal(engine, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                   best.split()[1]):
        fail(f"search after the settings: {best}", engine)
    finish(engine)

    engine = Engine("quon", [QUON], directory, env=ENV)
    engine.send("xboard")
    engine.send("protover 2")
    if engine.waitFor(lambda l: "smp=1" in l, 30) is None:
        fail("no smp=1 feature", engine)
    for argument, answer in CORES_CASES:
        engine.send("cores" + argument)
        engine.send("ping 1")
        lines = []
        while (line := engine.readLine(30)) not in ("pong 1", None):
            if not line.startswith("feature"):
                lines.append(line)
        if lines != ([answer] if answer else []):
            fail(f"cores{argument}: {lines}", engine)
    engine.send("new")
    engine.send("sd 5")
    engine.send("go")
    if engine.waitFor(lambda l: l.startswith("move "), 60) is None:
        fail("no move after the cores cases", engine)
    finish(engine)

    for text, answer in INI_CASES:
        ini = os.path.join(directory, "threads.ini")
        with open(ini, "w") as f:
            f.write(text + "\n")
        run = subprocess.run([QUON, "i=threads.ini"], input="quit\n", capture_output=True,
                             text=True, cwd=directory, timeout=60, env=ENV)
        said = [l for l in run.stdout.splitlines() if "threads" in l and "ini" not in l]
        if run.returncode != 0:
            fail(f"ini {text!r}: exit status {run.returncode}: {run.stderr[-2000:]}")
        if said != ([answer] if answer else []):
            fail(f"ini {text!r}: {said}")


def caseQuitDuringSearch(directory):
    # Each way to end the program during a four-thread search: the best move is still printed,
    # the process ends at once (no helper left to wait for), and its output is complete.
    for ending in ("quit", "end of input"):
        engine = startUci(directory, 4)
        engine.send("position startpos")
        engine.send("go infinite")
        time.sleep(0.5)
        if ending == "quit":
            engine.send("quit")
        else:
            engine.proc.stdin.close()
        try:
            engine.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail(f"{ending} during a search: the process did not end", engine)
        rest = []
        while (line := engine.lines.get()[1]) is not None:
            rest.append(line)
        if not any(l.startswith("bestmove") for l in rest):
            fail(f"{ending}: no bestmove: {rest[-3:]}", engine)
        if engine.proc.returncode != 0:
            fail(f"{ending}: exit status {engine.proc.returncode}", engine)
    # xboard analysis with four threads left by "exit" and then "quit".
    engine = Engine("quon", [QUON], directory, env=ENV)
    for line in ("xboard", "protover 2", "cores 4", "post", "analyze"):
        engine.send(line)
    time.sleep(0.5)
    engine.send("exit")
    engine.send("quit")
    try:
        engine.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail("exit and quit during analysis: the process did not end", engine)
    if engine.proc.returncode != 0:
        fail(f"exit during analysis: exit status {engine.proc.returncode}", engine)


def caseStopAndIsready(directory):
    engine = startUci(directory, 4)
    engine.send("position startpos moves e2e4 e7e5")
    engine.send("go infinite")
    time.sleep(1.0)
    answerAfter(engine, "isready", "readyok", ANSWER_SECONDS)
    answerAfter(engine, "stop", "bestmove", ANSWER_SECONDS)
    engine.send("go ponder wtime 60000 btime 60000")
    time.sleep(1.0)
    answerAfter(engine, "isready", "readyok", ANSWER_SECONDS)
    # After ponderhit the search has the clock's allotment: a second or two, not a minute.
    answerAfter(engine, "ponderhit", "bestmove", 20)
    # 1 -> 4 -> 1 between searches: each search answers with a legal move.
    for threads in (1, 4, 1):
        engine.send(f"setoption name Threads value {threads}")
        engine.send("position startpos")
        engine.send("go movetime 300")
        best = engine.waitFor(lambda l: l.startswith("bestmove"), 10)
        if best is None or not isLegal(
                engine, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                best.split()[1]):
            fail(f"Threads {threads}: {best}", engine)
    finish(engine)


def nodesInASecond(directory, threads):
    """Nodes the xboard analysis of a middle-game position reports after about a second."""
    engine = Engine("quon", [QUON], directory, env=ENV)
    for line in ("xboard", "protover 2", f"cores {threads}", "new", "force",
                 "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
                 "analyze"):
        engine.send(line)
    time.sleep(1.5)
    engine.send(".")
    status = engine.waitFor(lambda l: l.startswith("stat01:"), 10)
    finish(engine, ("exit", "quit"))
    if status is None:
        fail("no status line", engine)
    centiseconds, nodes = (int(x) for x in status.split()[1:3])
    return nodes * 100 / max(centiseconds, 1)


def caseMoreNodes(directory):
    one = nodesInASecond(directory, 1)
    two = nodesInASecond(directory, 2)
    print(f"nodes per second: 1 thread {one:.0f}, 2 threads {two:.0f}")
    if two <= one:
        fail("two threads searched no more nodes than one in the same time")


def main():
    global QUON
    QUON = os.path.abspath(sys.argv[1])
    case = sys.argv[2]
    with tempfile.TemporaryDirectory() as directory:
        if case == "bench":
            caseBench(QUON, sys.argv[3], sys.argv[4])
        elif case == "settings":
            caseSettings(directory)
        elif case == "quitDuringSearch":
            caseQuitDuringSearch(directory)
        elif case == "stopAndIsready":
            caseStopAndIsready(directory)
        elif case == "moreNodes":
            caseMoreNodes(directory)
        else:
            fail("unknown case " + case)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
