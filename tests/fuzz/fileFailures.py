#!/usr/bin/env python3
"""Files written under failure: book creation, pruning, the benchmark report and the game log on
a full disk (a file-size limit with SIGXFSZ ignored; a small tmpfs where mounting is allowed), in
a directory the engine may not write (run as an unprivileged user when the test runs as root,
since root writes anywhere), and killed at moments spread over a creation and a pruning run.
After each: the old file byte for byte or the new one complete, no work file or half-written
file left behind, the right exit status and one error line.

Usage: fileFailures.py QUON QUON_TOOL OPENINGS_PGN CASE
Cases:
  makebookFullDisk      quon-tool makebook when the work file, then when the book cannot be written
  makebookNoSpace       the same on a full tmpfs (skipped, status 77, where mounting is refused)
  makebookUnwritable    the working directory, then the book's directory, not writable
  menuCreationFullDisk  menu option 2 on a full disk: no closing text, the old book is open again
  pruneFullDisk         menu option 4 when the work file, then when the book cannot be written
  pruneUnwritable       menu option 4 in a directory the engine may not write
  createKilled          quon-tool makebook killed at each stage; the next run finishes cleanly
  pruneKilled           menu option 4 killed at each stage; the next run finishes cleanly
  benchFullDisk         "bench" whose report cannot be written whole keeps the earlier report
  benchUnwritable       "bench" in a directory the engine may not write
  gameLogFullDisk       a game log that cannot be written is reported once and the dialogue goes on
  saveFullDisk          "save" that cannot append the whole game leaves the file as it was: an
                        earlier file cut back to its old length, a new one removed
  syncBeforeRename      the new book and the new report reach the disk before they are renamed
                        into place, and their directory after (traced with strace; skipped, status
                        77, where tracing is refused)
  nonRegularFiles       a FIFO, a directory and a device named as the book, the ini file, the
                        PGN file or a FEN file are refused at once with one line, where a FIFO
                        used to hang
  leftWorkFiles         work files that killed runs left (older fixed names, dead process ids,
                        any run number) go, those of a live process stay, and links planted
                        under the old fixed names are removed, never written through
  concurrentCreations   two creations in one directory at once, with sorted runs on disk, each
                        make their own book
A case this machine cannot stage fails instead of skipping when the environment variable CI is
set.
"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SKIPPED = 77
NOBODY = 65534
TIMEOUT = 120
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
ENVIRONMENT = dict(os.environ, QUON_LOCAL_ONLY="1")
WORK_FILE = "~$quonx.tmp"
# Ten plies: a work file of 120 bytes and a book of 8446, beyond a limit of 8192 bytes.
ONE_GAME = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *\n"
OLD_GAMES = "1. d4 d5 2. c4 e6 *\n"
SMALL_LIMIT = 8192
PRUNE_INPUT = b"book\n4\n1\n1\n"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def withFileSizeLimit(size):
    def prepare():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return prepare


class Scratch:
    """A directory of its own for each run, removed at the end even when made read-only."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="quonFiles")
        os.chmod(self.path, 0o755)
        self.programs = None

    def __enter__(self):
        return self

    def __exit__(self, *details):
        for root, directories, _ in os.walk(self.path):
            for directory in directories:
                os.chmod(os.path.join(root, directory), 0o755)
        os.chmod(self.path, 0o755)
        shutil.rmtree(self.path)
        if self.programs is not None:
            shutil.rmtree(self.programs)

    def join(self, *names):
        return os.path.join(self.path, *names)

    def write(self, name, content):
        with open(self.join(name), "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())

    def read(self, name):
        with open(self.join(name), "rb") as f:
            return f.read()

    def files(self, directory=""):
        return sorted(os.listdir(self.join(directory)))

    def unprivileged(self, command):
        """As root, command runs as nobody, from a copy of the program that nobody may run."""
        if os.geteuid() != 0:
            return command
        if self.programs is None:
            self.programs = tempfile.mkdtemp(prefix="quonPrograms")
            os.chmod(self.programs, 0o755)
        copy = os.path.join(self.programs, os.path.basename(command[0]))
        if not os.path.exists(copy):
            shutil.copy(command[0], copy)
            os.chmod(copy, 0o755)
        return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                copy] + command[1:]


