#!/usr/bin/env python3
"""Games saved by "save" read back by Debian's pgn-extract with no error and the same moves.

Usage: checkSavedGames.py QUON_BINARY TRANSCRIPT.in ...

Each transcript input is fed to the engine in a scratch directory; every PGN file it saves
(games.pgn, the engine's own log, aside) is read by pgn-extract, which must report every game
matched and no error, and whose own export of the games must hold exactly the moves, move
numbers and results that the engine wrote. Without pgn-extract the test is skipped (status 77),
except under CI, where that is a failure.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def findPgnExtract():
    found = shutil.which("pgn-extract")
    if found is None and os.path.exists("/usr/games/pgn-extract"):
        found = "/usr/games/pgn-extract"
    return found


def movetext(pgn):
    """The movetext tokens of every game, tags and blank lines left out."""
    games = []
    current = None
    for line in pgn.splitlines():
        if line.startswith("["):
            if current is not None and current["moves"]:
                games.append(current)
                current = None
            if current is None:
                current = {"moves": [], "tags": {}}
            match = re.match(r'\[(\w+) "(.*)"\]', line)
            if match:
                current["tags"][match.group(1)] = match.group(2)
        elif line.strip() and current is not None:
            current["moves"] += line.split()
    if current is not None:
        games.append(current)
    return games


def checkFile(pgnExtract, path):
    run = subprocess.run([pgnExtract, "-Wsan", path], capture_output=True, text=True, timeout=60)
    with open(path) as f:
        ours = movetext(f.read())
    problems = []
    if run.returncode != 0:
        problems.append(f"pgn-extract ended with status {run.returncode}")
    summary = re.search(r"(\d+) games? matched out of (\d+)", run.stderr)
    if not summary or summary.group(1) != summary.group(2) or int(summary.group(2)) != len(ours):
        problems.append("not every game was matched")
    for line in run.stderr.splitlines():
        if not line.startswith("Processing ") and not re.match(r"\d+ games? matched", line) \
                and not re.match(r"^\S+ - \S+ ", line):
            problems.append("pgn-extract: " + line)
    theirs = movetext(run.stdout)
    if [g["moves"] for g in theirs] != [g["moves"] for g in ours]:
        problems.append(f"moves differ:\n  ours:   {[g['moves'] for g in ours]}\n"
                        f"  theirs: {[g['moves'] for g in theirs]}")
    for game in ours:
        for tag in ("Event", "Site", "Date", "Round", "White", "Black", "Result"):
            if tag not in game["tags"]:
                problems.append(f"tag {tag} missing")
        if game["moves"][-1] != game["tags"].get("Result"):
            problems.append("the movetext does not end with the result")
    return len(ours), problems


def main():
    quon = os.path.abspath(sys.argv[1])
    pgnExtract = findPgnExtract()
    if pgnExtract is None:
        print("pgn-extract is not installed")
        return 1 if os.environ.get("CI") else 77
    failed = False
    for inputPath in sys.argv[2:]:
        with tempfile.TemporaryDirectory() as scratch, open(inputPath, "rb") as stdin:
            env = dict(os.environ, QUON_LOCAL_ONLY="1")
            subprocess.run([quon], stdin=stdin, stdout=subprocess.DEVNULL, cwd=scratch, env=env,
                           timeout=300, check=True)
            saved = sorted(name for name in os.listdir(scratch)
                           if name.endswith(".pgn") and name != "games.pgn")
            if not saved:
                print(f"{inputPath}: no game saved")
                failed = True
            for name in saved:
                games, problems = checkFile(pgnExtract, os.path.join(scratch, name))
                print(f"{os.path.basename(inputPath)}: {name}: {games} game(s)")
                for problem in problems:
                    print("  " + problem)
                failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
