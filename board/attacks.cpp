#include "board/attacks.h"

#include <cstdlib>

SquareSet rank_attacks[64][64], file_attacks[64][64], diag_attacks[64][64], anti_attacks[64][64];
SquareSet rank_xray[64][64], file_xray[64][64], diag_xray[64][64], anti_xray[64][64];
SquareSet rook_rays[64], bishop_rays[64], queen_rays[64], check_zone[64];
SquareSet segment[64][64];
SquareSet ep_neighbours[16];
SquareSet pawn_attacks[2][64];
SquareSet pawn_square[2][64];

namespace {

enum Line { RANK, FILE, DIAG, ANTI };

// The two directions of each line, the second one pointing towards rank 8 for the diagonals.
constexpr int line_df[4][2] = {{1, -1}, {0, 0}, {-1, 1}, {1, -1}};
constexpr int line_dr[4][2] = {{0, 0}, {1, -1}, {-1, 1}, {-1, 1}};

bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// The occupancy that a 6-bit index of the line through s stands for.
SquareSet occupancy_of(Line line, Square s, int index) {
    SquareSet occ = 0;
    for (int k = 0; k < 6; ++k) {
        if (!(index & (1 << k))) continue;
        if (line == RANK) occ |= bit(make_square(k + 1, rank_of(s)));
        else if (line == FILE) occ |= bit(make_square(file_of(s), k + 1));
        else {
            // The square of this diagonal on file k + 1, when the diagonal reaches that file.
            const int df = k + 1 - file_of(s);
            const int r = line == DIAG ? rank_of(s) + df : rank_of(s) - df;
            if (r >= 0 && r < 8) occ |= bit(make_square(k + 1, r));
        }
    }
    return occ;
}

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
        if (!(short_upward && !any)) xray |= bit(ray[n - 1]);
    }
}

}  // namespace

void build_tables() {
    for (int s = 0; s < 64; ++s)
        for (int index = 0; index < 64; ++index) {
            fill_line(RANK, s, index, rank_attacks[s][index], rank_xray[s][index]);
            fill_line(FILE, s, index, file_attacks[s][index], file_xray[s][index]);
            fill_line(DIAG, s, index, diag_attacks[s][index], diag_xray[s][index]);
            fill_line(ANTI, s, index, anti_attacks[s][index], anti_xray[s][index]);
        }

    for (int s = 0; s < 64; ++s) {
        rook_rays[s] = rank_attacks[s][0] | file_attacks[s][0];
        bishop_rays[s] = diag_attacks[s][0] | anti_attacks[s][0];
        queen_rays[s] = rook_rays[s] | bishop_rays[s];
        check_zone[s] = queen_rays[s] | knight_attacks[s];
    }

    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) segment[a][b] = 0;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (!df && !dr) continue;
                SquareSet path = bit(a);
                for (int f = file_of(a) + df, r = rank_of(a) + dr; on_board(f, r); f += df, r += dr) {
                    path |= bit(make_square(f, r));
                    segment[a][make_square(f, r)] = path;
                }
            }
    }

    for (int f = 0; f < 8; ++f) {
        ep_neighbours[f] = ep_neighbours[8 + f] = 0;
        for (int g : {f - 1, f + 1})
            if (g >= 0 && g < 8) {
                ep_neighbours[f] |= bit(make_square(g, 3));
                ep_neighbours[8 + f] |= bit(make_square(g, 4));
            }
    }

    for (int s = 0; s < 64; ++s) {
        const int f = file_of(s), r = rank_of(s);
        pawn_attacks[WHITE][s] = pawn_attacks[BLACK][s] = 0;
        if (r >= 1 && r <= 6) {
            for (int g : {f - 1, f + 1})
                if (g >= 0 && g < 8) {
                    pawn_attacks[WHITE][s] |= bit(make_square(g, r + 1));
                    pawn_attacks[BLACK][s] |= bit(make_square(g, r - 1));
                }
        }
    }
    for (int s = 0; s < 64; ++s) {
        pawn_square[WHITE][s] = pawn_square[BLACK][s] = 0;
        const int f = file_of(s), r = rank_of(s);
        for (int t = 0; t < 64; ++t) {
            const int fd = std::abs(file_of(t) - f);
            if (r >= 2 && r <= 6 && rank_of(t) >= r && fd <= 7 - r) pawn_square[WHITE][s] |= bit(t);
            if (r >= 1 && r <= 5 && rank_of(t) <= r && fd <= r) pawn_square[BLACK][s] |= bit(t);
        }
    }
    // Pawns on their starting rank may step twice: they use the entry of the square in front.
    for (int f = 0; f < 8; ++f) {
        pawn_square[WHITE][8 + f] = pawn_square[WHITE][16 + f];
        pawn_square[BLACK][48 + f] = pawn_square[BLACK][40 + f];
    }
}

bool square_attacked(const Board* b, Square s, Colour by) {
    const SquareSet occ = occupied(b), them = b->by_colour[by];
    const SquareSet queens = b->by_kind[QUEEN];
    if (rook_attacks(s, occ) & (b->by_kind[ROOK] | queens) & them) return true;
    if (bishop_attacks(s, occ) & (b->by_kind[BISHOP] | queens) & them) return true;
    if (((king_attacks[s] & b->by_kind[KING]) | (knight_attacks[s] & b->by_kind[KNIGHT])) & them) return true;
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
    const SquareSet straight = rank_xray[king][rank_line_index(king, occ)] | file_xray[king][file_line_index(king, occ)];
    const SquareSet diagonal = diag_xray[king][diag_line_index(king, occ)] | anti_xray[king][anti_line_index(king, occ)];
    SquareSet pinners = ((straight & (b->by_kind[ROOK] | queens)) | (diagonal & (b->by_kind[BISHOP] | queens))) &
                        enemy & ~bit(king);
    SquareSet pinned = 0;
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
    if ((rook_rays[from] & kings) && (rook_rays[from] & (b->by_kind[ROOK] | queens) & enemy))
        return square_attacked(b, king, them);
    if ((bishop_rays[from] & kings) && (bishop_rays[from] & (b->by_kind[BISHOP] | queens) & enemy))
        return square_attacked(b, king, them);
    return false;
}
