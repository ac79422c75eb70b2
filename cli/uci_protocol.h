#ifndef VELA_CLI_UCI_PROTOCOL_H
#define VELA_CLI_UCI_PROTOCOL_H

// Vela as a UCI engine: the protocol that chess programs and match tools speak on standard input and output.
//
// Standard output carries only protocol lines, each flushed as it is written; the search's own report text goes
// to standard error. Standard input is read with read(2) into our own buffer, both between searches and from
// the search's poll, so that "isready", "stop" and "quit" are answered while a search runs.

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
