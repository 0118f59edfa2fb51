#!/usr/bin/env bash
# Start-up time: from process start to the first console prompt ("wt> "), with every table
# built and the default transposition table allocated and cleared. Prints the median and the
# fastest of several runs. Usage: tools/startupBench.sh [path/to/quon] [runs] [quon arguments...]
set -euo pipefail
quon="$(realpath "${1:-build/quon}")"
runs="${2:-15}"
shift $(( $# > 2 ? 2 : $# ))
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# The files beside the build's binary would otherwise be read, and the figure would depend on
# them; QUON_LOCAL_ONLY= (empty) in the caller's environment measures the start with the look-up.
export QUON_LOCAL_ONLY=${QUON_LOCAL_ONLY-1}
python3 - "$quon" "$runs" "$@" <<'PYTHON'
import os, statistics, subprocess, sys, time

quon, runs, extra = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
times = []
for _ in range(runs):
    start = time.perf_counter()
    engine = subprocess.Popen([quon] + extra, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    seen = b""
    while not seen.endswith(b"wt> "):
        chunk = os.read(engine.stdout.fileno(), 4096)
        if not chunk:
            sys.exit("the engine ended before its first prompt")
        seen += chunk
    times.append((time.perf_counter() - start) * 1000)
    engine.communicate(b"quit\n")
print(f"start-up to first prompt ({runs} runs{', ' + ' '.join(extra) if extra else ''}): "
      f"median {statistics.median(times):.1f} ms, fastest {min(times):.1f} ms")
PYTHON
