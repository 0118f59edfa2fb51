#!/usr/bin/env python3
"""Timed UCI sessions with the engine run as a process, the way an interface holds them.

Usage: uciSession.py QUON_BINARY CASE

Each CASE sends its lines with pauses between them and checks what comes back and when:
search times, answers during a search, the release of infinite and ponder searches, and the
end of the program. A transcript fed from a file cannot show these, since every line is
already waiting when the search starts. Times are generous bounds, not measurements (the
benchmark tools/uciLatency.py prints those); the cases carry the label "slow".
"""
import os
import queue
import subprocess
import sys
import tempfile
import threading
import time

# How long a line the engine must answer at once may take, and how far a timed search may run
# past its time (the stop test comes every few thousand nodes).
PROMPT = 0.1
MARGIN = 0.1
MATE_IN_ONE = "position fen k7/8/1K6/8/8/8/8/7R w - - 0 1"


class Failure(Exception):
    pass


class Session:
    def __init__(self, quon, scratch):
        self.quon = quon
        self.scratch = scratch
        env = dict(os.environ, QUON_LOCAL_ONLY="1")
        self.proc = subprocess.Popen([quon], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=scratch, env=env, bufsize=0)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()
        self.send("uci")
        self.expect("uciok", 5)

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put((time.monotonic(), raw.decode("latin-1").rstrip("\n")))
        self.lines.put((time.monotonic(), None))

    def send(self, text, end="\n"):
        self.proc.stdin.write((text + end).encode())
        self.proc.stdin.flush()
        return time.monotonic()

    def next(self, timeout):
        """(arrival time, line), or (None, None) when nothing came in time."""
        try:
            arrival, line = self.lines.get(timeout=max(timeout, 0))
        except queue.Empty:
            return None, None
        if line is None:
            self.lines.put((arrival, None))
            raise Failure("the engine ended; last lines:\n  " + "\n  ".join(self.seen[-10:]))
        self.seen.append(line)
        return arrival, line

    def expect(self, prefix, timeout, forbidden=("bestmove",)):
        """Arrival time of the first line starting with prefix; fails on a forbidden line."""
        deadline = time.monotonic() + timeout
        while True:
            arrival, line = self.next(deadline - time.monotonic())
            if line is None:
                raise Failure(f"no '{prefix}' within {timeout:.2f} s")
            if line.startswith(prefix):
                return arrival
            if any(line.startswith(word) for word in forbidden if word != prefix):
                raise Failure(f"'{line}' came while waiting for '{prefix}'")

    def quiet(self, seconds, word="bestmove"):
        """Fails when a line starting with word comes within seconds."""
        deadline = time.monotonic() + seconds
        while True:
            arrival, line = self.next(deadline - time.monotonic())
            if line is None:
                return
            if line.startswith(word):
                raise Failure(f"'{line}' came too early")

    def onlyOneBestMove(self):
        """After a bestmove: isready is answered, and no second bestmove came before it."""
        self.send("isready")
        self.expect("readyok", 2)

    def close(self):
        try:
            self.send("quit")
        except (BrokenPipeError, OSError):
            pass
        try:
            code = self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the engine did not end after quit")
        if code != 0:
            raise Failure(f"exit status {code}")
        error = self.proc.stderr.read()
        if error:
            raise Failure(f"standard error: {error[:200]!r}")


def within(start, arrival, limit, what):
    took = arrival - start
    if took > limit:
        raise Failure(f"{what} took {took * 1000:.0f} ms, more than {limit * 1000:.0f} ms")
    return took


def movetimeIsKept(s):
    s.send("position startpos moves e2e4 c7c5")
    start = s.send("go movetime 300")
    took = within(start, s.expect("bestmove", 3), 0.3 + MARGIN, "go movetime 300")
    if took < 0.25:
        raise Failure(f"go movetime 300 answered after only {took * 1000:.0f} ms")
    s.onlyOneBestMove()


# A fixed time per move is used to its end in both profiles, the stronger one's soft limit
# serving clocks only: each search answers between this share of its time and FIXED_TIME_OVER
# after it.
FIXED_TIME_SHARE = 0.95
FIXED_TIME_OVER = 0.03
FIXED_TIME_POSITION = ("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - "
                       "0 9")


def checkFixedTime(took, seconds, what):
    if not seconds * FIXED_TIME_SHARE <= took <= seconds + FIXED_TIME_OVER:
        raise Failure(f"{what} answered after {took * 1000:.0f} ms")


def fixedTimeIsSearchedToItsEnd(s):
    s.send("setoption name OwnBook value false")
    for profile in ("Default", "Strong"):
        s.send(f"setoption name Search Profile value {profile}")
        for milliseconds in (1000, 3000):
            s.send(FIXED_TIME_POSITION)
            start = s.send(f"go movetime {milliseconds}")
            took = s.expect("bestmove", milliseconds / 1000 + 5) - start
            checkFixedTime(took, milliseconds / 1000, f"{profile}: go movetime {milliseconds}")
    # The xboard dialogue's "st", in a second process.
    xboard = subprocess.Popen([s.quon], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, cwd=s.scratch,
                              env=dict(os.environ, QUON_LOCAL_ONLY="1"), text=True, bufsize=1)
    def waitFor(prefix):
        while True:
            line = xboard.stdout.readline()
            if not line:
                raise Failure(f"the xboard engine ended before '{prefix}'")
            if line.startswith(prefix):
                return time.monotonic()
    xboard.stdin.write("xboard\nprotover 2\noption OwnBook=0\noption Search Profile=Strong\n")
    for seconds in (1, 3):
        xboard.stdin.write(f"new\nforce\nsetboard {FIXED_TIME_POSITION.split(' ', 2)[2]}\n"
                           f"st {seconds}\nping {seconds}\n")
        xboard.stdin.flush()
        waitFor(f"pong {seconds}")
        xboard.stdin.write("go\n")
        xboard.stdin.flush()
        start = time.monotonic()
        checkFixedTime(waitFor("move ") - start, seconds, f"Strong: st {seconds}")
    xboard.stdin.write("quit\n")
    xboard.stdin.flush()
    xboard.wait(10)


