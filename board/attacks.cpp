/*
 * Fills the sliding-attack and x-ray line tables, then answers attack, pin and self-check
 * questions by looking outward from the target square and intersecting with the pieces found
 * there. build_tables() has to run before any query: until then the tables are zero and no rook,
 * bishop or queen attack would be seen. pinned_pieces() reads the x-ray tables, while
 * exposes_king() filters by fixed rays before it pays for square_attacked().
 */
#include "board/attacks.h"

#include <cassert>

namespace {

enum Line { RANK, FILE, DIAG, ANTI };

// The two directions of each line, the second one pointing towards rank 8 for the diagonals.
constexpr int line_df[4][2] = {{1, -1}, {0, 0}, {-1, 1}, {1, -1}};
constexpr int line_dr[4][2] = {{0, 0}, {1, -1}, {-1, 1}, {-1, 1}};

bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// The occupancy that a 6-bit index of the line through s stands for.
SquareSet occupancy_of(Line line, Square s, int index) {
    // Bit k is file k + 1, or rank k + 1 on a file, matching the line index functions. Edge
    // squares of a rank or file have no bit.
    SquareSet occ = 0;
    for (int k = 0; k < 6; ++k) {
        if (!(index & (1 << k))) continue;
        if (line == RANK)
            occ |= bit(make_square(k + 1, rank_of(s)));
        else if (line == FILE)
            occ |= bit(make_square(file_of(s), k + 1));
        else {
            // The square of this diagonal on file k + 1, when the diagonal reaches that file.
            const int df = k + 1 - file_of(s);
            const int r = line == DIAG ? rank_of(s) + df : rank_of(s) - df;
            // Where the diagonal misses this file the bit has no effect; the masked lookup does
            // not produce such an index.
            if (r >= 0 && r < 8) occ |= bit(make_square(k + 1, r));
        }
    }
    return occ;
}

// With s = a1, line RANK and index 4, only d1 is occupied: attacks becomes b1 to d1, and xray d1
// to h1 plus a1 itself from the empty leftward ray.
void fill_line(Line line, Square s, int index, SquareSet& attacks, SquareSet& xray) {
    const SquareSet occ = occupancy_of(line, s, index);
    attacks = xray = 0;
    const bool diagonal = line == DIAG || line == ANTI;
    for (int dir = 0; dir < 2; ++dir) {
        int ray[8], n = 0;
        for (int f = file_of(s) + line_df[line][dir], r = rank_of(s) + line_dr[line][dir]; on_board(f, r);
             f += line_df[line][dir], r += line_dr[line][dir])
            ray[n++] = make_square(f, r);
        for (int i = 0; i < n; ++i) {
            attacks |= bit(ray[i]);
            if (occ & bit(ray[i])) break;
        }
        if (n == 0) {
            if (!diagonal) xray |= bit(s);
            continue;
        }
        int first = -1;
        // The last square is left out because a rank or file index cannot tell whether it is
        // occupied.
        for (int i = 0; i < n - 1 && first < 0; ++i)
            if (occ & bit(ray[i])) first = i;
        if (first >= 0) {
            for (int i = first; i < n; ++i) {
                xray |= bit(ray[i]);
                if (i > first && (occ & bit(ray[i]))) break;
            }
            continue;
        }
        // Nothing before the last square. On a short diagonal running up to rank 8, an empty upward ray
        // contributes nothing.
        const int line_length = count_squares((line == DIAG ? diag_mask[diag_index[s]] : anti_mask[anti_index[s]]));
        const bool short_upward = diagonal && dir == 1 && line_length < 8 && rank_of(ray[n - 1]) == 7;
        bool any = false;
        for (int i = 0; i < n; ++i) any |= (occ & bit(ray[i])) != 0;
        // The end square goes in even when it looks empty, since a piece there may not show in the
        // index; pinned_pieces() intersects with the real pieces.
        if (!(short_upward && !any)) xray |= bit(ray[n - 1]);
    }
}

}  // namespace

