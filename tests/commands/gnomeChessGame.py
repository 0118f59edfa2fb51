#!/usr/bin/env python3
"""One-minute games through the shipped GNOME Chess block, as GNOME Chess holds them.

Usage: gnomeChessGame.py QUON_BINARY ENGINES_CONF DIFFICULTY [PLIES]

Reads the [Quon] block of ENGINES_CONF (data/gnome-chess-engines.conf) and starts QUON_BINARY
with the block's arguments for DIFFICULTY (easy, normal or hard), in the block's protocol, and
sends what GNOME Chess sends. Under UCI: "uci", "ucinewgame", a setoption for each option line
of the difficulty (the name, then the value after the last space), "isready", then for every
move "position startpos moves ..." and "go wtime W btime B" followed by the difficulty's go
options; one engine plays both sides. The block must switch off GNOME Chess's pause before an
engine's move ("delay-before-move=0"), which would run on the engine's clock. Under CECP (where GNOME Chess sends no clock): "xboard",
"random", the option lines as they stand, then "go" or the other side's move; each side is an
engine of its own. PLIES plies (default 60) are played on two one-minute clocks. Every move
must come within a thirtieth of the clock (on arrival, with room for a loaded machine, and
under UCI also by the engine's own reported time), no clock may fall, and no move or option
may be refused. The label slow: the game runs on the clock, alone.
"""
import configparser
import os
import queue
import subprocess
import sys
import tempfile
import threading
import time

CLOCK = 60.0
# GNOME Chess's clock counts the whole turn: the move's own time, the pipes and a loaded
# machine's scheduling, which the arrival bound allows for on top of the engine's own count.
MOVE_LIMIT = CLOCK / 30
ARRIVAL_ROOM = 1.0


class Failure(Exception):
    pass


def readBlock(path, difficulty):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    with open(path) as file:
        parser.read_file(file)
    block = parser["Quon"]

    def numbered(prefix):
        values = []
        while f"{prefix}-{difficulty}-{len(values)}" in block:
            values.append(block[f"{prefix}-{difficulty}-{len(values)}"])
        return values

    # GNOME Chess's own pause before it plays an engine's move runs on the engine's clock.
    if block.get("delay-before-move") != "0":
        raise Failure("the block leaves GNOME Chess's pause before each engine move on")
    return (block["protocol"], block["binary"], numbered("arg"), numbered("option"),
            numbered("uci-go-option"))


class Engine:
    def __init__(self, argv, cwd):
        env = dict(os.environ, QUON_LOCAL_ONLY="1")
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=cwd, env=env, bufsize=0)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode("latin-1").rstrip("\r\n"))
        self.lines.put(None)

    def send(self, text):
        self.proc.stdin.write((text + "\n").encode())
        self.proc.stdin.flush()

    def expect(self, prefix, timeout):
        """The first line starting with prefix; the lines before it are kept in seen."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(deadline - time.monotonic(), 0))
            except queue.Empty:
                raise Failure(f"no '{prefix}' within {timeout:g} s")
            if line is None:
                raise Failure(f"the engine ended while '{prefix}' was awaited")
            self.seen.append(line)
            if line.startswith(prefix):
                return line

    def close(self):
        self.send("quit")
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the engine did not end after quit")
        error = self.proc.stderr.read()
        if error:
            raise Failure(f"standard error: {error[:200]!r}")


def reportedSeconds(lines):
    """The largest time of the UCI info lines since the previous bestmove, in seconds."""
    largest = 0
    for line in reversed(lines[:-1]):
        if line.startswith("bestmove"):
            break
        words = line.split()
        if words[:1] == ["info"] and "time" in words[:-1]:
            largest = max(largest, int(words[words.index("time") + 1]))
    return largest / 1000


def refusals(lines):
    """The engine's answers to lines it refused: every info string but the book's note and the
    identification's name of the network in use."""
    return [line for line in lines if line.startswith("info string") and
            line != "info string book move" and not line.startswith("info string network ") or
            "llegal" in line or line.startswith("Error")]


