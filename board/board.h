#ifndef VELA_BOARD_BOARD_H
#define VELA_BOARD_BOARD_H

// The position record, the move word and the engine's Zobrist keys.
//
// Squares: a1 = 0, b1 = 1, ..., h1 = 7, a2 = 8, ..., h8 = 63 (file + 8 * rank).
// A square set is a 64-bit value whose bit n stands for square n.

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

using Square = int;
using SquareSet = uint64_t;
using Move = uint32_t;

// The two players are numbered twice, and the types keep the numberings apart: the colour index picks an
// entry of the Board's by-colour arrays and is the Move's colour bit; the side byte is how the Game keeps the
// side to move. colour_of and side_of are the one place where one becomes the other.
enum Colour : int { WHITE = 0, BLACK = 1 };
enum Side : uint8_t { SIDE_WHITE = 0, SIDE_BLACK = 128 };
enum PieceKind : int { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5 };

constexpr Colour colour_of(Side side) { return Colour(side >> 7); }
constexpr Side side_of(Colour colour) { return Side(colour << 7); }
constexpr Colour opponent(Colour colour) { return Colour(colour ^ 1); }
constexpr Side opponent(Side side) { return Side(side ^ SIDE_BLACK); }
static_assert(colour_of(SIDE_BLACK) == BLACK && colour_of(SIDE_WHITE) == WHITE);
static_assert(side_of(BLACK) == SIDE_BLACK && side_of(WHITE) == SIDE_WHITE);
static_assert(opponent(WHITE) == BLACK && opponent(SIDE_BLACK) == SIDE_WHITE);

// The piece letters by kind, as every text form writes them; position texts and coordinate moves write them
// in lower case for Black and for promotions.
inline constexpr char PIECE_LETTERS[] = "PNBRQK";
// The kind that a letter names in either case, or -1.
constexpr int kind_of_letter(char c) {
    const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    for (int kind = PAWN; kind <= KING; ++kind)
        if (PIECE_LETTERS[kind] == upper) return kind;
    return -1;
}
constexpr char lower_letter(int kind) { return char(PIECE_LETTERS[kind] - 'A' + 'a'); }
static_assert(kind_of_letter('n') == KNIGHT && kind_of_letter('K') == KING && kind_of_letter('P') == PAWN);
static_assert(kind_of_letter('x') == -1 && kind_of_letter('\0') == -1 && lower_letter(QUEEN) == 'q');

// A piece code: kind + 128 * colour (bit 7 = Black).
constexpr int piece_code(Colour colour, int kind) { return kind + 128 * colour; }

constexpr int file_of(Square s) { return s & 7; }
constexpr int rank_of(Square s) { return s >> 3; }
constexpr Square make_square(int file, int rank) { return file + 8 * rank; }

constexpr SquareSet bit(Square s) { return SquareSet(1) << s; }

struct SquareBits {
    SquareSet v[64];
    constexpr SquareBits() : v() {
        for (int s = 0; s < 64; ++s) v[s] = SquareSet(1) << s;
    }
    constexpr SquareSet operator[](int s) const { return v[s]; }
};
inline constexpr SquareBits square_bit{};
static_assert(square_bit[0] == 1 && square_bit[63] == 0x8000000000000000ULL);

// Both need a square in the set: an empty set has no lowest or highest square.
constexpr int lowest_square(SquareSet s) {
    assert(s != 0);
    return std::countr_zero(s);
}
constexpr int highest_square(SquareSet s) {
    assert(s != 0);
    return 63 - std::countl_zero(s);
}
constexpr int count_squares(SquareSet s) { return std::popcount(s); }

// The position. Fields in this order; it is copied whole by every move (copy-make).
//
// Invariants: the six kind sets are disjoint and their union is the union of the two colour sets;
// material[c] is the sum of piece_value over c's pieces (kings 0); a castling right exists exactly while the
// king's and that rook's home squares are both in `unmoved`; `in_check` is about the side to move, which the
// Game keeps.
struct Board {
    SquareSet by_kind[6];
    SquareSet unmoved;
    SquareSet by_colour[2];
    uint64_t key;
    uint64_t pawn_key;
    int16_t material[2];
    uint8_t ep_square;  // target square of an en-passant capture, 0 when none
    uint8_t in_check;
    uint8_t castled[2];
};
static_assert(sizeof(Board) == 96, "the Board is a short flat block");

