#!/usr/bin/env python3
"""Full games between quon and real xboard engines, every move checked by a referee.

Usage: matchTest.py QUON_BINARY [--option=NAME=VALUE ...] [GAME_NUMBER ...]
       matchTest.py --uci QUON_BINARY [--option=NAME=VALUE ...] [GAME_NUMBER ...]
                    (quon in UCI against stockfish)

The script is the graphical interface: it starts quon and an opponent (fairymax, phalanx, sjeng
from Debian's packages), keeps both clocks, sends "time"/"otim" before every move as xboard does,
and passes the moves between them. The referee is Debian's stockfish, spoken to in UCI:
"position fen ... moves ..." and "go perft 1" list the legal moves of each position, "d" tells
whether the side to move is in check. The referee also ends each game (mate, stalemate,
threefold repetition, fifty moves, dead material, or a ply limit).

Fails when quon plays an illegal move, moves after its flag has fallen, crashes, stalls, answers
a move with an error, or prints a result line the referee does not agree with (or fails to
announce a mate or stalemate). Prints the score and quon's largest overrun of the time it
allots itself for a move (recomputed here from the clocks it was sent).

Each --option is sent to quon as "option NAME=VALUE" after its feature line (such as
--option="Search Profile=Strong"), or under --uci as "setoption name NAME value VALUE".

The games of a missing opponent are left out; without the referee or with fewer than four
games left, the exit status is 77 (skipped), except under CI, where that is a failure.
"""
import os
import re
import sys
import tempfile
import time

# The engine processes and the referee are the match runner's, in tools/.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from engineProcess import (EngineGone, Engine, Failure, Referee, findProgram,  # noqa: E402
                           isDeadDraw, pieceCounts)

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
OPENING = ["e2e4", "e7e5", "g1f3", "b8c6"]
# Partial castling rights: each side keeps one wing only.
FEN_KING_AND_QUEEN_WINGS = "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w Kq - 0 1"
FEN_QUEEN_AND_KING_WINGS = "r3k2r/ppp2ppp/2nqbn2/3pp3/3PP3/2NQBN2/PPP2PPP/R3K2R b Qk - 0 1"

# (opponent, quon's colour, time control, start FEN or None, opening moves)
# Time controls: (moves per time control, base seconds, increment seconds, "level" arguments,
# seconds per move of "st" or 0, ply limit).
CLASSICAL = (40, 10.0, 0.0, "40 0:10 0", 0, 300)
INCREMENT = (0, 2.0, 0.1, "0 0:02 0.1", 0, 300)
# A clock too short for the floors of the allotment: only its low-clock ceiling keeps the flag.
# The clock settles near 70 ms within twenty plies; the game is cut at the ply limit below, since
# every further ply only repeats that test (a stall of the machine longer than what is left of
# the clock would flag the engine whatever it does).
BULLET = (0, 1.0, 0.01, "0 0:01 0.01", 0, 120)
# A fixed time per move, which no clock may override; short, since every move takes a second.
FIXED = (0, 1.0, 0.0, None, 1, 30)
GAMES = [
    ("fairymax", "white", CLASSICAL, None, OPENING),
    ("fairymax", "black", CLASSICAL, None, OPENING),
    ("phalanx", "white", INCREMENT, FEN_KING_AND_QUEEN_WINGS, []),
    ("phalanx", "black", INCREMENT, FEN_KING_AND_QUEEN_WINGS, []),
    ("sjeng", "white", INCREMENT, FEN_QUEEN_AND_KING_WINGS, []),
    ("sjeng", "black", CLASSICAL, FEN_QUEEN_AND_KING_WINGS, []),
    ("fairymax", "white", FIXED, None, OPENING),
    ("phalanx", "white", BULLET, None, OPENING),
    ("fairymax", "black", BULLET, None, OPENING),
]

