#!/usr/bin/env python3
"""Make the default opening collection data/openings.pgn with Stockfish as the oracle.

Each line starts from the initial position. At every ply Stockfish analyses the position with
several principal variations at a low fixed depth, and the script picks at random among the
moves whose score lies within a small margin of the best one, so the lines stay sound but
varied. A line is 12 to 16 plies long. Stockfish is only asked for moves, scores, the legal
moves (perft 1) and whether the side to move is in check; the script writes the moves in
standard algebraic notation itself.

Usage: makeOpeningLines.py [--lines N] [--depth D] [--margin CP] [--multipv K]
                           [--workers W] [--seed S] [--engine PATH] [--output FILE]
"""
import argparse
import multiprocessing
import os
import random
import subprocess
import sys

FILES = "abcdefgh"


class Oracle:
    """One Stockfish process spoken to over UCI."""

    def __init__(self, path, multipv):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     universal_newlines=True, bufsize=1)
        self.send("uci")
        self.waitFor("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 16")
        self.send(f"setoption name MultiPV value {multipv}")
        self.send("isready")
        self.waitFor("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def waitFor(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended unexpectedly")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def setPosition(self, moves):
        self.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))

    def describe(self, moves):
        """FEN, whether the side to move is in check, and the legal moves."""
        self.setPosition(moves)
        self.send("d")
        fen, inCheck = None, False
        for line in self.waitFor("Checkers:"):
            if line.startswith("Fen: "):
                fen = line[5:]
            if line.startswith("Checkers:"):
                inCheck = line[len("Checkers:"):].strip() != ""
        self.send("go perft 1")
        legal = []
        for line in self.waitFor("Nodes searched"):
            if ":" in line and not line.startswith("Nodes"):
                legal.append(line.split(":")[0].strip())
        return fen, inCheck, legal

    def candidates(self, moves, depth):
        """The best moves with their scores in centipawns for the side to move."""
        self.setPosition(moves)
        self.send(f"go depth {depth}")
        best = {}
        for line in self.waitFor("bestmove"):
            words = line.split()
            if not words or words[0] != "info" or "multipv" not in words or "pv" not in words:
                continue
            k = int(words[words.index("multipv") + 1])
            kind, value = words[words.index("score") + 1], int(words[words.index("score") + 2])
            score = value if kind == "cp" else (100000 - abs(value)) * (1 if value > 0 else -1)
            best[k] = (words[words.index("pv") + 1], score)
        return [best[k] for k in sorted(best)]

    def close(self):
        self.send("quit")
        self.proc.wait()


def placement(fen):
    """The FEN's board as a dict square name -> piece letter."""
    squares = {}
    for rankIndex, row in enumerate(fen.split()[0].split("/")):
        file = 0
        for ch in row:
            if ch.isdigit():
                file += int(ch)
            else:
                squares[FILES[file] + str(8 - rankIndex)] = ch
                file += 1
    return squares


def toSan(uci, fen, legal, inCheckAfter, repliesAfter):
    squares = placement(fen)
    origin, target = uci[:2], uci[2:4]
    piece = squares[origin].upper()
    if piece == "K" and abs(FILES.index(origin[0]) - FILES.index(target[0])) == 2:
        san = "O-O" if target[0] == "g" else "O-O-O"
    elif piece == "P":
        capture = origin[0] != target[0]
        san = (origin[0] + "x" if capture else "") + target
        if len(uci) == 5:
            san += "=" + uci[4].upper()
    else:
        rivals = [m[:2] for m in legal if m[2:4] == target and m[:2] != origin
                  and squares[m[:2]].upper() == piece]
        hint = ""
        if rivals:
            if all(r[0] != origin[0] for r in rivals):
                hint = origin[0]
            elif all(r[1] != origin[1] for r in rivals):
                hint = origin[1]
            else:
                hint = origin
        san = piece + hint + ("x" if target in squares else "") + target
    if inCheckAfter:
        san += "#" if not repliesAfter else "+"
    return san


def makeLine(job):
    index, seed, args = job
    rng = random.Random(seed)
    oracle = makeLine.oracle
    cache = makeLine.cache
    plies = rng.randint(12, 16)
    moves, sans = [], []
    fen, inCheck, legal = oracle.describe(moves)
    while len(moves) < plies and legal:
        key = " ".join(fen.split()[:4])
        if key not in cache:
            cache[key] = oracle.candidates(moves, args.depth)
        options = cache[key]
        top = options[0][1]
        choice = rng.choice([m for m, score in options if score >= top - args.margin])
        nextFen, nextCheck, nextLegal = oracle.describe(moves + [choice])
        sans.append(toSan(choice, fen, legal, nextCheck, nextLegal))
        moves.append(choice)
        fen, inCheck, legal = nextFen, nextCheck, nextLegal
    return index, sans


def startWorker(args):
    makeLine.oracle = Oracle(args.engine, args.multipv)
    makeLine.cache = {}


def formatGame(number, sans):
    header = (f'[Event "Quon opening line"]\n[Site "?"]\n[Date "????.??.??"]\n'
              f'[Round "{number}"]\n[White "?"]\n[Black "?"]\n[Result "*"]\n\n')
    words = []
    for ply, san in enumerate(sans):
        words.append(f"{ply // 2 + 1}. {san}" if ply % 2 == 0 else san)
    words.append("*")
    text, line = "", ""
    for word in words:
        if line and len(line) + 1 + len(word) > 79:
            text += line + "\n"
            line = word
        else:
            line = f"{line} {word}" if line else word
    return header + text + line + "\n\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, default=4000)
    parser.add_argument("--depth", type=int, default=10)
    parser.add_argument("--margin", type=int, default=25)
    parser.add_argument("--multipv", type=int, default=4)
    parser.add_argument("--workers", type=int, default=max(1, min(8, os.cpu_count() or 1)))
    parser.add_argument("--seed", type=int, default=20261222)
    parser.add_argument("--engine", default="/usr/games/stockfish")
    parser.add_argument("--output", default=os.path.join(os.path.dirname(__file__), "..",
                                                          "data", "openings.pgn"))
    args = parser.parse_args()
    jobs = [(i, args.seed * 100003 + i, args) for i in range(args.lines)]
    lines = [None] * args.lines
    with multiprocessing.Pool(args.workers, initializer=startWorker, initargs=(args,)) as pool:
        for done, (index, sans) in enumerate(pool.imap_unordered(makeLine, jobs, chunksize=8)):
            lines[index] = sans
            if (done + 1) % 250 == 0:
                print(f"{done + 1} lines", file=sys.stderr, flush=True)
    with open(args.output, "w") as out:
        for number, sans in enumerate(lines, 1):
            out.write(formatGame(number, sans))
    print(f"wrote {args.lines} lines to {args.output}", file=sys.stderr)


if __name__ == "__main__":
    main()