inline SquareSet occupied(const Board* b) { return b->by_colour[WHITE] | b->by_colour[BLACK]; }
inline SquareSet pieces_of(const Board* b, int colour, int kind) { return b->by_kind[kind] & b->by_colour[colour]; }

// The kind on an occupied square, tested in the order pawn, knight, bishop, rook, queen, else king.
inline int kind_on(const Board* b, Square s) {
    SquareSet m = square_bit[s];
    for (int k = PAWN; k < KING; ++k)
        if (b->by_kind[k] & m) return k;
    return KING;
}

// The move word:
//
//   bit 31     30..28    27      26       25       24..22     21..16          15      14..12  11..6  5..0
//   +---+----------+--------+--------+---------+----------+----------------+--------+------+------+------+
//   | 0 | captured | CASTLE | DOUBLE | CAPTURE | promotion| capture_square | colour | kind |  to  | from |
//   +---+----------+--------+--------+---------+----------+----------------+--------+------+------+------+
//
// capture_square: the captured piece's square for a capture (differs from `to` only for en passant); for a
// double push the new ep_square or 0; else equal to `to`. Bits 6..15 read together are to + 64 * kind +
// 512 * colour. 0 is no move and also the null move.
constexpr Move NULL_MOVE = 0;
constexpr Move MOVE_CAPTURE = 1u << 25;
constexpr Move MOVE_DOUBLE_PUSH = 1u << 26;
constexpr Move MOVE_CASTLE = 1u << 27;

constexpr int move_from(Move m) { return int(m & 63); }
constexpr int move_to(Move m) { return int((m >> 6) & 63); }
constexpr int move_kind(Move m) { return int((m >> 12) & 7); }
constexpr Colour move_colour(Move m) { return Colour((m >> 15) & 1); }
constexpr int move_capture_square(Move m) { return int((m >> 16) & 63); }
constexpr int move_promotion(Move m) { return int((m >> 22) & 7); }
constexpr int move_captured(Move m) { return int((m >> 28) & 7); }
constexpr bool move_is_capture(Move m) { return (m & MOVE_CAPTURE) != 0; }
constexpr bool move_is_castle(Move m) { return (m & MOVE_CASTLE) != 0; }
constexpr bool move_is_double_push(Move m) { return (m & MOVE_DOUBLE_PUSH) != 0; }
constexpr bool move_is_en_passant(Move m) { return move_is_capture(m) && move_capture_square(m) != move_to(m); }

constexpr Move make_move_word(int from, int to, int kind, Colour colour, int capture_square) {
    return Move(from) | Move(to) << 6 | Move(kind) << 12 | Move(colour) << 15 | Move(capture_square) << 16;
}
constexpr Move with_capture(Move m, int captured) { return m | MOVE_CAPTURE | Move(captured) << 28; }
constexpr Move with_promotion(Move m, int kind) { return (m & ~(7u << 22)) | Move(kind) << 22; }

static_assert(make_move_word(6, 21, KNIGHT, WHITE, 21) == (6u | 21u << 6 | 1u << 12 | 21u << 16));
static_assert(move_to(with_capture(make_move_word(38, 45, BISHOP, WHITE, 45), KNIGHT)) == 45);
static_assert(move_captured(with_capture(make_move_word(38, 45, BISHOP, WHITE, 45), KNIGHT)) == KNIGHT);

// Piece values in centipawns by kind: the one source, from which the evaluation's parameters take theirs.
inline constexpr int32_t piece_value[6] = {100, 325, 325, 550, 975, 0};

// The engine's own Zobrist keys (unrelated to the opening book's keys).
// zobrist_piece index: square + 64 * kind + 384 * colour. zobrist_ep is 0 outside ranks 3 and 6.
// zobrist_castle index: the order of castle_rights (board/castling.h), 2 * colour + (1 for queen side).
extern const std::array<uint64_t, 768> zobrist_piece;
extern const std::array<uint64_t, 64> zobrist_ep;
extern const std::array<uint64_t, 4> zobrist_castle;
extern const uint64_t zobrist_side;

// Piece primitives: each keeps sets, material and keys consistent.
void remove_piece(Board* board, int piece, Square square);
void add_piece(Board* board, Square square, int piece);  // not for pawns: promotions only
// The rook's step of that castling (board/castling.h), which also marks the king unmoved no more: a king that
// starts on its target square does not leave it.
void castle_rook(Board* board, Move move);

void board_clear(Board* board);
void board_set_initial(Board* board);
void board_recount_material(Board* board);

#endif