# Games with quon speaking UCI against stockfish at its lowest skill level, also in UCI:
# (quon's colour, time control, start FEN or None, opening moves, quon ponders).
UCI_INCREMENT = (0, 4.0, 0.05, None, 0, 300)
UCI_MOVES_TO_GO = (20, 5.0, 0.0, None, 0, 300)
UCI_GAMES = [
    ("white", UCI_INCREMENT, None, OPENING, False),
    ("black", UCI_INCREMENT, None, OPENING, False),
    ("white", UCI_MOVES_TO_GO, FEN_KING_AND_QUEEN_WINGS, [], True),
    ("black", UCI_MOVES_TO_GO, FEN_QUEEN_AND_KING_WINGS, [], True),
]
# "bestmove 0000" answers a search of a position without a legal move (a ponder search on a
# mating reply); it is never a move of the game.
BEST_MOVE_LINE = re.compile(r"^bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)"
                            r"( ponder ([a-h][1-8][a-h][1-8][qrbn]?))?$")

MIN_GAMES = 4             # fewer playable games than this make no match
# A move under "st" may pass the fixed time by this much, as interfaces round their clocks.
FIXED_TIME_GRACE = 0.1
STALL_GRACE = 5.0         # seconds past the flag before a silent engine counts as stalled
ANNOUNCE_WAIT = 2.0       # seconds to wait for quon's result line once the game is over

RESULT_LINE = re.compile(r"^(1-0|0-1|1/2-1/2) \{(.*)\}")
MOVE_LINE = re.compile(r"^move ([a-h][1-8][a-h][1-8][qrbnQRBN]?|[O0]-[O0](-[O0])?)\s*$")
# phalanx writes its castling moves in this form.
CASTLING = {("O-O", "w"): "e1g1", ("O-O-O", "w"): "e1c1", ("O-O", "b"): "e8g8",
            ("O-O-O", "b"): "e8c8"}


def truncatingDivision(a, b):
    quotient = abs(a) // abs(b)
    return quotient if (a >= 0) == (b > 0) else -quotient