def run(command, cwd, stdin=b"", fileSize=None, timeout=TIMEOUT):
    result = subprocess.run(command, cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=timeout, env=ENVIRONMENT,
                            preexec_fn=withFileSizeLimit(fileSize) if fileSize else None)
    check(result.stderr == b"", f"{command[0]}: standard error {result.stderr[-2000:]!r}")
    return result.returncode, result.stdout.decode(errors="replace")


def errorLines(output):
    lines = [line[4:] if line[:4] in ("wt> ", "bl> ") else line for line in output.split("\n")]
    return [line for line in lines if line.startswith("Error") or line.startswith("Quon> error")]


def expectOneError(output, start, label):
    errors = errorLines(output)
    if not check(len(errors) == 1 and errors[0].startswith(start),
                 f"{label}: expected one error line starting {start!r}, got {errors}"):
        print(output[-3000:])


def makeBook(tool, directory, pgnText, name="book.bk"):
    with open(os.path.join(directory, "source.pgn"), "w") as f:
        f.write(pgnText)
    status, output = run([tool, "makebook", "source.pgn", name], directory)
    os.remove(os.path.join(directory, "source.pgn"))
    assert status == 0, output
    with open(os.path.join(directory, name), "rb") as f:
        return f.read()


def openingsText(pgnPath):
    with open(pgnPath) as f:
        return f.read()


# ---- Creation ------------------------------------------------------------------------------

def makebookFullDisk(quon, tool, pgnPath):
    cases = [
        ("work file", openingsText(pgnPath), "Error: cannot write the work file ~$quonx.tmp"),
        ("book", ONE_GAME, "Error: writing the opening book (book.bk) failed (File too large), "
                           "the book stays as it was"),
    ]
    for label, games, error in cases:
        with Scratch() as scratch:
            old = makeBook(tool, scratch.path, OLD_GAMES)
            scratch.write("games.pgn", games)
            status, output = run([tool, "makebook", "games.pgn", "book.bk"], scratch.path,
                                 fileSize=SMALL_LIMIT)
            check(status == 1, f"{label}: exit status {status}")
            expectOneError(output, error, label)
            check(" games, " not in output and "time required" not in output,
                  f"{label}: success text after the failure")
            check(scratch.read("book.bk") == old, f"{label}: the old book changed")
            check(scratch.files() == ["book.bk", "games.pgn"], f"{label}: files {scratch.files()}")


def makebookNoSpace(quon, tool, pgnPath):
    with Scratch() as scratch:
        mountPoint = scratch.join("disk")
        os.mkdir(mountPoint)
        # Pages of 4 KB: the old book takes three, the PGN file one; the work file finds the
        # fifth free, the new book of three pages no longer fits.
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=20k,mode=755", "tmpfs",
                                  mountPoint], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL).returncode == 0
        if not mounted:
            print("mounting a tmpfs is not permitted here")
            return SKIPPED
        try:
            old = makeBook(tool, scratch.path, OLD_GAMES)
            shutil.copy(scratch.join("book.bk"), mountPoint)
            with open(os.path.join(mountPoint, "games.pgn"), "w") as f:
                f.write(ONE_GAME)
            status, output = run([tool, "makebook", "games.pgn", "book.bk"], mountPoint)
            check(status == 1, f"exit status {status}")
            expectOneError(output, "Error: writing the opening book (book.bk) failed (No space "
                                   "left on device), the book stays as it was", "tmpfs")
            with open(os.path.join(mountPoint, "book.bk"), "rb") as f:
                check(f.read() == old, "the old book changed")
            left = sorted(os.listdir(mountPoint))
            check(left == ["book.bk", "games.pgn"], f"files {left}")
        finally:
            subprocess.run(["umount", mountPoint])
    return 0