def playUci(engine, options, goOptions, plies):
    engine.send("uci")
    engine.expect("uciok", 10)
    engine.send("ucinewgame")
    for option in options:
        name, _, value = option.rpartition(" ")
        engine.send(f"setoption name {name} value {value}")
    engine.send("isready")
    engine.expect("readyok", 10)
    if refusals(engine.seen):
        raise Failure(f"options: {refusals(engine.seen)[0]}")
    clocks = [CLOCK, CLOCK]
    moves = []
    for ply in range(plies):
        side = ply % 2
        before = len(engine.seen)
        engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        start = time.monotonic()
        engine.send(f"go wtime {int(clocks[0] * 1000)} btime {int(clocks[1] * 1000)} "
                    + " ".join(goOptions))
        answer = engine.expect("bestmove", MOVE_LIMIT + ARRIVAL_ROOM + 5)
        took = time.monotonic() - start
        lines = engine.seen[before:]
        if refusals(lines):
            raise Failure(f"ply {ply + 1}: {refusals(lines)[0]}")
        move = answer.split()[1]
        if move in ("0000", "(none)"):
            return moves, clocks
        reported = reportedSeconds(lines)
        if reported > MOVE_LIMIT or took > MOVE_LIMIT + ARRIVAL_ROOM:
            raise Failure(f"ply {ply + 1} ({move}): {took:.2f} s on arrival, {reported:.2f} s "
                          f"reported, more than a thirtieth of the clock")
        clocks[side] -= took
        if clocks[side] <= 0:
            raise Failure(f"ply {ply + 1}: the clock fell")
        moves.append(move)
    return moves, clocks


def playCecp(engines, options, plies):
    """Each side is an engine of its own, as GNOME Chess holds one: "xboard", "random", the
    option lines as they stand; the engine to move first is sent "go", and each after that the
    other's move, which it answers with its own."""
    for engine in engines:
        engine.send("xboard")
        engine.send("random")
        for option in options:
            engine.send(option)
    clocks = [CLOCK, CLOCK]
    moves = []
    for ply in range(plies):
        side = ply % 2
        engine = engines[side]
        before = len(engine.seen)
        start = time.monotonic()
        engine.send(moves[-1] if moves else "go")
        answer = engine.expect("move ", MOVE_LIMIT + ARRIVAL_ROOM + 30)
        took = time.monotonic() - start
        if refusals(engine.seen[before:]):
            raise Failure(f"ply {ply + 1}: {refusals(engine.seen[before:])[0]}")
        move = answer.split()[1]
        if took > MOVE_LIMIT + ARRIVAL_ROOM:
            raise Failure(f"ply {ply + 1} ({move}): {took:.2f} s, more than a thirtieth of the "
                          f"clock")
        clocks[side] -= took
        moves.append(move)
    return moves, clocks


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__)
        return 2
    quon, conf, difficulty = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    plies = int(sys.argv[4]) if len(sys.argv) == 5 else 60
    try:
        protocol, binary, arguments, options, goOptions = readBlock(conf, difficulty)
    except Failure as failure:
        print(f"{difficulty} FAILED: {failure}")
        return 1
    if os.path.basename(binary) != "quon":
        print(f"the block starts '{binary}', not quon")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        engines = [Engine([quon] + arguments, scratch)]
        try:
            if protocol == "uci":
                moves, clocks = playUci(engines[0], options, goOptions, plies)
            elif protocol == "cecp":
                engines.append(Engine([quon] + arguments, scratch))
                moves, clocks = playCecp(engines, options, plies)
            else:
                raise Failure(f"unknown protocol '{protocol}'")
            for engine in engines:
                engine.close()
        except Failure as failure:
            print(f"{difficulty} FAILED: {failure}")
            for engine in engines:
                print("last lines:\n  " + "\n  ".join(engine.seen[-8:]))
                engine.proc.kill()
            return 1
    print(f"{difficulty} ({protocol}): {len(moves)} plies, clocks left "
          f"{clocks[0]:.1f} s and {clocks[1]:.1f} s: {' '.join(moves)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
