#!/bin/sh
# The trainer end to end on a few thousand self-play records: one epoch, then the engine loads
# the network it wrote and searches with it.
# Usage: trainSmoke.sh QUON_TOOL OPENINGS TRAINER
set -eu
tool=$1
openings=$2
trainer=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$tool" datagen "$scratch/data" 3000 --nodes 300 --workers 2 --openings "$openings" </dev/null
/usr/bin/python3 "$trainer" "$scratch/data" "$scratch/smoke.nnue" --epochs 1 --threads 2 \
    --batch 1024 --positions-table 20
test -s "$scratch/smokeLoss.png"
test "$(grep -vc '^#' "$scratch/smokePositions.txt")" -eq 20
"$tool" search 3 --profile Strong --evalfile "$scratch/smoke.nnue" </dev/null | grep '^bestmove '