def makebookUnwritable(quon, tool, pgnPath):
    # The working directory, where the work file goes.
    with Scratch() as scratch:
        old = makeBook(tool, scratch.path, OLD_GAMES)
        scratch.write("games.pgn", ONE_GAME)
        os.chmod(scratch.path, 0o555)
        status, output = run(scratch.unprivileged([tool, "makebook", "games.pgn", "book.bk"]),
                             scratch.path)
        check(status == 1, f"working directory: exit status {status}")
        expectOneError(output, "Error: cannot write the work file ~$quonx.tmp",
                       "working directory")
        check(scratch.read("book.bk") == old, "working directory: the old book changed")
        check(scratch.files() == ["book.bk", "games.pgn"], f"files {scratch.files()}")
    # The book's own directory, where the work files go beside the book.
    with Scratch() as scratch:
        os.mkdir(scratch.join("books"))
        old = makeBook(tool, scratch.join("books"), OLD_GAMES)
        scratch.write("games.pgn", ONE_GAME)
        os.chmod(scratch.path, 0o777)
        os.chmod(scratch.join("books"), 0o555)
        status, output = run(scratch.unprivileged([tool, "makebook", "games.pgn", "books/book.bk"]), scratch.path)
        check(status == 1, f"book directory: exit status {status}")
        expectOneError(output, "Error: cannot write the work file books/~$quonx.tmp.",
                       "book directory")
        check(scratch.read("books/book.bk") == old, "book directory: the old book changed")
        check(scratch.files() == ["books", "games.pgn"], f"files {scratch.files()}")
        check(scratch.files("books") == ["book.bk"], f"files {scratch.files('books')}")


def menuCreationFullDisk(quon, tool, pgnPath):
    with Scratch() as scratch:
        old = makeBook(tool, scratch.path, OLD_GAMES)
        _, before = run([quon], scratch.path, b"book\n3\n")
        statistics = before[before.index("Opening book statistics:"):].split("\n")[:9]
        scratch.write("lines.pgn", ONE_GAME)
        status, output = run([quon], scratch.path, b"book\n2\nlines.pgn\n999\n3\nbook\n3\n",
                             fileSize=SMALL_LIMIT)
        check(status == 0, f"exit status {status}")
        expectOneError(output, "Error: writing the opening book (book.bk) failed (File too "
                               "large), the book stays as it was", "menu")
        # The error line ends the writing: no "done", no time, and the old book opens again.
        after = output[output.index("Error: writing the opening book"):]
        check(after.split("\n")[1:4] == ["restoring hash tables ... done",
                                         "Opening book: book.bk", "(8 KB)"],
              f"after the error: {after[:300]!r}")
        check("time required to create book" not in output, "closing text after the failure")
        later = output[output.rindex("Opening book statistics:"):].split("\n")[:9]
        check(later == statistics, f"statistics {later} instead of {statistics}")
        check(scratch.read("book.bk") == old, "the old book changed")
        check(scratch.files() == ["book.bk", "lines.pgn"], f"files {scratch.files()}")


# ---- Pruning -------------------------------------------------------------------------------

def pruneFullDisk(quon, tool, pgnPath):
    # The book of the openings is 438,205 bytes; its pruning work file at thresholds 0 holds
    # 17 bytes for each of its 22,669 moves, 385,373 bytes.
    cases = [
        ("work file", 100000, "Error: cannot write the work file ~$quonx.tmp"),
        ("book", 400000, "Error: writing the opening book (book.bk) failed (File too large), "
                         "the book stays as it was"),
    ]
    for label, limit, error in cases:
        with Scratch() as scratch:
            old = makeBook(tool, scratch.path, openingsText(pgnPath))
            status, output = run([quon], scratch.path, b"book\n4\n0\n0\n", fileSize=limit)
            check(status == 0, f"{label}: exit status {status}")
            expectOneError(output, error, label)
            check("time required to prune" not in output, f"{label}: closing text")
            check(scratch.read("book.bk") == old, f"{label}: the old book changed")
            check(scratch.files() == ["book.bk"], f"{label}: {scratch.files()}")


def pruneUnwritable(quon, tool, pgnPath):
    with Scratch() as scratch:
        old = makeBook(tool, scratch.path, OLD_GAMES)
        os.chmod(scratch.path, 0o555)
        status, output = run(scratch.unprivileged([quon]), scratch.path, b"book\n4\n0\n0\n")
        check(status == 0, f"exit status {status}")
        expectOneError(output, "Error: cannot write the work file ~$quonx.tmp", "prune")
        check("time required to prune" not in output, "closing text")
        check(scratch.read("book.bk") == old, "the old book changed")
        check(scratch.files() == ["book.bk"], f"files {scratch.files()}")


# ---- Killed runs ---------------------------------------------------------------------------

