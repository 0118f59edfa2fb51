#!/usr/bin/env python3
"""The calibration table of quon's strength levels from match.py result files.

Usage: strengthTable.py RESULTS.jsonl [MORE.jsonl ...]

Reads every game of the files. Games of quon@LEVEL (and of quon at full strength, "quon")
against a reference give the table's rows;
a reference's rating is the ELO of stockfish@ELO, and for any other reference (fairymax,
phalanx, ...) the rating its own games against stockfish@ELO in the same files imply. Each cell
shows the level's score against that reference and the rating the score implies; the last
column combines the cells by their error bars (a clean sweep only gives a bound and is left
out of the combination). Ratings are on the scale of stockfish's UCI_Elo at the time control
of the games; levels below its floor are extrapolated from the references above them.
"""
import json
import math
import re
import sys

# A level's games, and those of the full strength ("quon" alone), give the table's rows.
LEVEL = re.compile(r"^quon(?:@(\d+))?$")
FULL = 1 << 30
STOCKFISH = re.compile(r"^stockfish@(\d+)$")


def eloFromScore(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)


def tally(games, player):
    """(points, games, Elo difference, its 95% half-interval) from player's view."""
    wins = draws = losses = 0
    for game in games:
        white = game["white"] == player
        if game["result"] == "1/2-1/2":
            draws += 1
        elif (game["result"] == "1-0") == white:
            wins += 1
        else:
            losses += 1
    n = wins + draws + losses
    points = wins + 0.5 * draws
    score = points / n
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
    # The interval on the Elo scale from the slope at the score (a symmetric approximation).
    slope = 400 / math.log(10) / max(score * (1 - score), 1e-6)
    margin = 1.96 * math.sqrt(variance / n) * slope if 0 < points < n else None
    return points, n, eloFromScore(score), margin


def main():
    games = []
    for path in sys.argv[1:]:
        with open(path) as file:
            games += [json.loads(line) for line in file if line.strip()]
    pairings = {}
    for game in games:
        pairings.setdefault(frozenset((game["white"], game["black"])), []).append(game)

    ratings = {}
    for pair in pairings:
        for name in pair:
            match = STOCKFISH.match(name)
            if match:
                ratings[name] = (int(match.group(1)), 0.0)
    # Other references are anchored by their games against stockfish@ELO.
    anchors = {}
    for pair, pairGames in pairings.items():
        names = sorted(pair)
        if len(names) != 2:
            continue
        for own, other in (names, names[::-1]):
            if own in ratings or LEVEL.match(own) or other not in ratings:
                continue
            points, n, elo, margin = tally(pairGames, own)
            if margin is not None:
                anchors.setdefault(own, []).append((ratings[other][0] + elo, margin))
    for name, estimates in anchors.items():
        weights = [1 / margin ** 2 for _, margin in estimates]
        value = sum(w * r for w, (r, _) in zip(weights, estimates)) / sum(weights)
        ratings[name] = (value, 1 / math.sqrt(sum(weights)))

    levels = sorted({int(LEVEL.match(name).group(1) or FULL) for pair in pairings
                     for name in pair if LEVEL.match(name)})
    references = sorted({name for pair in pairings for name in pair
                         if not LEVEL.match(name) and any(LEVEL.match(n) for n in pair)},
                        key=lambda name: ratings.get(name, (1e9, 0))[0])
    print("References (rating on stockfish's UCI_Elo scale):")
    for name in references:
        if name in ratings:
            value, error = ratings[name]
            text = f"{value:.0f}" + (f" +/- {error:.0f} (from its games against stockfish)"
                                     if error else "")
        else:
            text = "not anchored"
        print(f"  {name}: {text}")
    header = ["level"] + references + ["implied rating"]
    rows = []
    for level in levels:
        player = "quon" if level == FULL else f"quon@{level}"
        cells = []
        estimates = []
        for reference in references:
            pairGames = pairings.get(frozenset((player, reference)))
            if not pairGames:
                cells.append("-")
                continue
            points, n, elo, margin = tally(pairGames, player)
            cell = f"{points:g}/{n} ({100 * points / n:.0f}%)"
            if reference in ratings:
                base, baseError = ratings[reference]
                if margin is None:
                    sign = "<" if points == 0 else ">"
                    edge = eloFromScore((points + 0.5) / (n + 1) if points == 0
                                        else (points - 0.5) / n)
                    cell += f" {sign}{base + edge:.0f}"
                else:
                    error = math.sqrt(margin ** 2 + baseError ** 2)
                    cell += f" {base + elo:.0f}"
                    estimates.append((base + elo, error))
            cells.append(cell)
        if estimates:
            weights = [1 / error ** 2 for _, error in estimates]
            value = sum(w * r for w, (r, _) in zip(weights, estimates)) / sum(weights)
            implied = f"{value:.0f} +/- {1 / math.sqrt(sum(weights)):.0f}"
        else:
            implied = "-"
        rows.append(["full" if level == FULL else str(level)] + cells + [implied])
    widths = [max(len(row[k]) for row in rows + [header]) for k in range(len(header))]
    for row in [header] + rows:
        print("| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |")
    faults = [g for g in games if g.get("fault")]
    print(f"{len(games)} games, {len(faults)} with a fault: " + ", ".join(
        f"{g[g['fault']['engine']]} {g['fault']['kind']}" for g in faults))


if __name__ == "__main__":
    sys.exit(main())
