#!/usr/bin/env bash
# Plays Quon against phalanx under Debian's xboard on a virtual X display and saves a
# screenshot of the board once the game has run for a while.
#
#   tools/xboardScreenshot.sh [OUTPUT.png [SECONDS [QUON]]]
#
# QUON is the engine to run: build/quon by default, or an installed one such as "quon" (the
# Debian package's, found on the PATH). xboard starts it in an empty directory of its own
# without -fd, so the engine finds its ini file and book beside itself or in its data
# directory, as it does under any interface.
# Needs the Debian packages xboard, xvfb, phalanx, x11-apps and imagemagick.
# Everything the game writes (xboard's settings, games.pgn) stays in a scratch directory;
# the PGN of the game is copied beside the screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
output=${1:-$root/build/xboard.png}
seconds=${2:-45}
quon=${3:-$root/build/quon}
# xboard starts the engine from its own directory: a path must not be relative to this one.
[[ $quon == */* ]] && quon=$(realpath "$quon")
export PATH=/usr/bin:$PATH:/usr/games

source "$root/tools/virtualDisplay.sh"
requirePrograms "xboard xvfb phalanx x11-apps imagemagick" xboard Xvfb phalanx xwd convert
if ! command -v "$quon" >/dev/null; then
    echo "$quon is missing: build first (tools/test.sh or tools/play.sh) or install the package"
    exit 1
fi

startVirtualDisplay

# Quon plays White; xboard runs in an empty directory, where Quon starts too and writes its
# game log.
mkdir "$work/quon" "$work/phalanx"
(cd "$work/quon" && HOME=$work DISPLAY=$display exec xboard \
    -fcp "$quon" -fn Quon \
    -scp phalanx -sd "$work/phalanx" -sn Phalanx \
    -matchGames 1 -timeControl 1 -timeIncrement 1 \
    -saveGameFile "$work/game.pgn" -autoCallFlag true -popupExitMessage false \
    -showThinking true -boardSize Medium >"$work/xboard.log" 2>&1) &
xboardPid=$!

sleep "$seconds"
saveScreenshot "$output"
if [ -s "$work/quon/games.pgn" ]; then
    echo "quon's game log:"
    sed 's/^/    /' "$work/quon/games.pgn"
fi
