#ifndef VELA_BOOK_BOOK_H
#define VELA_BOOK_BOOK_H

// Reading Polyglot opening books: a file of 16-byte records sorted by position key.
//
// Record on disk, every field big-endian:
//
//   bytes 0..7   key     Polyglot key of the position (book/polyglot_key.h)
//   bytes 8..9   move    bits 0-2 to-file, 3-5 to-rank, 6-8 from-file, 9-11 from-rank, 12-14 promotion
//                        (1 knight .. 4 queen); castling is written as the king taking its own rook (e1h1)
//   bytes 10..11 weight  relative weight of the move
//   bytes 12..15 learn   not used
//
// The book remembers the position it was last asked about: the first probe of a position hands out its first
// entry, each further probe of the same position (or book_next) the following one, and after the last entry
// nothing until another position has been probed. The board window relies on this to list a position once.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "board/board.h"

struct MoveList;

constexpr int BOOK_RECORD_SIZE = 16;

struct BookEntry {
    uint64_t key;
    uint16_t move;
    uint16_t weight;
    uint32_t learn;
};

struct OpeningBook {
    FILE* file;
    uint64_t last_key;   // position last probed; 0 at opening and after a failed probe
    int32_t last_index;  // record last handed out; -1 when the position's entries are exhausted or absent
};

// Polyglot move fields.
constexpr int book_move_from(uint16_t move) { return (move >> 6) & 63; }
constexpr int book_move_to(uint16_t move) { return move & 63; }
constexpr int book_move_promotion(uint16_t move) { return (move >> 12) & 7; }

// ---- Opening and closing ----
// None when the path is none or names no regular file that can be read; *reason, when given, then says why
// (core/input_file.h). Opening never waits, whatever the path names.
OpeningBook* book_open(const char* path, const char** reason = nullptr);
void book_close(OpeningBook* book);  // none is ignored

// ---- Entries of a position, in file order ----
// A copy owned by the caller (release it with book_release), or none. `side` is 0 for White, 128 for Black.
BookEntry* book_probe(OpeningBook* book, const Board* board, Side side);
BookEntry* book_next(OpeningBook* book);
void book_release(BookEntry* entry);

// The unsigned value of the next n (2, 4 or 8) bytes, most significant first; false when the file ends first.
bool read_big_endian(FILE* file, int n, uint64_t* value);

// ---- What the windows and the engine ask for ----
// "Book moves: ", then "e2-e4 (weight) " per entry of the position, then a line end, as the board window lists
// them; none when the probe yields nothing (so a position already listed gives none until another is probed).
// The text goes into the buffer of `size` characters, or a static 4,096-character one when none is given; the
// entries that do not fit are read but left out.
char* book_moves_text(OpeningBook* book, const Board* board, Side side, char* buffer = nullptr, size_t size = 0);

struct BookMove {
    uint16_t move;  // Polyglot move fields
    uint16_t weight;
};
// Every entry of the position, in file order, up to `capacity`; returns how many were written. The book's
// memory of the last position is left as it was, so this does not disturb the board window's listing.
int book_entries(OpeningBook* book, const Board* board, Side side, BookMove* out, int capacity);

// The generated move that a Polyglot move names (castling e1h1 is the king's move e1g1), or 0.
Move book_move_to_move(const MoveList* list, uint16_t move);

#endif