void build_tables() {
    namespace t = attacks_detail;
    for (int s = 0; s < 64; ++s)
        for (int index = 0; index < 64; ++index) {
            fill_line(RANK, s, index, t::rank_attacks[s][index], t::rank_xray[s][index]);
            fill_line(FILE, s, index, t::file_attacks[s][index], t::file_xray[s][index]);
            fill_line(DIAG, s, index, t::diag_attacks[s][index], t::diag_xray[s][index]);
            fill_line(ANTI, s, index, t::anti_attacks[s][index], t::anti_xray[s][index]);
        }
    // On an empty board the lines reach the edges: the constant rays.
    assert(rook_attacks(27, 0) == rook_rays[27] && bishop_attacks(0, 0) == bishop_rays[0]);
}

bool square_attacked(const Board* b, Square s, Colour by) {
    const SquareSet occ = occupied(b), them = b->by_colour[by];
    const SquareSet queens = b->by_kind[QUEEN];
    if (rook_attacks(s, occ) & (b->by_kind[ROOK] | queens) & them) return true;
    if (bishop_attacks(s, occ) & (b->by_kind[BISHOP] | queens) & them) return true;
    if (((king_attacks[s] & b->by_kind[KING]) | (knight_attacks[s] & b->by_kind[KNIGHT])) & them) return true;
    // Pawns capture one way only, so this asks where a pawn of `by` would have to stand: for White
    // attacking e4, d3 or f3.
    return (pawn_sources(by, s) & b->by_kind[PAWN] & them) != 0;
}

SquareSet attackers_of_colour(const Board* b, Colour colour, Square s) {
    const SquareSet occ = occupied(b);
    const SquareSet queens = b->by_kind[QUEEN];
    return ((rook_attacks(s, occ) & (b->by_kind[ROOK] | queens)) |
            (bishop_attacks(s, occ) & (b->by_kind[BISHOP] | queens)) | (knight_attacks[s] & b->by_kind[KNIGHT]) |
            (king_attacks[s] & b->by_kind[KING]) | (pawn_sources(colour, s) & b->by_kind[PAWN])) &
           b->by_colour[colour];
}

SquareSet attackers_of(const Board* b, Square s) {
    return attackers_of_colour(b, WHITE, s) | attackers_of_colour(b, BLACK, s);
}

SquareSet pinned_pieces(const Board* b, Colour colour, Square king) {
    const SquareSet occ = occupied(b), enemy = b->by_colour[opponent(colour)];
    const SquareSet queens = b->by_kind[QUEEN];
    const SquareSet straight =
        rank_xray[king][rank_line_index(king, occ)] | file_xray[king][file_line_index(king, occ)];
    const SquareSet diagonal =
        diag_xray[king][diag_line_index(king, occ)] | anti_xray[king][anti_line_index(king, occ)];
    // A rank or file x-ray includes the king's own square when the king stands at that line's end,
    // so it is masked out.
    SquareSet pinners =
        ((straight & (b->by_kind[ROOK] | queens)) | (diagonal & (b->by_kind[BISHOP] | queens))) & enemy & ~bit(king);
    SquareSet pinned = 0;
    // King e1, own knight e4, enemy rook e8: the file x-ray holds e4 to e8, the rook is a pinner,
    // and the segment masked by own pieces gives e4 and e1.
    for (; pinners; pinners &= pinners - 1) pinned |= segment[king][lowest_square(pinners)] & b->by_colour[colour];
    return pinned;
}

bool exposes_king(const Board* b, Move move, Side side) {
    const Colour colour = colour_of(side), them = opponent(colour);
    const SquareSet kings = pieces_of(b, colour, KING);
    if (!kings) return false;
    const Square king = lowest_square(kings);
    if (move_kind(move) == KING) return square_attacked(b, king, them);
    // An en-passant capture also empties the captured pawn's square, which can open a line the origin
    // square does not lie on.
    if (move_is_en_passant(move)) return square_attacked(b, king, them);
    const int from = move_from(move);
    const SquareSet enemy = b->by_colour[them], queens = b->by_kind[QUEEN];
    // If the king was not in check before, only a line through the vacated square can have opened.
    // King and slider must both lie on its rays; blockers are ignored here, so a hit still needs
    // the full lookup.
    if ((rook_rays[from] & kings) && (rook_rays[from] & (b->by_kind[ROOK] | queens) & enemy))
        return square_attacked(b, king, them);
    if ((bishop_rays[from] & kings) && (bishop_rays[from] & (b->by_kind[BISHOP] | queens) & enemy))
        return square_attacked(b, king, them);
    return false;
}