def isreadyDuringInfiniteLeavesTheSearch(s):
    s.send("position startpos moves d2d4 d7d5")
    s.send("go infinite")
    for _ in range(3):
        time.sleep(0.3)
        within(s.send("isready"), s.expect("readyok", 2), PROMPT, "readyok during the search")
    s.quiet(0.3)
    within(s.send("stop"), s.expect("bestmove", 2), PROMPT, "bestmove after stop")
    s.onlyOneBestMove()


def lineSplitAcrossWritesDuringSearch(s):
    s.send("go infinite")
    time.sleep(0.2)
    s.send("isre", end="")
    s.quiet(0.2, "readyok")
    within(s.send("ady"), s.expect("readyok", 2), PROMPT, "readyok for a line sent in parts")
    s.send("stop")
    s.expect("bestmove", 2)
    s.onlyOneBestMove()


def ponderhitStartsTheClock(s):
    s.send("position startpos moves e2e4 e7e5")
    s.send("go ponder wtime 10000 btime 10000")
    s.quiet(0.5)
    # The allotment for 10 s at the third ply is about a tenth of a second.
    took = within(s.send("ponderhit"), s.expect("bestmove", 3), 0.5, "bestmove after ponderhit")
    s.onlyOneBestMove()
    return took


def ponderEndsOnStop(s):
    s.send("position startpos moves e2e4 e7e5")
    s.send("go ponder wtime 10000 btime 10000")
    s.quiet(0.4)
    within(s.send("stop"), s.expect("bestmove", 2), PROMPT, "bestmove after stop")
    s.onlyOneBestMove()


def finishedPonderWaitsForPonderhit(s):
    # The mate is found at once; the bestmove still waits for the interface.
    s.send(MATE_IN_ONE)
    s.send("go ponder")
    s.quiet(0.5)
    within(s.send("ponderhit"), s.expect("bestmove", 2), PROMPT, "bestmove after ponderhit")
    s.onlyOneBestMove()


def finishedInfiniteWaitsForStop(s):
    s.send("go infinite depth 2")
    s.quiet(0.5)
    within(s.send("isready"), s.expect("readyok", 2), PROMPT, "readyok while waiting")
    within(s.send("stop"), s.expect("bestmove", 2), PROMPT, "bestmove after stop")
    s.onlyOneBestMove()


def clockNeverOverrun(s):
    # A low clock: the move comes inside it, less the move overhead.
    s.send("position startpos moves e2e4 e7e5 g1f3 b8c6")
    for clock in (500, 1000):
        start = s.send(f"go wtime {clock} btime 60000 winc 0 binc 0")
        within(start, s.expect("bestmove", 3), (clock - 30) / 1000, f"go wtime {clock}")
    start = s.send("go wtime 5000 btime 5000 movestogo 1")
    within(start, s.expect("bestmove", 6), 5.0, "go wtime 5000 movestogo 1")
    s.onlyOneBestMove()


def quitEndsTheSearchAndTheProgram(s):
    s.send("go infinite")
    time.sleep(0.3)
    start = s.send("quit")
    try:
        s.proc.wait(timeout=2)
    except subprocess.TimeoutExpired:
        raise Failure("quit during the search did not end the program")
    within(start, time.monotonic(), 0.5, "quit during the search")
    if s.proc.returncode != 0:
        raise Failure(f"exit status {s.proc.returncode}")


def endOfInputEndsTheSearchAndTheProgram(s):
    s.send("go infinite")
    time.sleep(0.3)
    s.proc.stdin.close()
    s.expect("bestmove", 2)
    try:
        s.proc.wait(timeout=2)
    except subprocess.TimeoutExpired:
        raise Failure("the end of input did not end the program")
    if s.proc.returncode != 0:
        raise Failure(f"exit status {s.proc.returncode}")


CASES = {case.__name__: case for case in [
    movetimeIsKept, isreadyDuringInfiniteLeavesTheSearch, lineSplitAcrossWritesDuringSearch,
    ponderhitStartsTheClock, ponderEndsOnStop, finishedPonderWaitsForPonderhit,
    finishedInfiniteWaitsForStop, clockNeverOverrun, quitEndsTheSearchAndTheProgram,
    endOfInputEndsTheSearchAndTheProgram, fixedTimeIsSearchedToItsEnd]}
ENDS_ITSELF = {"quitEndsTheSearchAndTheProgram", "endOfInputEndsTheSearchAndTheProgram"}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__ + "\nCases: " + ", ".join(CASES))
        return 2
    quon, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        session = Session(quon, scratch)
        try:
            CASES[name](session)
            if name not in ENDS_ITSELF:
                session.close()
        except Failure as failure:
            print(f"{name} FAILED: {failure}")
            print("last lines:\n  " + "\n  ".join(session.seen[-12:]))
            session.proc.kill()
            return 1
    print(f"{name} passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
