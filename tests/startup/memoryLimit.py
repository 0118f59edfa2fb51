#!/usr/bin/env python3
"""The hash tables stay within the machine: a memory size beyond half of the physical memory,
given as the argument "m=" or as the ini key "memory", is cut to that limit with one warning
line, and the table size that the start-up line shows fits in the limit beside the pawn table.
The UCI option Hash at its advertised maximum is cut the same way, and the warning comes as an
info string, as every line of that dialogue must. The expected figures are computed here from
the machine's physical memory. A table beyond what "hashsize" offers comes back at its size
after the book menu's creation and pruning.

Usage: memoryLimit.py QUON CASE
Cases:
  argument      the argument m=100000
  iniKey        the ini line "memory 100000"
  uciHash       "setoption name Hash value <the largest Hash>" in the UCI dialogue
  afterBookWork m=2000, a creation and a pruning, then the Hash default that "uci" shows
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

MB = 1048576
REQUEST_MB = 100000
LARGEST_REQUEST_MB = 32772  # the entry count must stay a 32-bit value
MEMORY_RESERVE_MB = 5
PAWN_TABLE_BYTES = 100000 * 32
ENTRY_BYTES = 16


def memoryLimit():
    return os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE") // 2


def largestHash():
    return min(memoryLimit(), (2**31 - 1) * ENTRY_BYTES) // MB


def expectedLines(requested):
    limit = memoryLimit()
    fitting = min((limit - PAWN_TABLE_BYTES) // ENTRY_BYTES, 2**31 - 1)
    if requested <= fitting:
        return [], requested * ENTRY_BYTES // MB
    entries = fitting
    warning = (f"Warning: the hash tables may use at most {limit // MB} MB, half of the physical "
               f"memory: the transposition table gets {entries * ENTRY_BYTES // MB} MB")
    return [warning], entries * ENTRY_BYTES // MB


def checkUciHash(quon, scratch, environment):
    commands = f"uci\nsetoption name Hash value {largestHash()}\nisready\nquit\n"
    run = subprocess.run([quon], input=commands.encode(), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, cwd=scratch, env=environment, timeout=120)
    output = run.stdout.decode(errors="replace").split("\n")
    answers = output[output.index("uciok") + 1:] if "uciok" in output else []
    warnings, _ = expectedLines(min(largestHash() * 65536, 2**31 - 1))
    expected = ["info string " + line for line in warnings] + ["readyok", ""]
    if run.returncode != 0 or run.stderr or answers != expected:
        print(f"exit status {run.returncode}, standard error {run.stderr[-2000:]!r}")
        print(f"answers {answers} instead of {expected}")
        return 1
    return 0


def afterBookWork(quon, environment):
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "book")
    with tempfile.TemporaryDirectory() as scratch:
        shutil.copy(os.path.join(data, "small.pgn"), os.path.join(scratch, "games1.pgn"))
        shutil.copy(os.path.join(data, "small.bk"), os.path.join(scratch, "book.bk"))
        run = subprocess.run([quon, "m=2000"], input=b"book\n2\ngames1.pgn\n999\n3\n"
                             b"book\n4\n0\n0\nuci\nquit\n", stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=scratch, env=environment, timeout=120)
    output = run.stdout.decode(errors="replace")
    before = re.search(r"^Hash table size = (\d+) MB$", output, re.M)
    after = re.search(r"^option name Hash type spin default (\d+) ", output, re.M)
    works = [line for line in output.split("\n") if line.startswith("time required to")]
    if run.returncode != 0 or run.stderr or not before or not after or len(works) != 2 or \
            before.group(1) != after.group(1):
        print(f"exit status {run.returncode}, standard error {run.stderr[-2000:]!r}")
        print(f"table before: {before and before.group(0)}, after: {after and after.group(0)}, "
              f"book work done: {works}")
        return 1
    return 0


def main():
    cases = ("argument", "iniKey", "uciHash", "afterBookWork")
    if len(sys.argv) != 3 or sys.argv[2] not in cases:
        print(__doc__)
        return 2
    quon = os.path.abspath(sys.argv[1])
    environment = dict(os.environ, QUON_LOCAL_ONLY="1")
    if sys.argv[2] == "afterBookWork":
        return afterBookWork(quon, environment)
    with tempfile.TemporaryDirectory() as scratch:
        if sys.argv[2] == "uciHash":
            return checkUciHash(quon, scratch, environment)
        arguments = []
        if sys.argv[2] == "argument":
            arguments = [f"m={REQUEST_MB}"]
        else:
            with open(os.path.join(scratch, "quonx.ini"), "w") as f:
                f.write(f"memory {REQUEST_MB}\n")
        run = subprocess.run([quon] + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=scratch, env=environment, timeout=120)
    output = run.stdout.decode(errors="replace").split("\n")
    warnings, megabytes = expectedLines(
        (min(REQUEST_MB, LARGEST_REQUEST_MB) - MEMORY_RESERVE_MB) * 65536)
    failed = False
    if run.returncode != 0 or run.stderr:
        print(f"exit status {run.returncode}, standard error {run.stderr[-2000:]!r}")
        failed = True
    shown = [line for line in output if line.startswith("Warning: the hash tables")]
    if shown != warnings:
        print(f"warning lines {shown} instead of {warnings}")
        failed = True
    if f"Hash table size = {megabytes} MB" not in output:
        print(f"no line 'Hash table size = {megabytes} MB'")
        failed = True
    if failed:
        print("\n".join(output[:12]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
