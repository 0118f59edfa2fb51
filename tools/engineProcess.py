"""Chess engines as child processes spoken to line by line, and Debian's stockfish as the
referee of legal moves; shared by the match runner and the match tests."""

import os
import queue
import re
import shutil
import subprocess
import threading
import time

# Debian puts its chess engines in /usr/games.
SEARCH_PATH = os.environ.get("PATH", "") + ":/usr/games"
# A line of stockfish's "go perft 1": one legal move and its count.
PERFT_LINE = re.compile(r"^([a-h][1-8][a-h][1-8][qrbn]?): \d+$")


class Failure(Exception):
    """A run that cannot go on, such as a referee that stalls."""


class EngineGone(Exception):
    pass


def findProgram(name):
    return shutil.which(name, path=SEARCH_PATH)


class Engine:
    """A child process spoken to line by line; a reader thread queues what it prints."""

    def __init__(self, name, argv, cwd, env=None):
        self.name = name
        self.stderrPath = os.path.join(cwd, name + ".stderr")
        self.stderr = open(self.stderrPath, "wb")
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.stderr, cwd=cwd, env=env, bufsize=0)
        self.lines = queue.Queue()
        self.arrival = time.monotonic()
        self.transcript = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        # Each line carries the moment it arrived, so that the clocks do not count the time
        # the script itself takes to get to it.
        for raw in self.proc.stdout:
            self.lines.put((time.monotonic(), raw.decode("latin-1").rstrip("\r\n")))
        self.lines.put((time.monotonic(), None))

    def send(self, text):
        self.transcript.append("> " + text)
        try:
            self.proc.stdin.write((text + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise EngineGone(f"{self.name} closed its input")

    def readLine(self, timeout):
        """The next line, or None when nothing came in time; EngineGone at end of output."""
        try:
            self.arrival, line = self.lines.get(timeout=max(timeout, 0))
        except queue.Empty:
            return None
        if line is None:
            self.lines.put((self.arrival, None))
            raise EngineGone(f"{self.name} ended (exit status {self.proc.poll()})")
        self.transcript.append("< " + line)
        return line

    def waitFor(self, predicate, timeout):
        deadline = time.monotonic() + timeout
        while True:
            line = self.readLine(deadline - time.monotonic())
            if line is None or predicate(line):
                return line

    def close(self, goodbye=("quit",)):
        """Sends the goodbye lines, waits for the end (killing after 5 s); the exit status."""
        try:
            for text in goodbye:
                self.send(text)
        except EngineGone:
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()
        return self.proc.returncode

    def tail(self, count=40):
        return "\n".join(self.transcript[-count:])


class Referee:
    """Stockfish in UCI, asked only for the legal moves, the check state and the FEN."""

    def __init__(self, path, cwd):
        self.engine = Engine("stockfish", [path], cwd)
        self.engine.send("uci")
        if self.engine.waitFor(lambda line: line == "uciok", 10) is None:
            raise Failure("the referee did not start")

    def examine(self, moves, startFen=None):
        """(legal moves, in check, FEN) of the position after moves from startFen (or the
        initial position)."""
        text = f"position fen {startFen}" if startFen else "position startpos"
        if moves:
            text += " moves " + " ".join(moves)
        self.engine.send(text)
        self.engine.send("go perft 1")
        legal = set()
        while True:
            line = self.engine.readLine(20)
            if line is None:
                raise Failure("the referee stalled")
            match = PERFT_LINE.match(line)
            if match:
                legal.add(match.group(1))
            if line.startswith("Nodes searched"):
                break
        # "d" is answered at once, so it is sent only after the count has ended.
        self.engine.send("d")
        fen = None
        while True:
            line = self.engine.readLine(20)
            if line is None:
                raise Failure("the referee stalled")
            if line.startswith("Fen: "):
                fen = line[5:].strip()
            if line.startswith("Checkers:"):
                return legal, line[len("Checkers:"):].strip() != "", fen

    def close(self):
        self.engine.close()


def pieceCounts(fen):
    placement = fen.split()[0]
    return {letter: placement.count(letter) for letter in "PNBRQKpnbrqk"}


def isDeadDraw(fen):
    """Bare kings, or a single minor piece beside them: no mate is possible."""
    counts = pieceCounts(fen)
    heavy = sum(counts[letter] for letter in "PRQprq")
    minors = sum(counts[letter] for letter in "NBnb")
    return heavy == 0 and minors <= 1