def runUntil(command, cwd, stdin, trigger):
    """Runs command and kills it (SIGKILL) as soon as trigger(output, seconds, cwd) holds.
    Returns True when the kill came before the command ended."""
    process = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=ENVIRONMENT)
    output = bytearray()

    def collect():
        while True:
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                return
            output.extend(chunk)

    reader = threading.Thread(target=collect)
    reader.start()
    start = time.monotonic()
    process.stdin.write(stdin)
    process.stdin.close()
    killed = False
    while process.poll() is None:
        if trigger(bytes(output), time.monotonic() - start, cwd):
            process.send_signal(signal.SIGKILL)
            killed = True
            break
        time.sleep(0.0001)
    process.wait(timeout=TIMEOUT)
    reader.join()
    return killed and process.returncode == -signal.SIGKILL


def onOutput(text):
    return lambda output, seconds, cwd: text.encode() in output


def onFile(prefix):
    """As soon as a file whose name begins with prefix is there (work files carry a suffix)."""
    return lambda output, seconds, cwd: any(name.startswith(prefix) for name in os.listdir(cwd))


def after(delay):
    return lambda output, seconds, cwd: seconds >= delay


def moments(markers, duration):
    spread = [(f"output {marker!r}", onOutput(marker)) for marker in markers]
    spread += [(f"file {name}", onFile(name)) for name in (WORK_FILE, "book.bk.new")]
    spread += [(f"{k * 10}% of the run", after(duration * k / 10)) for k in range(1, 10, 2)]
    return spread


def killRuns(label, command, stdin, markers, prepare, acceptable, finish):
    """prepare(scratch) sets up the old state; after each kill the book must be one of
    acceptable; finish(scratch) then runs the operation again, which must end cleanly."""
    with Scratch() as scratch:
        prepare(scratch)
        start = time.monotonic()
        runUntil(command, scratch.path, stdin, lambda *unused: False)
        duration = time.monotonic() - start
    kills = 0
    for name, trigger in moments(markers, duration):
        with Scratch() as scratch:
            prepare(scratch)
            killed = runUntil(command, scratch.path, stdin, trigger)
            kills += killed
            left = [f for f in scratch.files() if f not in ("book.bk", "games.pgn", "lines.pgn")]
            print(f"{label}: {'killed' if killed else 'ended'} at {name}, left {left}")
            check(scratch.read("book.bk") in acceptable,
                  f"{label} killed at {name}: the book is neither the old nor the new one")
            finish(scratch, name)
    check(kills > 0, f"{label}: no run was killed before it ended")


def createKilled(quon, tool, pgnPath):
    games = openingsText(pgnPath)
    with Scratch() as scratch:
        old = makeBook(tool, scratch.path, OLD_GAMES)
        new = makeBook(tool, scratch.path, games)

    def prepare(scratch):
        scratch.write("book.bk", old)
        scratch.write("lines.pgn", games)

    def finish(scratch, name):
        status, output = run([tool, "makebook", "lines.pgn", "book.bk"], scratch.path)
        check(status == 0 and scratch.read("book.bk") == new,
              f"after the kill at {name}: the next run did not make the book ({status})")
        check(scratch.files() == ["book.bk", "lines.pgn"],
              f"after the kill at {name} and the next run: files {scratch.files()}")

    markers = ["temporary deleting", "sorting tmp data", "saving tmp file", "reading tmp file",
               "emptying tmp file", "sorting moves", "writing new book file",
               "restoring hash tables"]
    killRuns("creation", [tool, "makebook", "lines.pgn", "book.bk"], b"", markers, prepare,
             (old, new), finish)


def pruneKilled(quon, tool, pgnPath):
    with Scratch() as scratch:
        old = makeBook(tool, scratch.path, openingsText(pgnPath))
        run([quon], scratch.path, PRUNE_INPUT)
        once = scratch.read("book.bk")
        run([quon], scratch.path, PRUNE_INPUT)
        twice = scratch.read("book.bk")
    check(once != old, "pruning at 1 and 1 changed nothing: the kills would prove nothing")

    def prepare(scratch):
        scratch.write("book.bk", old)

    def finish(scratch, name):
        status, output = run([quon], scratch.path, PRUNE_INPUT)
        check(status == 0 and "time required to prune the book" in output,
              f"after the kill at {name}: the next run did not prune ({status})")
        check(scratch.read("book.bk") in (once, twice),
              f"after the kill at {name} and the next run: not a pruned book")
        check(scratch.files() == ["book.bk"],
              f"after the kill at {name} and the next run: files {scratch.files()}")

    markers = ["temporary deleting", "reading book file", "pruning moves",
               "pruning positions/writing temp file", "reading temp file", "writing book file",
               "restoring hash tables"]
    killRuns("pruning", [quon], PRUNE_INPUT, markers, prepare, (old, once), finish)


