#!/usr/bin/env python3
"""Check an installed quon as a user meets it: started from an empty directory it cannot write,
it finds the installed ini file and book, answers "go" from the initial position with a book
move, plays a game to its end, and leaves nothing behind.

Usage: checkInstalled.py --install CMAKE BUILD_DIR   install the build into a scratch prefix
                                                    (and with DESTDIR) and check that copy
       checkInstalled.py QUON                       check an installed program, such as the
                                                    Debian package's /usr/games/quon

Run as root (as CI does), the engine runs as the user nobody through setpriv, since root
writes into any directory; otherwise the directory's mode 555 is enough. QUON_LOCAL_ONLY is
cleared for the engine: the look-up beyond the working directory is what is checked.
"""
import os
import pwd
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

PROMPTS = (b"wt> ", b"bl> ")
# A book move as the console shows it: the move, its frequency, the total and the probe time.
BOOK_MOVE = re.compile(rb"[A-Za-z][\w+#=-]* \(\d+/\d+:\d+ms\)\n")
RESULT = re.compile(rb"(1-0|0-1|1/2-1/2) \{[^}\n]*\(Quon\)\}\n")
GAME_TIMEOUT = 180
# What an installation holds, relative to the prefix of a Debian-style install (--prefix /usr).
INSTALLED_FILES = [
    "games/quon", "games/quon-tool", "share/games/quon/book.bk", "share/games/quon/quonx.ini",
    "share/man/man6/quon.6", "share/man/man6/quon-tool.6",
    "share/games/plugins/xboard/quon.eng", "share/doc/quon/gnome-chess-engines.conf",
]


class Failure(Exception):
    pass


def unprivileged():
    """The command prefix that drops root, or nothing when not root."""
    if os.geteuid() != 0:
        return []
    nobody = pwd.getpwnam("nobody")
    return ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"]


def engineEnvironment(extraPath=None):
    environment = {k: v for k, v in os.environ.items() if k != "QUON_LOCAL_ONLY"}
    if extraPath:
        environment["PATH"] = extraPath + os.pathsep + environment.get("PATH", "/usr/bin:/bin")
    return environment


def snapshot(directories):
    """Every file and directory under the given ones, with size and modification time."""
    seen = {}
    for top in directories:
        for directory, subdirectories, files in os.walk(top):
            for name in subdirectories + files:
                path = os.path.join(directory, name)
                status = os.lstat(path)
                seen[path] = (status.st_size, status.st_mtime_ns)
    return seen


def readUntil(process, output, done, timeout):
    deadline = time.time() + timeout
    while not done(output):
        remaining = deadline - time.time()
        if remaining <= 0:
            raise Failure("timed out; output so far:\n" + output[-3000:].decode(errors="replace"))
        ready, _, _ = select.select([process.stdout], [], [], remaining)
        if ready:
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                raise Failure("the engine ended early:\n" + output[-3000:].decode(errors="replace"))
            output.extend(chunk)


def send(process, text):
    process.stdin.write(text.encode() + b"\n")
    process.stdin.flush()


def checkStartupLines(output, dataDirectory):
    """The ini file and the book came from the data directory, and the start-up names them."""
    text = output.decode(errors="replace")
    if "not found" in text:
        raise Failure("a file was not found:\n" + text[:2000])
    found = {}
    for key, pattern in (("ini", r"^Ini file: (.*)quonx\.ini$"),
                         ("book", r"^Opening book: (.*)book\.bk$")):
        match = re.search(pattern, text, re.M)
        if not match:
            raise Failure(f"no start-up line names the {key} file:\n" + text[:2000])
        found[key] = os.path.realpath(match.group(1))
    for key, directory in found.items():
        if directory != os.path.realpath(dataDirectory):
            raise Failure(f"the {key} file came from {directory}, not from {dataDirectory}")


def playGame(quon, workDirectory, dataDirectory):
    """Start-up, a book move on "go", then a computer-against-computer game to its result."""
    process = subprocess.Popen(unprivileged() + [quon], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               cwd=workDirectory, env=engineEnvironment())
    output = bytearray()
    try:
        readUntil(process, output, lambda o: o.endswith(PROMPTS), 30)
        checkStartupLines(output, dataDirectory)
        start = len(output)
        send(process, "go")
        readUntil(process, output, lambda o: len(o) > start and o.endswith(PROMPTS), 30)
        if not BOOK_MOVE.match(output, start):
            raise Failure("no book move on go:\n" + output[start:start + 400].decode())
        # A shallow depth keeps the game short; "cc" plays both sides until the game ends.
        for line in ("depth 3", "cc"):
            start = len(output)
            send(process, line)
            if line != "cc":
                readUntil(process, output, lambda o: len(o) > start and o.endswith(PROMPTS), 30)
        readUntil(process, output, lambda o: RESULT.search(o, start), GAME_TIMEOUT)
        readUntil(process, output, lambda o: o.endswith(PROMPTS), 30)
        rest, errors = process.communicate(timeout=30)
        output.extend(rest)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    if process.returncode != 0:
        raise Failure(f"exit status {process.returncode}")
    if errors:
        raise Failure("standard error was not empty:\n" + errors.decode(errors="replace"))
    result = RESULT.search(output, start).group(0).decode().strip()
    # "cc" shows the board after every move it plays.
    plies = output.count(b"      a   b   c   d   e   f   g   h", start)
    print(f"{quon}: book move on go, then a game of {plies} more plies: {result}")


