/*
 * Copies the parent into the child and updates the child in place: pieces, keys, unmoved squares,
 * en passant square, then the side. The steps share the child, so their order matters: the victim
 * leaves before the mover arrives, and the check test runs last, on the finished position. Its
 * result is returned and also stored in in_check, which move generation reads to choose evasions.
 */
#include "board/makemove.h"

#include "board/attacks.h"
#include "board/castling.h"

namespace {

// Is the king of the other colour attacked by colour c, using the cheap shortcuts first?
int gives_check(const Board* b, Move move, Colour c) {
    const SquareSet kings = pieces_of(b, opponent(c), KING);
    if (!kings) return 0;
    const Square k = lowest_square(kings);
    // The capture square counts too: in en passant it differs from the destination, and emptying
    // it can open a line to the king.
    const SquareSet touched = bit(move_from(move)) | bit(move_to(move)) | bit(move_capture_square(move));
    const bool castle = move_is_castle(move);
    if (!castle && !(touched & check_zone[k])) return 0;
    const int piece = move_promotion(move) ? move_promotion(move) : move_kind(move);
    if (piece == KNIGHT && (knight_attacks[move_to(move)] & bit(k))) return 1;
    SquareSet lines = touched;
    if (castle) lines |= bit((move_from(move) + move_to(move)) / 2);
    if (!(lines & queen_rays[k])) return 0;

    const SquareSet occ = occupied(b), attackers = b->by_colour[c], queens = b->by_kind[QUEEN];
    const SquareSet straight = rank_attacks[k][rank_line_index(k, occ)] | file_attacks[k][file_line_index(k, occ)];
    if (straight & (b->by_kind[ROOK] | queens) & attackers) return 1;
    const SquareSet diagonal = diag_attacks[k][diag_line_index(k, occ)] | anti_attacks[k][anti_line_index(k, occ)];
    if (diagonal & (b->by_kind[BISHOP] | queens) & attackers) return 1;
    if (king_attacks[k] & b->by_kind[KING] & attackers) return 1;
    if (knight_attacks[k] & b->by_kind[KNIGHT] & attackers) return 1;
    return (pawn_sources(c, k) & b->by_kind[PAWN] & attackers) ? 1 : 0;
}

}  // namespace

int board_make_move(const Board* parent, Board* child, Move move) {
    const Colour c = move_colour(move), o = opponent(c);
    const int kind = move_kind(move);
    const int from = move_from(move), to = move_to(move);
    Board* b = child;
    *b = *parent;

    // The victim goes first: in rook takes rook both share by_kind[ROOK], and the XOR below sets
    // the target bit only if it is clear.
    if (move_is_capture(move)) remove_piece(b, piece_code(o, move_captured(move)), move_capture_square(move));

    const SquareSet m = bit(from) | bit(to);
    b->by_colour[c] ^= m;
    b->by_kind[kind] ^= m;
    b->unmoved &= ~m;
    const uint64_t z = zobrist_piece[from + 64 * kind + 384 * c] ^ zobrist_piece[to + 64 * kind + 384 * c];
    b->key ^= z;
    if (kind == PAWN) b->pawn_key ^= z;

    const int old_ep = b->ep_square;
    if (move_is_double_push(move)) {
        const int ep = move_capture_square(move);
        if (old_ep != ep) {
            // A double push with no enemy pawn beside it carries 0, so this branch can also clear
            // the square. zobrist_ep[0] has to be zero for the keys to agree, as the other branch
            // does not XOR it.
            b->key ^= zobrist_ep[old_ep] ^ zobrist_ep[ep];
            b->ep_square = uint8_t(ep);
        }
    } else if (old_ep) {
        b->key ^= zobrist_ep[old_ep];
        b->ep_square = 0;
    }

    if (move_promotion(move)) {
        remove_piece(b, piece_code(c, PAWN), to);
        add_piece(b, to, piece_code(c, move_promotion(move)));
    }
    if (move_is_castle(move)) {
        b->castled[c] = 1;
        castle_rook(b, castle_right_of(move));
    }
    b->key ^= zobrist_side;

    b->in_check = uint8_t(gives_check(b, move, c));
    return b->in_check;
}
