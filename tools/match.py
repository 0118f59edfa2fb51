#!/usr/bin/env python3
"""Matches and gauntlets between chess engines, every move checked by a referee.

Usage:
  match.py [options] ENGINE ENGINE ...

The first ENGINE plays each of the others (two engines make a match, more a gauntlet). An
ENGINE is NAME[@ELO][,OPTION=VALUE...]:
  quon       the engine given by --quon (xboard); @ELO sets its strength through the option
             features UCI_LimitStrength and UCI_Elo
  quon:PATH  another build of quon, with the book.bk beside it (to match two builds)
  stockfish  Debian's stockfish (UCI); @ELO sets UCI_LimitStrength and UCI_Elo
  fairymax, phalanx, sjeng, hoichess, gnuchess   Debian's xboard engines
  xboard:PATH or uci:PATH   any other engine
OPTION=VALUE pairs become "option NAME=VALUE" (xboard) or "setoption name NAME value VALUE"
(UCI), e.g. "stockfish,Skill Level=3".

Options:
  --quon PATH        quon binary (default: build/quon beside this script's repository)
  --book PATH        book file put beside quon in its working directory (default: book.bk
                     beside the quon binary, when there is one)
  --tc TC            time control: MOVES/SECONDS (repeating) or SECONDS+INCREMENT (default 40/10)
  --games N          games per pairing (colours alternate, each opening is played twice)
  --concurrency N    games at once (default 2)
  --results FILE     games are appended here (one JSON object a line); games already in the
                     file for the same pairing and time control are not played again
  --sprt ELO0,ELO1   stop a pairing once the sequential test accepts one hypothesis
                     (alpha = beta = 0.05)
  --max-plies N      a game still running after N plies is adjudicated a draw (default 400)
  --time-margin MS   a move this many milliseconds past the flag is still in time (default 0;
                     it covers the latency of a loaded machine, for every engine alike)

Referee: Debian's stockfish, spoken to in UCI, is only asked for the legal moves of each
position ("position ... moves ..." then "go perft 1") and for its FEN and check state ("d").
The referee ends a game at mate, stalemate, the third occurrence of a position (men and side
to move), fifty moves without capture or pawn move, dead material (bare kings or a single minor
piece) or the ply limit. A fault loses the game for the engine that made it: an illegal move,
a move after its flag fell (time loss), an ended process (crash), or no move within its clock
and a grace period (stall). Pondering is off ("easy"; UCI engines are never told to ponder).

Prints for each pairing the score, the Elo difference with its 95% error bar and the fault
counts; exit status 1 when any fault of the first engine was seen, 77 when an engine or the
referee is not installed (1 when the environment variable CI is set).
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import sys
import tempfile
import threading
import time

from engineProcess import EngineGone, Engine, Referee, findProgram, isDeadDraw

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
STALL_GRACE = 5.0
XBOARD_ENGINES = ("fairymax", "phalanx", "sjeng", "hoichess", "gnuchess")

# Opening lines from the initial position, in coordinate notation; the referee checks them.
OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5",
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6",
    "e2e4 c7c5 b1c3 b8c6 g2g3 g7g6",
    "e2e4 e7e6 d2d4 d7d5 b1c3 g8f6",
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5",
    "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6",
    "e2e4 g8f6 e4e5 f6d5 d2d4 d7d6",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6",
    "d2d4 d7d5 c2c4 c7c6 g1f3 g8f6",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6",
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",
    "d2d4 f7f5 g2g3 g8f6 f1g2 e7e6",
    "c2c4 e7e5 b1c3 g8f6 g1f3 b8c6",
    "g1f3 d7d5 g2g3 g8f6 f1g2 c7c6",
    "c2c4 c7c5 g1f3 b8c6 b1c3 g7g6",
]

XBOARD_MOVE = re.compile(r"^(?:move\s+|\d+\.\s*\.\.\.\s*)(\S+)")
RESULT_LINE = re.compile(r"^(1-0|0-1|1/2-1/2)\s*(\{.*\})?")
CASTLING = {("O-O", "w"): "e1g1", ("O-O-O", "w"): "e1c1", ("O-O", "b"): "e8g8",
            ("O-O-O", "b"): "e8c8"}


class Fault(Exception):
    """A game-losing fault of one engine: kind is illegal, time, crash or stall."""

    def __init__(self, kind, side, text):
        super().__init__(text)
        self.kind, self.side, self.text = kind, side, text


class TimeControl:
    def __init__(self, text):
        self.text = text
        if "/" in text:
            moves, seconds = text.split("/")
            self.moves, self.base, self.increment = int(moves), float(seconds), 0.0
        else:
            base, _, increment = text.partition("+")
            self.moves, self.base, self.increment = 0, float(base), float(increment or 0)

    def xboardLevel(self):
        minutes, seconds = divmod(int(round(self.base)), 60)
        increment = f"{self.increment:g}"
        return f"level {self.moves} {minutes}:{seconds:02d} {increment}"


class EngineEntry:
    """What an ENGINE argument names: label, protocol, command and options."""

    def __init__(self, text, quonPath, bookPath):
        self.label = text
        head, *pairs = text.split(",")
        self.options = [pair.split("=", 1) for pair in pairs]
        name, _, elo = head.partition("@")
        self.elo = int(elo) if elo else None
        self.book = None
        if name == "quon" or name.startswith("quon:"):
            if name == "quon":
                self.protocol, self.argv = "xboard", [quonPath]
                self.book = bookPath
            else:
                path = os.path.abspath(name.partition(":")[2])
                self.protocol, self.argv = "xboard", [path]
                self.book = os.path.join(os.path.dirname(path), "book.bk")
            if self.elo is not None:
                self.options = [["UCI_LimitStrength", "1"], ["UCI_Elo", str(self.elo)]] \
                    + self.options
        elif name == "stockfish":
            self.protocol, self.argv = "uci", [findProgram("stockfish")]
            # The overhead covers this script's own latency between the engines.
            self.options = [["Threads", "1"], ["Hash", "16"], ["Move Overhead", "100"]] \
                + self.options
            if self.elo is not None:
                self.options += [["UCI_LimitStrength", "true"], ["UCI_Elo", str(self.elo)]]
        elif name in XBOARD_ENGINES:
            self.protocol, self.argv = "xboard", [findProgram(name)]
        elif name.startswith(("xboard:", "uci:")):
            self.protocol, _, path = name.partition(":")
            self.argv = [os.path.abspath(path)]
        else:
            raise SystemExit(f"unknown engine '{name}'")
        if self.argv[0] is None or not os.path.exists(self.argv[0]):
            print(f"engine '{name}' is not installed")
            raise SystemExit(missingStatus())
        if self.protocol == "xboard" and self.elo is not None and not name.startswith("quon"):
            raise SystemExit(f"'{name}' takes no @ELO")


def missingStatus():
    """Exit status for a missing engine: 77 (skipped, for ctest), but a failure under CI,
    where every engine the tests name is installed."""
    return 1 if os.environ.get("CI") else 77


class Player:
    """One engine in one game, behind a small common face for both protocols."""

    def __init__(self, entry, scratch, control, colour):
        self.entry, self.control, self.colour = entry, control, colour
        env = dict(os.environ, HOME=scratch, QUON_LOCAL_ONLY="1")
        cwd = os.path.join(scratch, colour)
        os.mkdir(cwd)
        if entry.book and os.path.exists(entry.book):
            os.symlink(os.path.abspath(entry.book), os.path.join(cwd, "book.bk"))
        self.process = Engine(os.path.basename(entry.argv[0]), entry.argv, cwd, env)
        self.started = False
        if entry.protocol == "uci":
            self.startUci()
        else:
            self.startXboard()

    def startUci(self):
        self.process.send("uci")
        if self.process.waitFor(lambda line: line == "uciok", 10) is None:
            raise EngineGone("sent no uciok")
        for name, value in self.entry.options:
            self.process.send(f"setoption name {name} value {value}")
        self.process.send("ucinewgame")
        self.ready()

    def ready(self):
        if self.entry.protocol == "uci":
            self.process.send("isready")
            if self.process.waitFor(lambda line: line == "readyok", 10) is None:
                raise EngineGone("did not answer isready")
        elif self.pings:
            self.process.send("ping 1")
            if self.process.waitFor(lambda line: line == "pong 1", 10) is None:
                raise EngineGone("did not answer ping")

    def startXboard(self):
        self.process.send("xboard")
        self.process.send("protover 2")
        features = []
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            line = self.process.readLine(deadline - time.monotonic())
            if line is None:
                break
            if line.startswith("feature"):
                features.append(line)
                if "done=1" in line:
                    break
        for line in features:
            for name in re.findall(r'(\w+)=', line):
                self.process.send(f"accepted {name}")
        self.pings = any("ping=1" in line for line in features)
        for text in ["new", "force", self.control.xboardLevel(), "post", "easy"]:
            self.process.send(text)
        for name, value in self.entry.options:
            self.process.send(f"option {name}={value}")
        self.ready()

    def setOpening(self, moves):
        if self.entry.protocol == "xboard":
            for move in moves:
                self.process.send(move)
            self.ready()

    def requestMove(self, moves, clocks, lastMove):
        """Tells the engine the position and clocks; its answer is read by awaitMove."""
        ownMs, otherMs = (int(clocks[self.colour] * 1000),
                          int(clocks["black" if self.colour == "white" else "white"] * 1000))
        if self.entry.protocol == "uci":
            text = "position startpos" + (" moves " + " ".join(moves) if moves else "")
            self.process.send(text)
            white, black = (ownMs, otherMs) if self.colour == "white" else (otherMs, ownMs)
            increment = int(self.control.increment * 1000)
            go = f"go wtime {max(white, 1)} btime {max(black, 1)} winc {increment} binc {increment}"
            if self.control.moves:
                made = len(moves) // 2
                go += f" movestogo {self.control.moves - made % self.control.moves}"
            self.process.send(go)
            return
        self.process.send(f"time {max(ownMs // 10, 1)}")
        self.process.send(f"otim {max(otherMs // 10, 1)}")
        # In force mode a move only updates the board; "go" then makes the engine play the
        # side to move, and from then on it answers each move it is sent.
        if lastMove:
            self.process.send(lastMove)
        if not self.started:
            self.started = True
            self.process.send("go")

    def awaitMove(self, deadline, sideLetter):
        """The move text, or ("resign",) / ("claim", result) tuples; None when nothing came."""
        while True:
            line = self.process.readLine(deadline - time.monotonic())
            if line is None:
                return None
            if self.entry.protocol == "uci":
                if line.startswith("bestmove"):
                    words = line.split()
                    return words[1] if len(words) > 1 else "(none)"
                continue
            if line == "resign" or line.startswith("tellics resign"):
                return ("resign",)
            if line.startswith(("Illegal move", "Error")):
                return ("refused", line)
            claim = RESULT_LINE.match(line)
            if claim:
                return ("claim", claim.group(1), line)
            match = XBOARD_MOVE.match(line)
            if match:
                move = match.group(1)
                castling = CASTLING.get((move.replace("0", "O"), sideLetter))
                return castling or move.lower()

    def close(self, result):
        if self.entry.protocol == "uci":
            return self.process.close(["quit"])
        return self.process.close([f"result {result} {{end}}", "quit"])


def playGame(entries, control, opening, refereePath, maxPlies, timeMargin):
    """Plays one game; entries maps colour to EngineEntry. Returns the game's record."""
    record = {"white": entries["white"].label, "black": entries["black"].label,
              "tc": control.text,
              "opening": opening, "result": None, "reason": None, "fault": None, "plies": 0}
    with tempfile.TemporaryDirectory(prefix="match-") as scratch:
        referee = Referee(refereePath, scratch)
        players = {}
        moves = []
        try:
            for colour in ("white", "black"):
                try:
                    players[colour] = Player(entries[colour], scratch, control, colour)
                except EngineGone as gone:
                    raise Fault("crash", colour, f"{entries[colour].label} {gone} at start")
            legal, inCheck, fen = referee.examine(moves)
            for move in opening.split():
                if move not in legal:
                    raise RuntimeError(f"opening move {move} is not legal")
                moves.append(move)
                legal, inCheck, fen = referee.examine(moves)
            fens = [fen]
            for colour in ("white", "black"):
                try:
                    players[colour].setOpening(moves)
                except EngineGone as gone:
                    raise Fault("crash", colour, f"{entries[colour].label} {gone}")
            clocks = {"white": control.base, "black": control.base}
            spent = record["spent"] = {"white": 0.0, "black": 0.0}
            # Time controls count the moves of the whole game, the opening's included, as the
            # engines do.
            made = {"white": (len(moves) + 1) // 2, "black": len(moves) // 2}
            lastMove = None
            while True:
                side = "white" if fen.split()[1] == "w" else "black"
                other = "black" if side == "white" else "white"
                player = players[side]
                name = entries[side].label
                try:
                    started = time.monotonic()
                    player.requestMove(moves, clocks, lastMove)
                    answer = player.awaitMove(started + clocks[side] + STALL_GRACE,
                                              fen.split()[1])
                except EngineGone as gone:
                    raise Fault("crash", side, f"{name} {gone} at {fen}")
                elapsed = time.monotonic() - started
                if answer is None:
                    raise Fault("stall", side, f"{name} did not move within its clock at {fen}")
                if isinstance(answer, tuple):
                    if answer[0] == "resign":
                        record.update(result="0-1" if side == "white" else "1-0",
                                      reason=f"{name} resigned")
                        return record
                    if answer[0] == "refused":
                        raise Fault("illegal", side, f"{name} refused a move: {answer[1]}")
                    # A result claimed instead of a move: the referee saw no end, so only a
                    # draw claim is taken, and it is recorded as such.
                    if answer[1] == "1/2-1/2":
                        record.update(result="1/2-1/2", reason=f"claimed by {name}: {answer[2]}")
                        return record
                    raise Fault("illegal", side, f"{name} claimed '{answer[2]}' at {fen}")
                clocks[side] -= elapsed
                spent[side] = round(spent[side] + elapsed, 3)
                if clocks[side] < -timeMargin / 1000:
                    raise Fault("time", side,
                                f"{name} moved {answer} {-clocks[side]:.3f} s after its flag")
                if answer not in legal:
                    raise Fault("illegal", side, f"{name} played the illegal move {answer} at {fen}")
                made[side] += 1
                clocks[side] += control.increment
                if control.moves and made[side] % control.moves == 0:
                    clocks[side] += control.base
                moves.append(answer)
                lastMove = answer
                legal, inCheck, fen = referee.examine(moves)
                record["plies"] = len(moves)
                key = fen.split()[:2]
                fens.append(fen)
                whiteToMove = fen.split()[1] == "w"
                if not legal:
                    if inCheck:
                        record.update(result="0-1" if whiteToMove else "1-0", reason="mate")
                    else:
                        record.update(result="1/2-1/2", reason="stalemate")
                elif sum(1 for earlier in fens if earlier.split()[:2] == key) >= 3:
                    record.update(result="1/2-1/2", reason="repetition")
                elif int(fen.split()[4]) >= 100:
                    record.update(result="1/2-1/2", reason="fifty moves")
                elif isDeadDraw(fen):
                    record.update(result="1/2-1/2", reason="dead material")
                elif len(moves) >= maxPlies:
                    record.update(result="1/2-1/2", reason="ply limit")
                if record["result"]:
                    return record
        except Fault as fault:
            record.update(result="0-1" if fault.side == "white" else "1-0",
                          reason=fault.text, fault={"kind": fault.kind, "engine": fault.side})
            return record
        finally:
            record["moves"] = " ".join(moves)
            for colour, player in players.items():
                status = player.close(record["result"] or "*")
                if status not in (0, None):
                    record.setdefault("exit", {})[colour] = status
            referee.close()


def eloFromScore(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)


def summarise(games, first):
    """(wins, draws, losses, points, n, elo, margin, faults) from the first engine's view."""
    wins = draws = losses = 0
    faults = {"illegal": {}, "time": {}, "crash": {}, "stall": {}}
    for game in games:
        ownColour = "white" if game["white"] == first else "black"
        if game["result"] == "1/2-1/2":
            draws += 1
        elif (game["result"] == "1-0") == (ownColour == "white"):
            wins += 1
        else:
            losses += 1
        if game.get("fault"):
            culprit = game[game["fault"]["engine"]]
            kind = faults[game["fault"]["kind"]]
            kind[culprit] = kind.get(culprit, 0) + 1
    n = wins + draws + losses
    if n == 0:
        return wins, draws, losses, 0.0, 0, 0.0, 0.0, faults
    score = (wins + 0.5 * draws) / n
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
    # The 95% interval of the score carried to the Elo scale by the slope at the score.
    slope = 400 / math.log(10) / max(score * (1 - score), 1e-6)
    margin = 1.96 * math.sqrt(variance / n) * slope
    return wins, draws, losses, wins + 0.5 * draws, n, eloFromScore(score), margin, faults


def sprtLlr(games, first, elo0, elo1):
    """Log-likelihood ratio of elo1 against elo0 (normal approximation of the trinomial)."""
    wins, draws, losses, points, n, *_ = summarise(games, first)
    if n == 0 or wins + losses == 0:
        return 0.0
    score = points / n
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
    if variance <= 0:
        return 0.0
    s0 = 1 / (1 + 10 ** (-elo0 / 400))
    s1 = 1 / (1 + 10 ** (-elo1 / 400))
    return n * (s1 - s0) * (2 * score - s0 - s1) / (2 * variance)


def describe(label, games, first):
    wins, draws, losses, points, n, elo, margin, faults = summarise(games, first)
    if n == 0:
        return f"{label}: no games"
    text = f"{label}: +{wins} ={draws} -{losses}, {points:g}/{n} = {100 * points / n:.1f}%, "
    if points in (0, n):
        # A clean sweep has no finite estimate: the bound is that of half a point more or less.
        bound = eloFromScore((points + 0.5) / (n + 1) if points == 0 else (points - 0.5) / n)
        text += f"Elo {'<' if points == 0 else '>'} {bound:+.0f}"
    else:
        text += f"Elo {elo:+.0f} +/- {margin:.0f}"
    counts = []
    for kind in ("illegal", "time", "crash", "stall"):
        total = sum(faults[kind].values())
        detail = ", ".join(f"{name} {count}" for name, count in sorted(faults[kind].items()))
        counts.append(f"{kind} {total}" + (f" ({detail})" if detail else ""))
    return text + "; faults: " + ", ".join(counts)


def loadResults(path):
    games = []
    if path and os.path.exists(path):
        with open(path) as file:
            for line in file:
                line = line.strip()
                if line:
                    games.append(json.loads(line))
    return games


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("engines", nargs="+")
    repository = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--quon", default=os.path.join(repository, "build", "quon"))
    parser.add_argument("--book")
    parser.add_argument("--tc", default="40/10")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--concurrency", type=int, default=2)
    parser.add_argument("--results")
    parser.add_argument("--sprt")
    parser.add_argument("--max-plies", type=int, default=400)
    parser.add_argument("--time-margin", type=float, default=0)
    options = parser.parse_args()
    if len(options.engines) < 2:
        parser.error("name at least two engines")
    quonPath = os.path.abspath(options.quon)
    bookPath = options.book or os.path.join(os.path.dirname(quonPath), "book.bk")
    entries = [EngineEntry(text, quonPath, bookPath) for text in options.engines]
    refereePath = findProgram("stockfish")
    if refereePath is None:
        print("the referee (stockfish) is not installed")
        return missingStatus()
    control = TimeControl(options.tc)
    sprt = [float(value) for value in options.sprt.split(",")] if options.sprt else None
    first = entries[0]

    earlier = loadResults(options.results)
    lock = threading.Lock()
    byPairing = {}
    done = {}
    for opponent in entries[1:]:
        pair = (first.label, opponent.label)
        byPairing[pair] = [g for g in earlier if g["tc"] == control.text
                           and {g["white"], g["black"]} == set(pair)]
        done[pair] = {g.get("index") for g in byPairing[pair]}
    stopped = set()

    def decided(pair):
        if not sprt:
            return False
        llr = sprtLlr(byPairing[pair], first.label, *sprt)
        bound = math.log((1 - 0.05) / 0.05)
        return llr >= bound or llr <= -bound

    def play(pair, opponent, index):
        with lock:
            if pair in stopped:
                return
        colours = {"white": first, "black": opponent} if index % 2 == 0 else \
            {"white": opponent, "black": first}
        opening = OPENINGS[(index // 2) % len(OPENINGS)]
        record = playGame(colours, control, opening, refereePath, options.max_plies,
                          options.time_margin)
        record["index"] = index
        with lock:
            byPairing[pair].append(record)
            if options.results:
                with open(options.results, "a") as file:
                    file.write(json.dumps(record) + "\n")
            fault = f" [{record['fault']['kind']}]" if record.get("fault") else ""
            print(f"{record['white']} - {record['black']}: {record['result']} "
                  f"({record['reason']}, {record['plies']} plies){fault}", flush=True)
            if decided(pair):
                stopped.add(pair)

    jobs = []
    for opponent in entries[1:]:
        pair = (first.label, opponent.label)
        if decided(pair):
            stopped.add(pair)
        for index in range(options.games):
            if index not in done[pair]:
                jobs.append((pair, opponent, index))
    # Pairings take turns, so every pairing has games early in a long run.
    jobs.sort(key=lambda job: (job[2], job[0][1]))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(options.concurrency, 1)) as pool:
        for future in [pool.submit(play, *job) for job in jobs]:
            future.result()

    print(f"time control {control.text}")
    ownFaults = 0
    for pair, games in byPairing.items():
        print(describe(f"{pair[0]} vs {pair[1]}", games, first.label))
        if sprt:
            llr = sprtLlr(games, first.label, *sprt)
            bound = math.log((1 - 0.05) / 0.05)
            verdict = "H1 accepted" if llr >= bound else "H0 accepted" if llr <= -bound \
                else "undecided"
            print(f"  SPRT elo0 {sprt[0]:g} elo1 {sprt[1]:g}: LLR {llr:.2f} "
                  f"(bounds {-bound:.2f}, {bound:.2f}), {verdict}")
        for game in games:
            if game.get("fault") and game[game["fault"]["engine"]] == first.label:
                ownFaults += 1
    if len(byPairing) > 1:
        everything = [g for games in byPairing.values() for g in games]
        print(describe(f"{first.label} overall", everything, first.label))
    return 1 if ownFaults else 0


if __name__ == "__main__":
    sys.exit(main())