def checkThroughPath(quon, workDirectory, dataDirectory):
    """Started by its name through the PATH, argument 0 holds no directory."""
    run = subprocess.run(unprivileged() + ["quon"], input=b"profile\nquit\n",
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=workDirectory,
                         timeout=60, env=engineEnvironment(os.path.dirname(quon)))
    if run.returncode != 0 or run.stderr:
        raise Failure(f"through the PATH: status {run.returncode}, {run.stderr.decode()}")
    checkStartupLines(run.stdout, dataDirectory)
    # The installed ini file chooses the Strong profile.
    if b"search profile: Strong" not in run.stdout:
        raise Failure("the installed engine does not play the Strong profile")
    usage = subprocess.run([quon, "--help"], stdout=subprocess.PIPE, env=engineEnvironment(),
                           timeout=30)
    if usage.returncode != 0 or dataDirectory.encode() not in usage.stdout:
        raise Failure("--help does not list the data directory " + dataDirectory)


def checkEngine(quon, scratch, watched):
    """The full check of one installed program; watched are the directories that must not
    change (the installation)."""
    quon = os.path.abspath(quon)
    dataDirectory = os.path.normpath(os.path.join(os.path.dirname(quon), "..", "share", "games",
                                                  "quon")) + "/"
    workDirectory = os.path.join(scratch, "empty")
    os.mkdir(workDirectory)
    os.chmod(workDirectory, 0o555)
    probe = subprocess.run(unprivileged() + ["sh", "-c", "echo x > probe"], cwd=workDirectory,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if probe.returncode == 0:
        raise Failure("the working directory is writable for the engine's user")
    before = snapshot(watched + [workDirectory])
    playGame(quon, workDirectory, dataDirectory)
    checkThroughPath(quon, workDirectory, dataDirectory)
    if os.listdir(workDirectory):
        raise Failure("files were left in the working directory: " + str(os.listdir(workDirectory)))
    after = snapshot(watched + [workDirectory])
    if before != after:
        changed = sorted(set(before.items()) ^ set(after.items()))
        raise Failure("the installation changed: " + str(changed[:10]))


def checkLayout(cmake, build, scratch):
    """A DESTDIR install with the Debian prefix puts every file in its place."""
    destination = os.path.join(scratch, "destdir")
    subprocess.run([cmake, "--install", build, "--prefix", "/usr"], check=True,
                   stdout=subprocess.DEVNULL, env=dict(os.environ, DESTDIR=destination))
    for name in INSTALLED_FILES:
        if not os.path.isfile(os.path.join(destination, "usr", name)):
            raise Failure("DESTDIR install lacks /usr/" + name)
    with open(os.path.join(destination, "usr/share/games/quon/quonx.ini")) as ini:
        settings = [line.split()[:2] for line in ini if line.strip() and not line.startswith("#")]
    # Every interface gets the Strong profile without a setting; nothing else is set.
    if settings != [["profile", "Strong"]]:
        raise Failure("the installed ini file sets other values than the profile: " +
                      str(settings))
    if shutil.which("man"):
        for page in ("quon.6", "quon-tool.6"):
            path = os.path.join(destination, "usr/share/man/man6", page)
            run = subprocess.run(["man", "--warnings", "-l", path], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, env=dict(os.environ, MANWIDTH="80"))
            if run.returncode != 0 or run.stderr:
                raise Failure(f"man --warnings -l {page}:\n" + run.stderr.decode())


def main():
    arguments = sys.argv[1:]
    if not arguments or (arguments[0] == "--install" and len(arguments) != 3):
        print(__doc__)
        return 2
    scratch = tempfile.mkdtemp(prefix="quonInstalled")
    # The engine's user must reach the installation inside.
    os.chmod(scratch, 0o755)
    try:
        if arguments[0] == "--install":
            cmake, build = arguments[1], arguments[2]
            checkLayout(cmake, build, scratch)
            prefix = os.path.join(scratch, "prefix")
            subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)
            checkEngine(os.path.join(prefix, "games", "quon"), scratch, [prefix])
        else:
            quon = os.path.abspath(arguments[0])
            data = os.path.join(os.path.dirname(quon), "..", "share", "games", "quon")
            checkEngine(quon, scratch, [os.path.normpath(data)])
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as failure:
        print("FAILED:", failure)
        return 1
    finally:
        if os.path.isdir(os.path.join(scratch, "empty")):
            os.chmod(os.path.join(scratch, "empty"), 0o755)
        shutil.rmtree(scratch, ignore_errors=True)
    print("installed engine checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
