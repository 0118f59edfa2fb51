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
# Bad input: no records, a record cut short, a record that does not decode. Each is refused
# with one line before anything is written.
refused() {
    if /usr/bin/python3 "$trainer" "$1" "$scratch/bad.nnue" --epochs 1 >"$scratch/out" 2>&1; then
        echo "trainer accepted $1"; exit 1
    fi
    grep -q "^Error: .*$2" "$scratch/out" || { cat "$scratch/out"; exit 1; }
    test ! -e "$scratch/bad.nnue"
}
mkdir "$scratch/empty" "$scratch/short" "$scratch/garbled"
refused "$scratch/empty" "no training records"
head -c 100 "$scratch/data/worker0.bin" >"$scratch/short/a.bin"
refused "$scratch/short" "partial record"
cp "$scratch/data/worker0.bin" "$scratch/garbled/a.bin"
printf '\377\377\377\377\377\377\377\377' >>"$scratch/garbled/a.bin"
head -c 24 /dev/zero >>"$scratch/garbled/a.bin"
refused "$scratch/garbled" "does not decode"