# ---- Benchmark report and game log ---------------------------------------------------------

def benchFullDisk(quon, tool, pgnPath):
    with Scratch() as scratch:
        shutil.copy(os.path.join(DATA, "fen", "threePositions.fen"), scratch.path)
        scratch.write("bench.txt", "earlier report\n")
        # The header alone is longer than the limit.
        status, output = run([quon], scratch.path, b"depth 1\nbench threePositions.fen\n",
                             fileSize=300)
        check(status == 0, f"exit status {status}")
        check(output.count("Quon> fen #") == 3, "not every position was searched")
        expectOneError(output, "Quon> error writing file: bench.txt (File too large), the "
                               "earlier report stays", "bench")
        check(scratch.read("bench.txt") == b"earlier report\n", "the earlier report changed")
        check(scratch.files() == ["bench.txt", "threePositions.fen"],
              f"files {scratch.files()}")


def benchUnwritable(quon, tool, pgnPath):
    with Scratch() as scratch:
        shutil.copy(os.path.join(DATA, "fen", "threePositions.fen"), scratch.path)
        scratch.write("bench.txt", "earlier report\n")
        os.chmod(scratch.path, 0o555)
        status, output = run(scratch.unprivileged([quon]), scratch.path,
                             b"depth 1\nbench threePositions.fen\n")
        check(status == 0, f"exit status {status}")
        expectOneError(output, "Quon> error opening file: bench.txt", "bench")
        check(scratch.read("bench.txt") == b"earlier report\n", "the earlier report changed")
        check(scratch.files() == ["bench.txt", "threePositions.fen"], f"files {scratch.files()}")


def gameLogFullDisk(quon, tool, pgnPath):
    with Scratch() as scratch:
        earlier = b"earlier game\n" * 100
        scratch.write("games.pgn", earlier)
        status, output = run([quon], scratch.path,
                             b"xboard\nname someone\nrating 2100 1900\nping 1\n", fileSize=1024)
        check(status == 0, f"exit status {status}")
        expectOneError(output, "Error: writing the game log (games.pgn) failed (File too "
                               "large), it is no longer written", "game log")
        check(output.endswith("pong 1\nquit\n"), f"the dialogue did not go on: {output[-200:]!r}")
        check(scratch.read("games.pgn") == earlier, "the game log changed")


def saveFullDisk(quon, tool, pgnPath):
    # The game's tags alone are longer than the limit.
    earlier = b"[Event \"earlier\"]\n\n1. d4 *\n\n"
    game = b"e2e4\ne7e5\nsave games.txt\nsave new.txt\nsave /dev/full\n"
    with Scratch() as scratch:
        scratch.write("games.txt", earlier)
        status, output = run([quon], scratch.path, game, fileSize=100)
        check(status == 0, f"exit status {status}")
        errors = errorLines(output)
        expected = [f"Error (cannot write file): {name}"
                    for name in ("games.txt", "new.txt", "/dev/full")]
        check(errors == expected, f"error lines {errors}")
        check("game saved" not in output, "success text after a failed save")
        check(scratch.read("games.txt") == earlier, "the earlier games changed")
        check(scratch.files() == ["games.txt"], f"files {scratch.files()}")


# ---- Syncing ------------------------------------------------------------------------------

def syncedCalls(command, cwd, stdin=b""):
    """The file calls of command under strace, or None where tracing is not possible."""
    if shutil.which("strace") is None:
        return None
    trace = os.path.join(cwd, "..", os.path.basename(cwd) + ".trace")
    result = subprocess.run(["strace", "-f", "-o", trace, "-e", "trace=openat,fsync,rename"]
                            + command, cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=TIMEOUT, env=ENVIRONMENT)
    calls = open(trace).read().split("\n") if os.path.exists(trace) else []
    if os.path.exists(trace):
        os.remove(trace)
    if result.returncode != 0 or not calls:
        print(f"strace refused: {result.stderr[-500:]!r}")
        return None
    return [re.sub(r"^\d+ +", "", call) for call in calls]


