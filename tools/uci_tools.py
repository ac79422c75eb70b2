"""What the UCI scripts share: a UCI process read by a thread, and a referee program that judges positions.

The referee is a peer engine from Debian (stockfish): "go perft 1" lists the legal moves, "d" gives the FEN and
the checkers.
"""

import queue
import subprocess
import threading
import time


class Engine:
    """One UCI process; its standard output is read by a thread into a queue of lines."""

    def __init__(self, argv, name, stderr=subprocess.DEVNULL):
        self.name = name
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, line):
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    ENDED = object()  # what next_line gives once the output has ended

    def next_line(self, deadline):
        """The next line of output; None when none comes before the deadline (time.monotonic()), ENDED at the
        end of the output."""
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        try:
            line = self.lines.get(timeout=left)
        except queue.Empty:
            return None
        return Engine.ENDED if line is None else line

    def wait_for(self, word, timeout):
        """The lines up to the first that begins with the word, or None when it does not come in time."""
        seen = []
        deadline = time.monotonic() + timeout
        while True:
            line = self.next_line(deadline)
            if line is None or line is Engine.ENDED:
                return None
            seen.append(line)
            if line == word or line.startswith(word + " "):
                return seen

    def handshake(self, options):
        self.send("uci")
        if self.wait_for("uciok", 10) is None:
            raise RuntimeError(self.name + ": no uciok")
        for name, value in options:
            self.send("setoption name %s value %s" % (name, value))
        self.ready()

    def ready(self):
        self.send("isready")
        if self.wait_for("readyok", 10) is None:
            raise RuntimeError(self.name + ": no readyok")

    def alive(self):
        return self.proc.poll() is None

    def close(self, timeout=5):
        """The exit status after "quit" (killed when it does not come in time)."""
        self.send("quit")
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()


class Referee:
    def __init__(self, program, options=()):
        self.engine = Engine([program], "referee")
        self.engine.handshake(list(options))

    def judge(self, moves, start="startpos"):
        """(legal moves, FEN, side to move in check) of the position after the moves from the start ("startpos"
        or "fen ...")."""
        self.engine.send("position " + start + (" moves " + " ".join(moves) if moves else ""))
        self.engine.send("go perft 1")
        lines = self.engine.wait_for("Nodes searched:", 20) or []
        legal = {line.split(":")[0] for line in lines if ": " in line and not line.startswith("Nodes")}
        self.engine.send("d")
        lines = self.engine.wait_for("Checkers:", 20) or []
        fen = next(line[5:] for line in lines if line.startswith("Fen: "))
        in_check = lines[-1].strip() != "Checkers:"
        return legal, fen, in_check


def bare_material(fen):
    pieces = [c for c in fen.split()[0] if c.isalpha() and c not in "kK"]
    return not pieces or (len(pieces) == 1 and pieces[0] in "nNbB")
