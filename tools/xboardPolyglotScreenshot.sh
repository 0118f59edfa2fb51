#!/usr/bin/env bash
# Plays Quon, spoken to in UCI through Debian's polyglot adaptor, against phalanx under Debian's
# xboard on a virtual X display, and saves a screenshot of the board, with both engines' thinking
# beside it, once the game has run.
#
#   tools/xboardPolyglotScreenshot.sh [OUTPUT.png [SECONDS]]
#
# Needs build/quon and the Debian packages xboard, polyglot, xvfb, phalanx, x11-apps, xdotool and
# imagemagick. The polyglot ini is generated into a scratch directory, which also holds
# everything the game writes; the PGN of the game and polyglot's log of the UCI dialogue are
# copied beside the screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
output=${1:-$root/build/xboard-polyglot.png}
seconds=${2:-40}
quon=$root/build/quon
export PATH=/usr/bin:$PATH:/usr/games

source "$root/tools/virtualDisplay.sh"
requirePrograms "xboard polyglot xvfb phalanx x11-apps xdotool imagemagick" xboard polyglot Xvfb \
    phalanx xwd xdotool convert
if [ ! -x "$quon" ] || [ ! -f "$root/build/book.bk" ]; then
    echo "build/quon or build/book.bk is missing: build first (tools/test.sh or tools/play.sh)"
    exit 1
fi

startVirtualDisplay

# Polyglot starts Quon in a directory of its own (ini file and opening book beside it) and
# sends "uci" as its first line; the [Engine] section is handed over as setoption lines.
mkdir "$work/quon" "$work/phalanx"
echo "# Quon under polyglot: the built-in settings" >"$work/quon/quonx.ini"
ln -s "$root/build/book.bk" "$work/quon/book.bk"
cat >"$work/quon.ini" <<INI
[PolyGlot]
EngineName = Quon (UCI)
EngineDir = $work/quon
EngineCommand = env QUON_LOCAL_ONLY=1 $quon
Book = false
Log = true
LogFile = $work/polyglot.log
Resign = false

[Engine]
Hash = 64
OwnBook = true
Move Overhead = 50
MultiPV = 1
INI

# Without a window manager every window stands where xboard puts it: the board at the top
# left, the engines' thinking (one pane each) to its right, never over it, and no other window,
# whatever a settings file would open.
HOME=$work DISPLAY=$display xboard \
    -fcp "polyglot $work/quon.ini" -fd "$work" -fn "Quon (UCI)" \
    -scp phalanx -sd "$work/phalanx" -sn Phalanx \
    -matchGames 1 -timeControl 1 -timeIncrement 1 \
    -saveGameFile "$work/game.pgn" -autoCallFlag true -popupExitMessage false \
    -showThinking true -boardSize Medium \
    -engineOutputUp true -engineOutputW 490 -engineOutputH 620 -moveHistoryUp false \
    -evalGraphUp false >"$work/xboard.log" 2>&1 &
xboardPid=$!
# xboard opens its windows at the top left; the thinking goes to the right of the board.
DISPLAY=$display timeout 20 xdotool search --sync --name "Engine Output" windowmove 530 0 \
    >/dev/null || true

sleep "$seconds"
saveScreenshot "$output"
if [ -s "$work/polyglot.log" ]; then
    cp "$work/polyglot.log" "${output%.png}.polyglot.log"
    echo "polyglot's log: ${output%.png}.polyglot.log"
fi