def checkSyncOrder(calls, asidePattern, target, label):
    """The file beside target (its name matching asidePattern) is opened, synced, renamed over
    target, and then the directory is synced."""
    opened = [i for i, call in enumerate(calls)
              if re.search(f'"{asidePattern}", O_WRONLY', call)]
    aside = re.search(f'"({asidePattern})"', calls[opened[0]]).group(1) if opened else None
    renamed = [i for i, call in enumerate(calls) if call.startswith(f'rename("{aside}", "{target}")')]
    if not check(len(opened) == 1 and len(renamed) == 1, f"{label}: open and rename not found"):
        print("\n".join(calls[-30:]))
        return
    descriptor = re.search(r"= (\d+)$", calls[opened[0]]).group(1)
    between = calls[opened[0]:renamed[0]]
    check(any(call.startswith(f"fsync({descriptor})") for call in between),
          f"{label}: no fsync of the new file before the rename")
    directory = [i for i, call in enumerate(calls) if i > renamed[0] and
                 call.startswith('openat(AT_FDCWD, ".", O_RDONLY|O_DIRECTORY')]
    if check(directory, f"{label}: the directory is not opened after the rename"):
        handle = re.search(r"= (\d+)$", calls[directory[0]]).group(1)
        check(any(call.startswith(f"fsync({handle})") for call in calls[directory[0]:]),
              f"{label}: no fsync of the directory after the rename")


def syncBeforeRename(quon, tool, pgnPath):
    with Scratch() as scratch:
        scratch.write("games.pgn", ONE_GAME)
        calls = syncedCalls([tool, "makebook", "games.pgn", "book.bk"], scratch.path)
        if calls is None:
            return SKIPPED
        checkSyncOrder(calls, r"book\.bk\.new\.\d+\.[0-9a-f]{6}", "book.bk", "makebook")
        shutil.copy(os.path.join(DATA, "fen", "threePositions.fen"), scratch.path)
        calls = syncedCalls([quon], scratch.path, b"depth 1\nbench threePositions.fen\n")
        checkSyncOrder(calls, r"bench\.txt\.new", "bench.txt", "bench")
    return 0


# ---- Files of the wrong kind ---------------------------------------------------------------

# Long enough for a loaded machine, far shorter than waiting for a FIFO's writer.
ANSWER_TIMEOUT = 30


def nonRegularFiles(quon, tool, pgnPath):
    makers = {
        "fifo": os.mkfifo,
        "directory": os.mkdir,
        "device": lambda path: os.symlink("/dev/null", path),
    }
    for kind, make in makers.items():
        with Scratch() as scratch:
            old = makeBook(tool, scratch.path, OLD_GAMES)
            for name in ("odd.bk", "odd.ini", "odd.pgn", "odd.fen"):
                make(scratch.join(name))
            scratch.write("book.ini", "book odd.bk\n")
            runs = [
                ("book at start-up", [quon, "i=book.ini"], b"quit\n", 0,
                 "warning: opening book (odd.bk) is not a regular file"),
                ("ini file", [quon, "i=odd.ini"], b"quit\n", 0,
                 "Warning: ini file odd.ini is not a regular file, ignored"),
                ("book from UCI", [quon], b"uci\nsetoption name BookFile value odd.bk\nisready\n"
                 b"quit\n", 0, "readyok"),
                ("pgn for makebook", [tool, "makebook", "odd.pgn", "book.bk"], b"", 1,
                 "error opening file: odd.pgn (not a regular file)"),
                # Creation, then the check.
                ("pgn for the menu", [quon], b"book\n2\nodd.pgn\nbook\n5\nodd.pgn\nquit\n", 0,
                 "enter pgn filename: error opening file: odd.pgn (not a regular file)"),
                ("fen file for readfen", [quon], b"readfen odd.fen 1\nquit\n", 0,
                 "Quon> error opening file: odd.fen (not a regular file)"),
                ("fen file for bench", [quon], b"bench odd.fen\nquit\n", 0,
                 "Quon> error opening file: odd.fen (not a regular file)"),
            ]
            for label, command, stdin, expected, line in runs:
                times = 2 if label == "pgn for the menu" else 1
                try:
                    status, output = run(command, scratch.path, stdin, timeout=ANSWER_TIMEOUT)
                except subprocess.TimeoutExpired:
                    check(False, f"{kind} as {label}: no answer in {ANSWER_TIMEOUT} s")
                    continue
                check(status == expected, f"{kind} as {label}: exit status {status}")
                check(output.count(line + "\n") == times,
                      f"{kind} as {label}: not {times} x {line!r} in {output[-1500:]!r}")
            check(scratch.read("book.bk") == old, f"{kind}: the book changed")


