#ifndef VELA_BOARD_CASTLING_H
#define VELA_BOARD_CASTLING_H

// The four castling rights, in the one order that everything naming them uses: White king side, White queen
// side, Black king side, Black queen side, that is index 2 * colour + (1 for the queen side). It is the order
// of a position text's letters "KQkq", of zobrist_castle and of the book key's castling terms.

#include "board/board.h"

struct CastleRight {
    Colour colour;
    bool queen_side;
    char letter;  // in a position text
    Square king_from, king_to;
    Square rook_from, rook_to;
    SquareSet unmoved;  // the king's and the rook's home squares: the right stands while both are unmoved
    SquareSet between;  // the squares between king and rook, which must be empty to castle
};

constexpr int castle_index(Colour colour, bool queen_side) { return 2 * colour + (queen_side ? 1 : 0); }

namespace castling_detail {

constexpr CastleRight make_right(Colour colour, bool queen_side) {
    const int rank = colour == WHITE ? 0 : 7;
    const Square king = make_square(4, rank), rook = make_square(queen_side ? 0 : 7, rank);
    const char letter = queen_side ? 'Q' : 'K';
    CastleRight r{colour,
                  queen_side,
                  colour == WHITE ? letter : char(letter - 'A' + 'a'),
                  king,
                  queen_side ? king - 2 : king + 2,
                  rook,
                  queen_side ? king - 1 : king + 1,
                  bit(king) | bit(rook),
                  0};
    for (Square s = (king < rook ? king : rook) + 1; s < (king < rook ? rook : king); ++s) r.between |= bit(s);
    return r;
}

}  // namespace castling_detail

inline constexpr CastleRight castle_rights[4] = {
    castling_detail::make_right(WHITE, false), castling_detail::make_right(WHITE, true),
    castling_detail::make_right(BLACK, false), castling_detail::make_right(BLACK, true)};

static_assert(castle_rights[0].letter == 'K' && castle_rights[1].letter == 'Q' && castle_rights[2].letter == 'k' &&
              castle_rights[3].letter == 'q');
static_assert(castle_rights[0].king_to == 6 && castle_rights[0].rook_from == 7 && castle_rights[0].rook_to == 5);
static_assert(castle_rights[1].king_to == 2 && castle_rights[1].rook_from == 0 && castle_rights[1].rook_to == 3);
static_assert(castle_rights[3].king_from == 60 && castle_rights[3].unmoved == (bit(56) | bit(60)) &&
              castle_rights[3].between == (bit(57) | bit(58) | bit(59)));
static_assert(castle_rights[2].between == (bit(61) | bit(62)));
static_assert(castle_rights[castle_index(BLACK, true)].rook_to == 59);

// The right a castling move uses.
constexpr const CastleRight& castle_right_of(Move move) {
    return castle_rights[castle_index(move_colour(move), file_of(move_to(move)) == 2)];
}

// ---- Castling from any start (Chess960) ----
// The king may start on any file between its two rooks, and the rights stay in `unmoved`: the unmoved king and
// the unmoved rook on each side of it on the home rank (at most one such rook on a side holds a right). The
// king always ends on the g- or c-file with the rook beside it on the f- or d-file; the king may stay where it
// stands or step onto its rook's square. A castling move names its king's squares as always; its rook's file
// is kept in the move's captured-piece field, which a castling does not use, as 0 for the corner of that side
// (the h-file on the king side, the a-file on the queen side), so that every castling of the standard start
// keeps the standard move word.
constexpr bool castle_queen_side(Move move) { return file_of(move_to(move)) == 2; }
constexpr Square castle_rook_from(Move move) {
    const int file = move_captured(move);
    return make_square(file || castle_queen_side(move) ? file : 7, rank_of(move_to(move)));
}
constexpr Square castle_rook_to(Move move) { return move_to(move) + (castle_queen_side(move) ? 1 : -1); }
constexpr Move castle_move(Square king, Square king_to, Colour colour, Square rook) {
    const int file = file_of(king_to) == 6 && file_of(rook) == 7 ? 0 : file_of(rook);
    return make_move_word(king, king_to, KING, colour, king_to) | MOVE_CASTLE | Move(file) << 28;
}
static_assert(castle_move(4, 6, WHITE, 7) == (make_move_word(4, 6, KING, WHITE, 6) | MOVE_CASTLE));
static_assert(castle_move(60, 58, BLACK, 56) == (make_move_word(60, 58, KING, BLACK, 58) | MOVE_CASTLE));
static_assert(castle_rook_from(castle_move(4, 6, WHITE, 7)) == 7 && castle_rook_to(castle_move(4, 6, WHITE, 7)) == 5);
static_assert(castle_rook_from(castle_move(1, 2, WHITE, 0)) == 0 && castle_rook_to(castle_move(1, 2, WHITE, 0)) == 3);
static_assert(castle_rook_from(castle_move(61, 62, BLACK, 62)) == 62 &&
              castle_rook_from(castle_move(3, 2, WHITE, 1)) == 1);

// The squares from a to b on one rank, both included.
constexpr SquareSet rank_span(Square a, Square b) {
    const Square low = a < b ? a : b, high = a < b ? b : a;
    return (bit(high) << 1) - bit(low);
}
static_assert(rank_span(6, 4) == (bit(4) | bit(5) | bit(6)) && rank_span(63, 63) == bit(63));

// The home squares of the standard start's king and rooks: other unmoved kings and rooks come only from
// Chess960 starts.
constexpr SquareSet standard_castle_homes(Colour colour) {
    return colour == WHITE ? bit(0) | bit(4) | bit(7) : bit(56) | bit(60) | bit(63);
}

// Whether a right stands that only Chess960 has: an unmoved king or rook off the standard start's squares.
inline bool chess960_rights(const Board* b) {
    return (b->unmoved & (b->by_kind[KING] | b->by_kind[ROOK]) &
            ~(standard_castle_homes(WHITE) | standard_castle_homes(BLACK))) != 0;
}

// The rook that holds the colour's right on one side, or -1: the unmoved rook on the home rank on that side of
// the unmoved king.
inline Square castle_rook_of(const Board* b, Colour colour, bool queen_side) {
    const SquareSet home = colour == WHITE ? 0xFFULL : 0xFFULL << 56;
    const SquareSet king = pieces_of(b, colour, KING) & b->unmoved & home;
    if (!king) return -1;
    const SquareSet below = (king - 1) & home, rooks = pieces_of(b, colour, ROOK) & b->unmoved & home;
    const SquareSet side = rooks & (queen_side ? below : home & ~below & ~king);
    if (!side) return -1;
    return queen_side ? lowest_square(side) : highest_square(side);
}

// A right is held while that king and that rook stand on their home squares and both squares are unmoved. The
// piece test matters for loaded positions: the loader keeps a corner unmoved under any piece but a rook, so
// a White bishop that took the rook on a8 would otherwise leave Black's long castling standing.
inline bool castle_right_held(const Board* b, const CastleRight& r) {
    return (b->unmoved & r.unmoved) == r.unmoved && (pieces_of(b, r.colour, KING) & bit(r.king_from)) &&
           (pieces_of(b, r.colour, ROOK) & bit(r.rook_from));
}

#endif
