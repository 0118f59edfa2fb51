#!/usr/bin/env bash
# Perft speed: quon-tool perft on the deep positions, and Debian's stockfish "go perft" on the
# same positions in the same run where it is installed, with both rates and their ratio.
# Usage: tools/perftBench.sh [--quick] (environment: QUON_TOOL, default build/quon-tool)
# Neither plays its last ply: stockfish counts it in bulk from a legal move list, quon-tool
# tests each generated move's legality from the occupancy without making it.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${QUON_TOOL:-build/quon-tool}
[ -x "$tool" ] || { echo "no $tool: build first (cmake --build build)"; exit 1; }
stockfish=$(command -v stockfish || true)
[ -n "$stockfish" ] || [ ! -x /usr/games/stockfish ] || stockfish=/usr/games/stockfish

positions=(
    "6|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    "5|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "7|8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
    "5|r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
    "5|rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
    "5|r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
)
shallower=0
[ "${1:-}" = "--quick" ] && shallower=1

nowMs() { echo $(( $(date +%s%N) / 1000000 )); }

totalLeaves=0 totalQuonMs=0 totalFishMs=0 mismatches=0
printf "%-6s %12s %10s %10s %10s %8s\n" depth leaves "quon M/s" "sf M/s" "sf/quon" position
for entry in "${positions[@]}"; do
    depth=$(( ${entry%%|*} - shallower ))
    fen=${entry#*|}
    # shellcheck disable=SC2086
    output=$("$tool" perft "$depth" $fen)
    leaves=${output%% *}
    quonMs=$(echo "$output" | sed -E 's/.* in ([0-9]+) ms.*/\1/')
    [ "$quonMs" -gt 0 ] || quonMs=1
    quonRate=$(awk -v n="$leaves" -v t="$quonMs" 'BEGIN { printf "%.2f", n / t / 1000 }')
    fishRate="-" ratio="-"
    if [ -n "$stockfish" ]; then
        # The start-up of the process (loading its network) is timed on a depth-1 run and
        # taken off, so that both rates measure the counting alone.
        start=$(nowMs)
        printf 'position fen %s\ngo perft 1\nquit\n' "$fen" | "$stockfish" >/dev/null 2>&1
        startupMs=$(( $(nowMs) - start ))
        start=$(nowMs)
        fishLeaves=$(printf 'position fen %s\ngo perft %d\nquit\n' "$fen" "$depth" |
            "$stockfish" 2>/dev/null | sed -n 's/^Nodes searched: //p')
        fishMs=$(( $(nowMs) - start - startupMs ))
        [ "$fishMs" -gt 0 ] || fishMs=1
        if [ "$fishLeaves" != "$leaves" ]; then
            echo "count mismatch: quon $leaves, stockfish $fishLeaves: $fen"
            mismatches=$((mismatches + 1))
        fi
        fishRate=$(awk -v n="$leaves" -v t="$fishMs" 'BEGIN { printf "%.2f", n / t / 1000 }')
        ratio=$(awk -v a="$fishRate" -v b="$quonRate" 'BEGIN { printf "%.2f", a / b }')
        totalFishMs=$((totalFishMs + fishMs))
    fi
    totalLeaves=$((totalLeaves + leaves))
    totalQuonMs=$((totalQuonMs + quonMs))
    printf "%-6s %12s %10s %10s %10s   %s\n" "$depth" "$leaves" "$quonRate" "$fishRate" "$ratio" "$fen"
done
quonRate=$(awk -v n="$totalLeaves" -v t="$totalQuonMs" 'BEGIN { printf "%.2f", n / t / 1000 }')
if [ -n "$stockfish" ]; then
    fishRate=$(awk -v n="$totalLeaves" -v t="$totalFishMs" 'BEGIN { printf "%.2f", n / t / 1000 }')
    ratio=$(awk -v a="$fishRate" -v b="$quonRate" 'BEGIN { printf "%.2f", a / b }')
    echo "total: $totalLeaves leaves; quon $quonRate M leaves/s, stockfish $fishRate M leaves/s, ratio $ratio"
else
    echo "total: $totalLeaves leaves; quon $quonRate M leaves/s (stockfish not installed)"
fi
[ "$mismatches" -eq 0 ]