# ---- Work files left behind or planted -----------------------------------------------------

def deadProcessId():
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


def leftWorkFiles(quon, tool, pgnPath):
    games = openingsText(pgnPath)
    with Scratch() as scratch:
        expected = makeBook(tool, scratch.path, games)
        dead, live = deadProcessId(), os.getpid()
        stale = ["~$quonx.tmp", "~$quonx.r0", "~$quonx.r17", "~$quonx.mrg", "book.bk.new",
                 f"~$quonx.tmp.{dead}.0a1b2c", f"~$quonx.r3.{dead}.0a1b2c",
                 f"~$quonx.r123.{dead}.ffffff", f"~$quonx.mrg.{dead}.0a1b2c",
                 f"book.bk.new.{dead}.123abc"]
        kept = [f"~$quonx.r0.{live}.abcdef", f"~$quonx.tmp.{live}.abcdef",
                f"book.bk.new.{live}.abcdef", "other.bk.new", "~$quonx.txt", "notes.r0",
                "victim"]
        scratch.write("victim", "not a book\n")
        # Links planted under the fixed names an older program used.
        for name in stale[:3] + stale[4:5]:
            os.symlink("victim", scratch.join(name))
        for name in stale[3:4] + stale[5:] + kept[:-1]:
            scratch.write(name, "left\n")
        scratch.write("lines.pgn", games)
        status, output = run([tool, "makebook", "lines.pgn", "book.bk", "--run-pairs", "5000"],
                             scratch.path)
        check(status == 0, f"exit status {status}: {output[-1500:]}")
        check(scratch.read("victim") == b"not a book\n", "a planted link was written through")
        check(not os.path.islink(scratch.join("book.bk")), "the book is a link")
        check(scratch.read("book.bk") == expected, "not the book of the games")
        wanted = sorted(kept + ["book.bk", "lines.pgn"])
        check(scratch.files() == wanted, f"files {scratch.files()} instead of {wanted}")


def concurrentCreations(quon, tool, pgnPath):
    games = openingsText(pgnPath)
    with Scratch() as scratch:
        expected = makeBook(tool, scratch.path, games)
        scratch.write("lines.pgn", games)
        runs = [subprocess.Popen([tool, "makebook", "lines.pgn", name, "--run-pairs", "3000"],
                                 cwd=scratch.path, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, env=ENVIRONMENT)
                for name in ("first.bk", "second.bk")]
        for process in runs:
            output, errors = process.communicate(timeout=TIMEOUT)
            check(process.returncode == 0 and errors == b"",
                  f"exit status {process.returncode}: {output[-1500:]!r} {errors[-500:]!r}")
        for name in ("first.bk", "second.bk"):
            check(scratch.read(name) == expected, f"{name} is not the book of the games")
        check(scratch.files() == ["book.bk", "first.bk", "lines.pgn", "second.bk"],
              f"files {scratch.files()}")


CASES = {case.__name__: case for case in (
    makebookFullDisk, makebookNoSpace, makebookUnwritable, menuCreationFullDisk, pruneFullDisk,
    pruneUnwritable, createKilled, pruneKilled, benchFullDisk, benchUnwritable, gameLogFullDisk,
    saveFullDisk, syncBeforeRename, nonRegularFiles, leftWorkFiles, concurrentCreations)}


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in CASES:
        print(__doc__)
        return 2
    quon, tool, pgnPath = (os.path.abspath(path) for path in sys.argv[1:4])
    status = CASES[sys.argv[4]](quon, tool, pgnPath)
    if status == SKIPPED:
        # Under CI the machine is set up to stage every case, so a case it cannot stage fails.
        return 1 if os.environ.get("CI") else SKIPPED
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
