#ifndef VELA_CLI_UCI_PROTOCOL_H
#define VELA_CLI_UCI_PROTOCOL_H

// Vela as a UCI engine: the protocol that chess programs and match tools speak on standard input and output.
//
// Standard output carries only protocol lines, each flushed as it is written; the search's own report text goes
// to standard error. Standard input is read with read(2) into our own buffer, both between searches and from
// the search's poll, so that "isready", "stop" and "quit" are answered while a search runs.

// What a session answers beyond the plain protocol:
// - every "go" gets exactly one "bestmove", a legal move of the position ("0000" only when there is none); a
//   position that the driver declares drawn by rule is searched on its own, since the other program wants a move;
// - "go" limits: movetime as it stands, the clock fields through uci_move_time, depth as the driver's reported
//   depth; "nodes" stops at the search's first poll after that many moves (it polls every 32768 nodes); with no
//   limit at all the search gets the windows' 5000 ms; "infinite" waits for "stop" and skips the book;
// - a "position" command replaces the current position only when all of it is valid; anything not understood
//   gets an "info string" with the reason.

// Runs one session until "quit" or the end of input; returns the exit status (0).
int uci_session();

// ---- Time for one move, in milliseconds ----
// From the clock of the side to move: the remaining time divided by the moves to go (30 when not given, at
// most 50), plus three quarters of the increment, never more than half of what remains after a safety margin,
// and at least 1.
int uci_move_time(int remaining_ms, int increment_ms, int moves_to_go);

// ---- Hash option ----
constexpr int UCI_HASH_DEFAULT_MB = 16;
constexpr int UCI_HASH_MIN_MB = 1;
constexpr int UCI_HASH_MAX_MB = 4096;
// The largest power of two of 16-byte slots that fits in the megabytes.
unsigned uci_hash_slots(int megabytes);

#endif
