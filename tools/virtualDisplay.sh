# Sourced by the screenshot scripts: a scratch directory, a virtual X display, and the
# screenshot with the game's PGN copied beside it.
#
#   requirePrograms PACKAGES PROGRAM...   ends the script when a program is missing
#   startVirtualDisplay                   sets work (scratch directory) and display; the
#                                         display, any xboardPid and work go at exit
#   saveScreenshot OUTPUT                 the screen as OUTPUT, work/game.pgn beside it

requirePrograms() {
    local packages=$1
    shift
    for program in "$@"; do
        if ! command -v "$program" >/dev/null; then
            echo "missing $program (Debian packages: $packages)"
            exit 1
        fi
    done
}

cleanupVirtualDisplay() {
    [ -n "${xboardPid:-}" ] && kill "$xboardPid" 2>/dev/null || true
    [ -n "${xvfbPid:-}" ] && kill "$xvfbPid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}

startVirtualDisplay() {
    work=$(mktemp -d)
    xvfbPid=
    xboardPid=
    trap cleanupVirtualDisplay EXIT
    # Xvfb picks a free display number itself and writes it to the descriptor given.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfbPid=$!
    for _ in $(seq 50); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    display=:$(head -n 1 "$work/display")
}

saveScreenshot() {
    local output=$1
    DISPLAY=$display xwd -root -silent | convert xwd:- "$output"
    echo "screenshot: $output"
    if [ -s "$work/game.pgn" ]; then
        cp "$work/game.pgn" "${output%.png}.pgn"
        echo "game: ${output%.png}.pgn"
    fi
}
