#!/usr/bin/env python3
"""quon-tool datagen as a run and its resumption meet it: whole 32-byte records that decode,
more of them after a second run on the same directory, and the progress line.

Usage: checkDatagen.py QUON_TOOL OPENINGS
"""
import os
import re
import subprocess
import sys
import tempfile

RECORD_BYTES = 32
MAN_CODES = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}


def records(path):
    data = open(path, "rb").read()
    if len(data) % RECORD_BYTES != 0:
        raise SystemExit(f"{path}: {len(data)} bytes is no whole number of records")
    for start in range(0, len(data), RECORD_BYTES):
        record = data[start:start + RECORD_BYTES]
        men = bin(int.from_bytes(record[0:8], "little")).count("1")
        codes = [(record[8 + i // 2] >> (4 * (i % 2))) & 15 for i in range(men)]
        score = int.from_bytes(record[24:26], "little", signed=True)
        if men > 32 or any(c not in MAN_CODES for c in codes) or record[26] > 2 or \
                record[27] > 1 or abs(score) > 9000:
            raise SystemExit(f"{path}: record {start // RECORD_BYTES} does not decode")
    return len(data) // RECORD_BYTES


def run(tool, directory, count, openings):
    result = subprocess.run([tool, "datagen", directory, str(count), "--nodes", "300",
                             "--workers", "2", "--openings", openings],
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    if result.returncode != 0 or result.stdout:
        raise SystemExit(f"datagen failed ({result.returncode}): {result.stdout.decode()}")
    return sum(records(os.path.join(directory, f"worker{k}.bin")) for k in range(2))


def main():
    tool, openings = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as directory:
        first = run(tool, directory, 300, openings)
        if first < 300:
            raise SystemExit(f"{first} records, asked for 300")
        # A cut-off last record, as a killed run may leave, is dropped on resumption.
        with open(os.path.join(directory, "worker0.bin"), "ab") as out:
            out.write(b"\0" * 5)
        second = run(tool, directory, first + 300, openings)
        if second < first + 300:
            raise SystemExit(f"{second} records after resuming, asked for {first + 300}")
        progress = open(os.path.join(directory, "progress.txt")).read()
        if not re.match(r"games \d+ positions \d+ positions/s \d+ per worker \d+ time left \d+ s\n$",
                        progress):
            raise SystemExit(f"progress line: {progress!r}")
    print(f"records {first}, then {second}")


if __name__ == "__main__":
    main()
