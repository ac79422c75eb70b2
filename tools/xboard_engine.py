"""An engine that speaks the xboard (CECP) protocol, driven as a match opponent.

The engine is kept in force mode: the script sends it the moves of the game as they are played, and when it is to
move its clock ("time", "otim", in centiseconds) and "go"; its answer is read from "move X" (or the older
"N. ... X"). Protocol 2 engines announce features after "protover 2" and each one is answered; an engine that
says nothing within a short time is taken as protocol 1. Moves go both ways in coordinate form (e1g1, e7e8q).
"""

import queue
import re
import time

from uci_tools import Engine

FEATURE = re.compile(r'(\w+)=("[^"]*"|\S+)')
OLD_MOVE = re.compile(r"^\d+\.\s*\.\.\.\s*(\S+)")
CLAIM = re.compile(r"^(1-0|0-1|1/2-1/2)(\s|$)")
# Features this driver honours; any other is declined, so that the engine expects nothing of it (sigint in
# particular: no search is ever interrupted, so no signal comes; san: moves are sent in coordinate form).
ACCEPTED = {"done", "myname", "ping", "time", "memory", "usermove", "option", "debug"}
FEATURE_WAIT = 2.0  # seconds for a silent engine to show it is protocol 2; then it is taken as protocol 1
DONE_WAIT = 10.0    # seconds after "done=0" for the "done=1" that ends the list


def move_from_line(line, white_to_move):
    """The move of a line that carries one ("move e2e4", "12. ... e7e5"), in lower-case coordinate form, or None."""
    words = line.split()
    if len(words) == 2 and words[0] == "move":
        move = words[1]
    else:
        old = OLD_MOVE.match(line)
        if not old:
            return None
        move = old.group(1)
    castle = {"O-O": "e1g1", "O-O-O": "e1c1", "0-0": "e1g1", "0-0-0": "e1c1"}.get(move.rstrip("+#"))
    if castle:
        return castle if white_to_move else castle.replace("1", "8")
    return move.replace("=", "").rstrip("+#").lower()


def level_command(base_ms, inc_ms):
    """"level 0 M:SS INC": the whole game in the base time, INC seconds added a move."""
    seconds = round(base_ms / 1000)
    return "level 0 %d:%02d %s" % (seconds // 60, seconds % 60, "%g" % (inc_ms / 1000))


class Ended(RuntimeError):
    """The engine's output ended: its process is gone."""


class XboardEngine(Engine):
    """One xboard process. The interface is the one the match uses for UCI engines: handshake, new_game,
    best_move, alive, close."""

    def __init__(self, argv, name):
        super().__init__(argv, name)
        self.features = {}
        self.known = 0  # moves of the game the engine has been sent
        self.pings = 0

    def _line(self, deadline):
        line = self.next_line(deadline)
        if line is Engine.ENDED:
            raise Ended(self.name + ": output ended")
        return line

    def handshake(self, options, hash_mb):
        """The protocol 2 handshake where the engine answers it; then the hash size ("memory") where it takes
        one, and the options ("option NAME=VALUE")."""
        self.send("xboard")
        self.send("protover 2")
        deadline = time.monotonic() + FEATURE_WAIT
        while True:
            line = self._line(deadline)
            if line is None:
                break
            if not line.startswith("feature "):
                continue
            for name, value in FEATURE.findall(line[len("feature "):]):
                value = value.strip('"')
                self.features[name] = value
                self.send(("accepted " if name in ACCEPTED else "rejected ") + name)
                if name == "done":
                    deadline = time.monotonic() + (DONE_WAIT if value == "0" else 0)
        if self.features.get("memory") == "1":
            self.send("memory %d" % hash_mb)
        for name, value in options:
            self.send("option %s=%s" % (name, value))
        self.sync()

    def sync(self, timeout=10):
        """The lines the engine wrote before it read everything sent so far ("ping"/"pong"; an engine without
        ping gets a short pause)."""
        seen = []
        if self.features.get("ping") != "1":
            time.sleep(0.05)
            while True:
                try:
                    line = self.lines.get_nowait()
                except queue.Empty:
                    return seen
                if line is None:
                    raise Ended(self.name + ": output ended")
                seen.append(line)
        self.pings += 1
        self.send("ping %d" % self.pings)
        deadline = time.monotonic() + timeout
        while True:
            line = self._line(deadline)
            if line is None:
                raise RuntimeError(self.name + ": no pong")
            if line == "pong %d" % self.pings:
                return seen
            seen.append(line)

    def new_game(self, base_ms, inc_ms):
        """A new game in force mode, without pondering or thinking output (sent for each game: some engines
        reset them on "new"), at the match's time control."""
        for command in ("new", "force", "easy", "nopost", level_command(base_ms, inc_ms)):
            self.send(command)
        self.known = 0
        self.sync()

    def _send_moves(self, moves):
        prefix = "usermove " if self.features.get("usermove") == "1" else ""
        for move in moves[self.known:]:
            self.send(prefix + move)
        self.known = len(moves)

    def best_move(self, origin, moves, clocks, inc_ms, side):
        """(move, None, ms) with the engine's move after the game's moves and the time it took from "go", or
        (None, why, ms): "no move (time)", "crash", "resigned", "refused move X", "claimed R without a move".
        Games start from the initial position (origin "startpos"); the increment is in the "level" command."""
        white_to_move = side == 0
        start = time.monotonic()
        claim = None
        try:
            self._send_moves(moves)
            for line in self.sync():
                fault = self._fault(line)
                if fault:
                    return None, fault, 0
                if CLAIM.match(line):
                    claim = line  # after its last move or on the move just sent: the game goes on all the same
            if self.features.get("time") != "0":
                self.send("time %d" % max(clocks[side] // 10, 1))
                self.send("otim %d" % max(clocks[1 - side] // 10, 1))
            self.send("go")
            start = time.monotonic()
            deadline = start + clocks[side] / 1000.0 + 2.0
            claimed = False
            while True:
                line = self._line(deadline)
                if line is None:
                    why = "claimed %s without a move" % claim if claim else "no move (time)"
                    return None, why, int((time.monotonic() - start) * 1000)
                move = move_from_line(line, white_to_move)
                if move:
                    used = int((time.monotonic() - start) * 1000)
                    # Back to force mode, so that the next move sent is only recorded.
                    self.send("force")
                    self.known += 1
                    return move, None, used
                fault = self._fault(line)
                if fault:
                    return None, fault, int((time.monotonic() - start) * 1000)
                if CLAIM.match(line) and not claimed:
                    # A claim in place of a move is false: the referee judged the position before the engine was
                    # asked to move. A move may still follow at once.
                    claim, claimed = line, True
                    deadline = min(deadline, time.monotonic() + 1.0)
        except Ended:
            return None, "crash", int((time.monotonic() - start) * 1000)
        except RuntimeError:
            return None, "crash" if not self.alive() else "no move (time)", 0

    def _fault(self, line):
        """What ends the game for the engine in a line of its output: a move of the game it did not take, or a
        resignation ("resign", "tellics resign", or a result whose comment says so)."""
        if line.startswith("Illegal move"):
            return "refused move " + line.split(":", 1)[-1].strip()
        words = line.split()
        if words[:1] == ["resign"] or words[:2] == ["tellics", "resign"] or (
                CLAIM.match(line) and "resign" in line.lower()):
            return "resigned"
        return None