def allottedTime(engineClock, opponentClock, increment, plies, fixedSeconds=0):
    """The milliseconds quon allots itself for a move, from the clocks it was sent."""
    if fixedSeconds:
        return fixedSeconds * 1000
    total = engineClock - 1000
    movesLeft = max(80 - plies // 2, 40)
    if plies <= 3:
        allotted = truncatingDivision(total, movesLeft)
    elif total <= increment + opponentClock:
        allotted = truncatingDivision(total, movesLeft) + increment
    else:
        share = 0.5 if total > 60000 else 0.2
        allotted = int(truncatingDivision(total, movesLeft) + increment
                       + share * (total - opponentClock - increment))
    if plies <= 13:
        allotted = min(allotted, 9000)
    if plies <= 11:
        allotted = min(allotted, 7000)
    if plies <= 3:
        allotted = min(allotted, 5000)
    if increment != 0 and total < increment:
        allotted = total
    raised = allotted <= 50
    if allotted < 50:
        allotted = 50
    if plies <= 1 and allotted == 50:
        allotted = 500
    # The low-clock ceiling: the floors never pass half the clock less the 30 ms overhead.
    ceiling = truncatingDivision(engineClock, 2) - 30
    if raised and allotted > ceiling:
        allotted = max(ceiling, 0)
    return allotted


class Game:
    def __init__(self, number, plan, programs, scratch):
        self.number = number
        self.opponentName, self.quonColour, control, self.startFen, self.opening = plan
        (self.movesPerControl, self.base, self.increment, self.levelText, self.fixedSeconds,
         self.maxPlies) = control
        self.programs = programs
        self.scratch = scratch
        self.moves = []
        self.fens = []
        self.result = None
        self.reason = None
        self.largestOverrun = (None, 0)
        self.smallestClock = None

    # Setting up
    def startQuon(self):
        # The opening book built beside the engine, when there is one, plays its part too.
        book = os.path.join(os.path.dirname(self.programs["quon"]), "book.bk")
        if os.path.exists(book):
            os.symlink(book, os.path.join(self.scratch, "book.bk"))
        # The book is the one linked here: the look-up stays in the scratch directory.
        quon = Engine("quon", [self.programs["quon"]], self.scratch,
                      dict(os.environ, QUON_LOCAL_ONLY="1"))
        quon.send("xboard")
        quon.send("protover 2")
        feature = quon.waitFor(lambda line: line.startswith("feature ") and "done=1" in line, 10)
        if feature is None or not feature.endswith("done=1"):
            raise Failure("quon sent no feature line")
        for text in ["new", "force", self.timeControlCommand(), "post", "hard",
                     "name " + self.opponentName]:
            quon.send(text)
        for option in self.programs["quonOptions"]:
            quon.send("option " + option)
        if self.startFen:
            quon.send("setboard " + self.startFen)
        for move in self.opening:
            quon.send(move)
        quon.send("ping 1")
        if quon.waitFor(lambda line: line == "pong 1", 10) is None:
            raise Failure("quon did not answer ping")
        return quon

    def startOpponent(self):
        env = dict(os.environ, HOME=self.scratch)
        opponent = Engine(self.opponentName, [self.programs[self.opponentName]], self.scratch, env)
        opponent.send("xboard")
        opponent.send("protover 2")
        features = []
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            line = opponent.readLine(deadline - time.monotonic())
            if line is None:
                break
            if line.startswith("feature"):
                features.append(line)
                if "done=1" in line:
                    break
        # fairymax knows no setboard (its openings come as moves) and is never sent "computer".
        for text in ["new", "force", self.timeControlCommand(), "easy"]:
            opponent.send(text)
        if self.startFen:
            opponent.send("setboard " + self.startFen)
        for move in self.opening:
            opponent.send(move)
        if any("ping=1" in line for line in features):
            opponent.send("ping 1")
            if opponent.waitFor(lambda line: line == "pong 1", 10) is None:
                raise Failure(f"{self.opponentName} did not answer ping")
        return opponent

    def timeControlCommand(self):
        return f"st {self.fixedSeconds}" if self.fixedSeconds else "level " + self.levelText

    # The referee's view
    def examine(self):
        legal, inCheck, fen = self.referee.examine(self.moves, self.fenAtStart)
        return legal, inCheck, fen

    def repetitions(self, fen, fields):
        key = fen.split()[:fields]
        return sum(1 for earlier in self.fens if earlier.split()[:fields] == key)

    def refereeEnd(self, legal, inCheck, fen):
        """(result, reason) when the referee sees the game over, else None."""
        whiteToMove = fen.split()[1] == "w"
        if not legal:
            if inCheck:
                return ("0-1", "Black mates") if whiteToMove else ("1-0", "White mates")
            return ("1/2-1/2", "Stalemate")
        # Positions compare on the men and the side to move, as quon's signature does, so
        # the referee never runs past a repetition that quon may already have claimed.
        if self.repetitions(fen, 2) >= 3:
            return ("1/2-1/2", "Draw by repetition")
        if int(fen.split()[4]) >= 100:
            return ("1/2-1/2", "Draw by the fifty-move rule")
        if isDeadDraw(fen):
            return ("1/2-1/2", "Insufficient material")
        if len(self.moves) >= self.maxPlies:
            return ("1/2-1/2", "Adjudicated after the ply limit")
        return None

    def checkClaim(self, line, legal, inCheck, fen):
        """A result line of quon's must describe the position it was printed in."""
        match = RESULT_LINE.match(line)
        score, text = match.group(1), match.group(2)
        whiteToMove = fen.split()[1] == "w"
        halfMoves = int(fen.split()[4])
        # Quon's signature holds the men and the side to move, so its repetitions compare
        # those two fields; and it counts the plies since the game's set-up.
        claims = {
            "White mates (Quon)": score == "1-0" and not whiteToMove and not legal and inCheck,
            "Black mates (Quon)": score == "0-1" and whiteToMove and not legal and inCheck,
            "Stalemate (Quon)": score == "1/2-1/2" and not legal and not inCheck,
            "Draw by Repetition (Quon)": score == "1/2-1/2" and self.repetitions(fen, 2) >= 3,
            "Draw by 50 Move Rule (Quon)": score == "1/2-1/2" and halfMoves >= 100,
            "Insufficient material (Quon)": score == "1/2-1/2" and all(
                count == 0 for letter, count in pieceCounts(fen).items() if letter not in "Kk"),
        }
        if not claims.get(text, False):
            raise Failure(f"quon's result line '{line}' disagrees with the referee at {fen}")
        self.quonClaims.append(text)

    # Playing
    def play(self):
        self.fenAtStart = self.startFen or START_FEN
        self.referee = Referee(self.programs["stockfish"], self.scratch)
        self.quon = self.startQuon()
        self.opponent = self.startOpponent()
        self.quonClaims = []
        engines = {self.quonColour: self.quon,
                   ("black" if self.quonColour == "white" else "white"): self.opponent}
        clock = {"white": self.base, "black": self.base}
        # Time controls count the moves of the whole game, opening moves included, as xboard
        # and the engines do.
        movesMade = {"white": (len(self.opening) + 1) // 2, "black": len(self.opening) // 2}
        started = {id(self.quon): False, id(self.opponent): False}
        pending = None
        legal, inCheck, fen = self.examine()
        self.fens.append(fen)
        for move in self.opening:
            if move not in legal:
                raise Failure(f"opening move {move} is not legal")
            self.moves.append(move)
            legal, inCheck, fen = self.examine()
            self.fens.append(fen)
        try:
            while True:
                side = "white" if fen.split()[1] == "w" else "black"
                other = "black" if side == "white" else "white"
                engine = engines[side]
                isQuon = engine is self.quon
                if self.fixedSeconds:
                    # Under "st" every move starts with the whole time per move.
                    clock[side] = self.fixedSeconds + FIXED_TIME_GRACE
                sentClock = int(clock[side] * 100)
                sentOther = int(clock[other] * 100)
                engine.send(f"time {sentClock}")
                engine.send(f"otim {sentOther}")
                startTime = time.monotonic()
                if pending:
                    engine.send(pending)
                if not started[id(engine)]:
                    engine.send("go")
                    started[id(engine)] = True
                move = self.awaitMove(engine, clock[side], legal, inCheck, fen)
                elapsed = engine.arrival - startTime
                if move is None:
                    return
                if isQuon:
                    # Quon's history starts at the set-up, as self.moves does; it reads the
                    # increment of "level" to the millisecond.
                    allotted = allottedTime(sentClock * 10, sentOther * 10,
                                            int(round(self.increment * 1000)), len(self.moves),
                                            self.fixedSeconds)
                    overrun = elapsed * 1000 - allotted
                    if self.largestOverrun[0] is None or overrun > self.largestOverrun[1]:
                        self.largestOverrun = (len(self.moves) + 1, overrun)
                clock[side] -= elapsed
                if clock[side] < 0:
                    if isQuon:
                        raise Failure(f"quon moved {move} after its flag fell "
                                      f"({-clock[side]:.3f} s late)")
                    self.finish("1-0" if side == "black" else "0-1",
                                f"{self.opponentName} lost on time")
                    return
                if isQuon:
                    left = clock[side]
                    self.smallestClock = left if self.smallestClock is None else min(self.smallestClock, left)
                movesMade[side] += 1
                clock[side] += self.increment
                if self.movesPerControl and movesMade[side] % self.movesPerControl == 0:
                    clock[side] += self.base
                if move not in legal:
                    who = "quon" if isQuon else self.opponentName
                    raise Failure(f"{who} played the illegal move {move} at {fen}")
                self.moves.append(move)
                pending = move
                legal, inCheck, fen = self.examine()
                self.fens.append(fen)
                end = self.refereeEnd(legal, inCheck, fen)
                if end:
                    self.collectAnnouncement(isQuon, move, end, legal, inCheck, fen)
                    self.finish(*end)
                    return
        except EngineGone as gone:
            if self.quon.proc.poll() is not None or str(gone).startswith("quon "):
                raise Failure(f"quon crashed: {gone}")
            if str(gone).startswith("stockfish "):
                raise Failure(f"the referee ended: {gone}")
            self.finish("1-0" if self.quonColour == "white" else "0-1",
                        f"{self.opponentName} ended: {gone}")

    def awaitMove(self, engine, clockLeft, legal, inCheck, fen):
        """The engine's move; None when the game ended without one (resignation, flag)."""
        isQuon = engine is self.quon
        deadline = time.monotonic() + clockLeft + STALL_GRACE
        while True:
            line = engine.readLine(deadline - time.monotonic())
            if line is None:
                if isQuon:
                    raise Failure(f"quon stalled at {fen}")
                self.finish(*self.winForQuon(f"{self.opponentName} stalled"))
                print(f"  {self.opponentName} stalled at {fen}; its last lines:\n    "
                      + engine.tail(12).replace("\n", "\n    "))
                return None
            if isQuon:
                if line.startswith(("Error", "Illegal", "tellusererror")):
                    raise Failure(f"quon refused a move: '{line}' at {fen}")
                if RESULT_LINE.match(line):
                    self.checkClaim(line, legal, inCheck, fen)
                if line == "resign":
                    self.finish(*self.winForOpponent("quon resigned"))
                    return None
            else:
                if line.startswith("Illegal move"):
                    raise Failure(f"{self.opponentName} refused a move: '{line}' at {fen}")
                if line == "resign" or line.startswith("tellics resign"):
                    self.finish(*self.winForQuon(f"{self.opponentName} resigned"))
                    return None
                # An opponent that claims a result by its own rules moves no more.
                claim = RESULT_LINE.match(line)
                if claim:
                    self.finish(claim.group(1), f"claimed by {self.opponentName}: {claim.group(2)}")
                    return None
            match = MOVE_LINE.match(line)
            if match:
                move = match.group(1)
                castling = CASTLING.get((move.replace("0", "O"), fen.split()[1]))
                if castling:
                    if isQuon:
                        raise Failure(f"quon wrote its castling move as '{move}'")
                    return castling
                return move.lower()

    def collectAnnouncement(self, quonMoved, move, end, legal, inCheck, fen):
        """Quon must announce a mate or stalemate; any result line it prints must fit."""
        if not quonMoved:
            self.quon.send(move)
        mustAnnounce = end[1] in ("White mates", "Black mates", "Stalemate")
        announced = False
        deadline = time.monotonic() + (ANNOUNCE_WAIT if mustAnnounce else 0.5)
        while True:
            line = self.quon.readLine(deadline - time.monotonic())
            if line is None:
                break
            if RESULT_LINE.match(line):
                self.checkClaim(line, legal, inCheck, fen)
                announced = True
                break
            if line.startswith(("Error", "Illegal", "tellusererror")):
                raise Failure(f"quon refused the last move: '{line}' at {fen}")
            if MOVE_LINE.match(line):
                if mustAnnounce:
                    raise Failure(f"quon moved in a finished game at {fen}")
                # The game ended by a rule quon need not claim, and quon, not told the result,
                # played on: what it prints after that move is about a later position.
                break
        if mustAnnounce and not announced:
            raise Failure(f"quon did not announce '{end[1]}' at {fen}")

    def winForQuon(self, reason):
        return ("1-0" if self.quonColour == "white" else "0-1", reason)

    def winForOpponent(self, reason):
        return ("0-1" if self.quonColour == "white" else "1-0", reason)

    def finish(self, result, reason):
        self.result, self.reason = result, reason

    def quonPoints(self):
        if self.result == "1/2-1/2":
            return 0.5
        won = (self.result == "1-0") == (self.quonColour == "white")
        return 1.0 if won else 0.0

    def close(self):
        """Ends the engines the way an interface does; quon must leave cleanly."""
        status = None
        for engine in (getattr(self, "quon", None), getattr(self, "opponent", None)):
            if engine is None:
                continue
            if engine is self.quon and self.result:
                try:
                    engine.send(f"result {self.result} {{{self.reason}}}")
                except EngineGone:
                    pass
            code = engine.close()
            if engine is self.quon:
                status = code
        if getattr(self, "referee", None):
            self.referee.close()
        return status


class UciGame(Game):
    """A game in which both quon and stockfish (Skill Level 0) speak UCI, as under a UCI
    interface: "position ... moves ...", "go wtime btime winc binc [movestogo]", "bestmove".
    Where quon ponders, it is sent "go ponder" on its expected reply and then "ponderhit" or
    "stop", and its clock runs from the ponderhit on."""

    def __init__(self, number, plan, programs, scratch):
        colour, control, startFen, opening, self.ponder = plan
        super().__init__(number, ("stockfish", colour, control, startFen, opening), programs,
                         scratch)
        self.quonClaims = []
        self.ponderHits = 0

    def startUci(self, name, argv, options):
        env = dict(os.environ, HOME=self.scratch, QUON_LOCAL_ONLY="1")
        engine = Engine(name, argv, self.scratch, env)
        engine.send("uci")
        if engine.waitFor(lambda line: line == "uciok", 10) is None:
            raise Failure(f"{name} did not answer uci")
        for option in options:
            engine.send("setoption name " + option)
        engine.send("ucinewgame")
        engine.send("isready")
        if engine.waitFor(lambda line: line == "readyok", 10) is None:
            raise Failure(f"{name} did not answer isready")
        return engine

    def positionText(self, moves):
        text = f"position fen {self.startFen}" if self.startFen else "position startpos"
        return text + (" moves " + " ".join(moves) if moves else "")

    def goText(self, clock, movesMade, side, ponder=False):
        text = "go ponder " if ponder else "go "
        text += (f"wtime {int(clock['white'] * 1000)} btime {int(clock['black'] * 1000)} "
                 f"winc {int(self.increment * 1000)} binc {int(self.increment * 1000)}")
        if self.movesPerControl:
            text += f" movestogo {self.movesPerControl - movesMade[side] % self.movesPerControl}"
        return text

    def awaitBestMove(self, engine, deadline, fen):
        while True:
            line = engine.readLine(deadline - time.monotonic())
            if line is None:
                raise Failure(f"{engine.name} stalled at {fen}")
            if engine is self.quon and line.startswith("info string") and "book" not in line:
                raise Failure(f"quon complained: '{line}' at {fen}")
            if line.startswith("bestmove"):
                match = BEST_MOVE_LINE.match(line)
                if not match:
                    raise Failure(f"{engine.name} sent the malformed line '{line}' at {fen}")
                return match.group(1), match.group(3)

    def play(self):
        self.fenAtStart = self.startFen or START_FEN
        self.referee = Referee(self.programs["stockfish"], self.scratch)
        book = os.path.join(os.path.dirname(self.programs["quon"]), "book.bk")
        if os.path.exists(book):
            os.symlink(book, os.path.join(self.scratch, "book.bk"))
        self.quon = self.startUci("quon", [self.programs["quon"]],
                                  ["Move Overhead value 30"] +
                                  (["Ponder value true"] if self.ponder else []) +
                                  [" value ".join(option.split("=", 1))
                                   for option in self.programs["quonOptions"]])
        self.opponent = self.startUci("stockfish", [self.programs["stockfish"]],
                                      ["Skill Level value 0", "Threads value 1", "Hash value 16"])
        engines = {self.quonColour: self.quon,
                   ("black" if self.quonColour == "white" else "white"): self.opponent}
        clock = {"white": self.base, "black": self.base}
        movesMade = {"white": (len(self.opening) + 1) // 2, "black": len(self.opening) // 2}
        legal, inCheck, fen = self.examine()
        self.fens.append(fen)
        for move in self.opening:
            self.moves.append(move)
            legal, inCheck, fen = self.examine()
            self.fens.append(fen)
        pondering = None  # quon's expected reply while it ponders on it
        try:
            while True:
                side = "white" if fen.split()[1] == "w" else "black"
                engine = engines[side]
                isQuon = engine is self.quon
                if isQuon and pondering is not None:
                    if self.moves[-1] == pondering:
                        self.ponderHits += 1
                        self.quon.send("ponderhit")
                        start = time.monotonic()
                    else:
                        self.quon.send("stop")
                        self.awaitBestMove(self.quon, time.monotonic() + STALL_GRACE, fen)
                        pondering = None
                if not isQuon or pondering is None:
                    engine.send(self.positionText(self.moves))
                    engine.send(self.goText(clock, movesMade, side))
                    start = time.monotonic()
                if isQuon:
                    pondering = None
                move, expected = self.awaitBestMove(engine, start + clock[side] + STALL_GRACE, fen)
                elapsed = time.monotonic() - start
                clock[side] -= elapsed
                if clock[side] < 0:
                    if isQuon:
                        raise Failure(f"quon moved {move} after its flag fell "
                                      f"({-clock[side]:.3f} s late)")
                    self.finish(*self.winForQuon("stockfish lost on time"))
                    return
                if isQuon:
                    left = clock[side]
                    self.smallestClock = left if self.smallestClock is None else min(self.smallestClock, left)
                movesMade[side] += 1
                clock[side] += self.increment
                if self.movesPerControl and movesMade[side] % self.movesPerControl == 0:
                    clock[side] += self.base
                if move not in legal:
                    who = "quon" if isQuon else "stockfish"
                    raise Failure(f"{who} played the illegal move {move} at {fen}")
                self.moves.append(move)
                legal, inCheck, fen = self.examine()
                self.fens.append(fen)
                end = self.refereeEnd(legal, inCheck, fen)
                if end:
                    self.finish(*end)
                    return
                if isQuon and self.ponder and expected and expected in legal:
                    self.quon.send(self.positionText(self.moves + [expected]))
                    self.quon.send(self.goText(clock, movesMade, side, ponder=True))
                    pondering = expected
        except EngineGone as gone:
            if self.quon.proc.poll() is not None or str(gone).startswith("quon "):
                raise Failure(f"quon crashed: {gone}")
            raise Failure(f"stockfish ended: {gone}")

    def close(self):
        status = None
        for engine in (getattr(self, "quon", None), getattr(self, "opponent", None)):
            if engine is not None:
                code = engine.close()
                if engine is self.quon:
                    status = code
        if getattr(self, "referee", None):
            self.referee.close()
        return status


def uciLabel(number, plan):
    colour, control, startFen, opening, ponder = plan
    return (f"UCI game {number}: quon ({colour}) against stockfish at skill level 0, "
            + (f"{control[0]} moves in {control[1]:g} s" if control[0]
               else f"{control[1]:g} s + {control[2]:g} s a move")
            + (f", from {startFen}" if startFen else ", opening " + " ".join(opening))
            + (", quon pondering" if ponder else ""))


def splitOptions(args):
    """The values of the --option=NAME=VALUE arguments, and the other arguments (game numbers)."""
    options = [arg[len("--option="):] for arg in args if arg.startswith("--option=")]
    return options, [arg for arg in args if not arg.startswith("--option=")]


def playInScratch(makeGame, label):
    """Plays the game makeGame(scratch) builds, in a scratch directory of its own. Returns the
    game, quon's exit status and its standard error; None after printing why the game failed."""
    with tempfile.TemporaryDirectory() as scratch:
        game = makeGame(scratch)
        try:
            game.play()
        except Failure as failure:
            print(f"{label}\n  FAILED: {failure}")
            quon = getattr(game, "quon", None)
            if quon is not None:
                print("  quon's last lines:\n    " + quon.tail().replace("\n", "\n    "))
            print("  moves: " + " ".join(game.moves))
            game.close()
            return None
        status = game.close()
        stderrText = open(os.path.join(scratch, "quon.stderr"), "rb").read()
    return game, status, stderrText


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--uci":
        return uciMain(sys.argv[2:])
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    options, numbers = splitOptions(sys.argv[2:])
    programs = {"quon": os.path.abspath(sys.argv[1]), "quonOptions": options}
    chosen = [int(arg) for arg in numbers] or list(range(1, len(GAMES) + 1))
    # Games named on the command line are played however few they are.
    minimum = 1 if numbers else MIN_GAMES
    needed = {"stockfish"} | {GAMES[number - 1][0] for number in chosen}
    missing = []
    for name in sorted(needed):
        path = findProgram(name)
        if path is None:
            missing.append(name)
        programs[name] = path
    if missing:
        print("not installed: " + ", ".join(missing))
        # The games of a missing opponent are left out while enough others remain to play.
        playable = [number for number in chosen if GAMES[number - 1][0] not in missing]
        if "stockfish" in missing or len(playable) < minimum:
            return 1 if os.environ.get("CI") else 77
        chosen = playable

    failures = 0
    points = 0.0
    largest = (None, None, 0)
    for number in chosen:
        plan = GAMES[number - 1]
        control = plan[2]
        label = (f"game {number}: quon ({plan[1]}) against {plan[0]}, "
                 + (f"st {control[4]}, {control[5]} plies" if control[4]
                    else f"{control[0]} moves in {control[1]:g} s" if control[0]
                    else f"{control[1]:g} s + {control[2]:g} s a move")
                 + (f", from {plan[3]}" if plan[3] else ", opening " + " ".join(plan[4])))
        played = playInScratch(lambda scratch: Game(number, plan, programs, scratch), label)
        if played is None:
            failures += 1
            continue
        game, status, stderrText = played
        if status != 0:
            failures += 1
            print(f"{label}\n  FAILED: quon ended with status {status}")
            continue
        if stderrText:
            failures += 1
            print(f"{label}\n  FAILED: quon wrote to standard error: {stderrText[:200]!r}")
            continue
        points += game.quonPoints()
        ply, overrun = game.largestOverrun
        if ply is not None and (largest[0] is None or overrun > largest[2]):
            largest = (number, ply, overrun)
        smallest = f"{game.smallestClock:.2f} s" if game.smallestClock is not None else "-"
        claims = ", ".join(game.quonClaims) or "none"
        print(f"{label}\n  {game.result} ({game.reason}) after {len(game.moves)} plies; "
              f"quon's smallest clock {smallest}; quon announced: {claims}")
    played = len(chosen) - failures
    print(f"score: quon {points:g} of {played} complete games")
    if largest[0] is not None:
        print(f"largest overrun of the allotted time: {largest[2]:.0f} ms "
              f"(game {largest[0]}, ply {largest[1]})")
    print(f"{played} passed, {failures} failed")
    return 1 if failures else 0


def uciMain(args):
    """matchTest.py --uci QUON_BINARY [GAME_NUMBER ...]: the UCI games."""
    if not args:
        print(__doc__)
        return 2
    options, numbers = splitOptions(args[1:])
    programs = {"quon": os.path.abspath(args[0]), "stockfish": findProgram("stockfish"),
                "quonOptions": options}
    if programs["stockfish"] is None:
        print("not installed: stockfish")
        return 1 if os.environ.get("CI") else 77
    chosen = [int(arg) for arg in numbers] or list(range(1, len(UCI_GAMES) + 1))
    failures = 0
    points = 0.0
    for number in chosen:
        plan = UCI_GAMES[number - 1]
        label = uciLabel(number, plan)
        played = playInScratch(lambda scratch: UciGame(number, plan, programs, scratch),
                               label)
        if played is None:
            failures += 1
            continue
        game, status, stderrText = played
        if status != 0 or stderrText:
            failures += 1
            print(f"{label}\n  FAILED: quon ended with status {status}, standard error "
                  f"{stderrText[:200]!r}")
            continue
        points += game.quonPoints()
        smallest = f"{game.smallestClock:.2f} s" if game.smallestClock is not None else "-"
        print(f"{label}\n  {game.result} ({game.reason}) after {len(game.moves)} plies; "
              f"quon's smallest clock {smallest}"
              + (f"; {game.ponderHits} ponderhits" if game.ponder else ""))
    played = len(chosen) - failures
    print(f"score: quon {points:g} of {played} complete UCI games")
    print(f"{played} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
