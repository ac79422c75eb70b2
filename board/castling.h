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
    CastleRight r{colour, queen_side, colour == WHITE ? letter : char(letter - 'A' + 'a'),
                  king, queen_side ? king - 2 : king + 2, rook, queen_side ? king - 1 : king + 1,
                  bit(king) | bit(rook), 0};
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

// A right is held while that king and that rook stand on their home squares and both squares are unmoved. The
// piece test matters for loaded positions: the loader keeps a corner unmoved under any piece but a rook, so
// a White bishop that took the rook on a8 would otherwise leave Black's long castling standing.
inline bool castle_right_held(const Board* b, const CastleRight& r) {
    return (b->unmoved & r.unmoved) == r.unmoved && (pieces_of(b, r.colour, KING) & bit(r.king_from)) &&
           (pieces_of(b, r.colour, ROOK) & bit(r.rook_from));
}

#endif
