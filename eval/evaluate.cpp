#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "eval/bits.h"
#include "eval/eval.h"
#include "eval/params.h"
#include "eval/pawns.h"
#include "eval/pst.h"
#include "eval/terms.h"
#include "eval/trace.h"
#include "game/game.h"

using namespace evalbits;

namespace {

constexpr int PAWN_COUNT_ADJUST[9] = {-50, -25, -15, -10, -5, 0, 0, 0, 0};
// Indexed by the majors of both sides together, a queen counting two and the index capped at 4:
// doubled pawns cost 38 each with no majors left and 6 with four or more.
constexpr int DOUBLED_WEIGHT[5] = {38, 32, 25, 16, 6};
// Indexed by the attacker bits that king_danger collects: pawn 1, minor 2, rook 4, queen 8, king
// 16. One kind of attacker alone gives 0; a minor with the queen is index 10 and gives 2.
constexpr int DANGER_BASE[32] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 2, 3, 3, 3,
                                 0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};

// The lazy exits: the score so far, this far outside the window, stands (when no passer is far advanced).
constexpr int LAZY_MARGIN_MATERIAL = 1500;
constexpr int LAZY_MARGIN_PAWNS = 500;
// Trading down, with up to this many pieces in all: the side ahead in material is paid per pawn left and, with
// minors or queens on the board, charged per piece left.
constexpr int TRADING_DOWN_PIECES = 5;
constexpr int TRADING_DOWN_PER_PAWN = 4;
constexpr int TRADING_DOWN_PER_PIECE = -2;
// Knights gain with each pawn beyond this count of their own colour's pawns and lose with each one short of it.
constexpr int KNIGHT_PAWNS_PIVOT = 5;
// Castling: rights the root position had and this one lost without castling, and rights kept but not used.
constexpr int CASTLING_LOST = 40;
constexpr int CASTLING_NOT_YET = 20;
// Passed-pawn scores count from this phase down, their race part from RACE_PHASE down (in full from
// FULL_RACE_PHASE down, in quarters per phase above it).
constexpr int PASSER_PHASE = 13;
constexpr int RACE_PHASE = 9;
constexpr int FULL_RACE_PHASE = 5;
// Pieces on the square in front of a passed pawn: blocking an enemy one, or in the way of an own one; knights,
// bishops and other pieces on outposts.
constexpr int BLOCKADE = 10;
constexpr int OWN_PASSER_BLOCKED = 7;
constexpr int OUTPOST = 15;
// The fifty-move rule scales the score down linearly from this many half moves to none at 100.
constexpr int FIFTY_SCALING_START = 80;
constexpr int FIFTY_MOVE_LIMIT = 100;

constexpr SquareSet D4_E4 = bit(27) | bit(28), D5_E5 = bit(35) | bit(36);

int clamp_index(int i, int last) { return i < 0 ? 0 : i > last ? last : i; }

// Leaves out the king's own reach, so callers that need it must add it themselves.
SquareSet attacks_of(const EvalAttacks& a, int c) {
    return a.pawn[c] | a.knight[c] | a.bishop[c] | a.rook[c] | a.queen[c];
}

// Danger to colour c's king: the units of the enemy's reach into its zone, its shield and its weak squares,
// read off king_danger_curve and scaled here by the phase weight the caller looked up (`weight`, from
// king_danger_weight), over 64 when the enemy has a queen and over 128 when not.
int king_danger(const Board* board, const PawnEntry* e, const EvalAttacks& a, const Square kings[2], int c,
                int weight) {
    const int them = c ^ 1;
    const Square k = kings[c];
    // On the a- or h-file the row has two squares instead of three, and the shield shrinks with
    // it. Near the far edge the shield squares fall off the board and count for nothing.
    const SquareSet row = bit(k) | east(bit(k)) | west(bit(k));
    const SquareSet shield1 = c == WHITE ? north(row) : south(row);
    const SquareSet shield2 = c == WHITE ? north(shield1) : south(shield1);
    const SquareSet z8 = king_attacks[k];
    const SquareSet z = z8 | shield2;
    const SquareSet their_king = king_attacks[kings[them]];
    const SquareSet their_attacks = attacks_of(a, them);

    int bits = 0;
    if (a.pawn[them] & z) bits |= 1;
    if ((a.knight[them] | a.bishop[them]) & z) bits |= 2;
    if (a.rook[them] & z) bits |= 4;
    if (a.queen[them] & z) bits |= 8;
    if (their_king & z) bits |= 16;

    // Each rank the king has advanced adds two units. Example for a king on g1: minor and queen
    // reach the zone (2), two squares beside the king are hit (2), one of them undefended (1), one
    // shield square is empty (1), which makes 6 units.
    int units = DANGER_BASE[bits] + 2 * (c == WHITE ? rank_of(k) : 7 - rank_of(k));
    // A square attacked and not covered by the king's own pawns or pieces counts twice; cover by
    // the king itself does not help.
    units += count_squares(z8 & (their_attacks | their_king)) + count_squares(z8 & their_attacks & ~attacks_of(a, c));
    const SquareSet own = board->by_colour[c];
    units += count_squares(shield1) - count_squares(shield1 & own);
    // Own men on weak shield squares cost two units, and a third when a rook or queen attacks
    // them.
    const SquareSet w = (shield1 | shield2) & own & e->weak;
    units += 2 * count_squares(w) + count_squares(w & (a.queen[them] | a.rook[them]));
    const int d = pieces_of(board, them, QUEEN) ? 64 : 128;
    // The units can run past the end of the curve, so the index is clamped.
    return king_danger_curve[clamp_index(units, KING_DANGER_CURVE_SIZE - 1)] * weight / d;
}

// ---- The terms, each White minus Black ----

// Whether each side can still win at all: not a lone minor, and not two kinds (king and one other) against a
// bare king when the other is a knight.
void winning_material(const Board* board, const EvalCounts& c, bool can_win[2]) {
    const SquareSet knights = board->by_kind[KNIGHT], bishops = board->by_kind[BISHOP];
    for (int s = 0; s < 2; ++s) {
        const int o = s ^ 1;
        can_win[s] = true;
        if (c.kinds[o] == 1 && c.kinds[s] == 2) can_win[s] = knights == 0;
        if (c.pawns[s] + c.pieces[s] == 1 && (board->by_colour[s] & (knights | bishops))) can_win[s] = false;
    }
}

int bishop_pair_term(const Board* board) {
    int pair = 0;
    if (count_squares(pieces_of(board, WHITE, BISHOP)) >= 2) pair += eval_params.bishop_pair;
    if (count_squares(pieces_of(board, BLACK, BISHOP)) >= 2) pair -= eval_params.bishop_pair;
    return pair;
}

int imbalance_term(const EvalCounts& c) {
    const int row = clamp_index(c.majors[WHITE] - c.majors[BLACK] + 4, 8);
    const int col = clamp_index(c.minors[WHITE] - c.minors[BLACK] + 4, 8);
    return imbalance[row][col];
}

// The running score d after trading down, with few pieces left (the caller checks how few).
int trading_down(const Board* board, const EvalCounts& c, int d) {
    const int total_pieces = c.pieces[WHITE] + c.pieces[BLACK];
    const int total_pawns = c.pawns[WHITE] + c.pawns[BLACK];
    const int ahead = board->material[WHITE] > board->material[BLACK]   ? 1
                      : board->material[WHITE] < board->material[BLACK] ? -1
                                                                        : 0;
    if (board->by_kind[KNIGHT] | board->by_kind[BISHOP] | board->by_kind[QUEEN]) {
        d += ahead * (TRADING_DOWN_PER_PIECE * total_pieces + TRADING_DOWN_PER_PAWN * total_pawns);
    } else if (board->by_kind[ROOK]) {
        d += ahead * TRADING_DOWN_PER_PAWN * total_pawns;
        if (c.majors[WHITE] + c.majors[BLACK] == 2) d -= d / 4;  // a rook each: drawish
    }
    return d;
}

int pawn_count_term(const EvalCounts& c) {
    return -PAWN_COUNT_ADJUST[clamp_index(c.pawns[WHITE], 8)] + PAWN_COUNT_ADJUST[clamp_index(c.pawns[BLACK], 8)];
}

int knight_pawns_term(const Board* board, const EvalCounts& c) {
    int kp = 0;
    if (pieces_of(board, WHITE, KNIGHT)) kp += eval_params.knight_pawn_factor * (c.pawns[WHITE] - KNIGHT_PAWNS_PIVOT);
    if (pieces_of(board, BLACK, KNIGHT)) kp += eval_params.knight_pawn_factor * (KNIGHT_PAWNS_PIVOT - c.pawns[BLACK]);
    return kp;
}

// Against the position the search started from: rights lost there since, without castling, and rights kept.
int castling_term(const Board* board, const Board* root) {
    int castle = 0;
    for (int s = 0; s < 2; ++s) {
        const int pen = s == WHITE ? 1 : -1;
        const SquareSet king = pieces_of(board, s, KING), rooks = pieces_of(board, s, ROOK);
        const bool rights_now = (board->unmoved & king) && (board->unmoved & rooks);
        if (!board->castled[s] && !root->castled[s] && (root->unmoved & pieces_of(root, s, KING)) &&
            (root->unmoved & pieces_of(root, s, ROOK)) && !rights_now)
            castle -= CASTLING_LOST * pen;
        if (!board->castled[s] && rights_now) castle -= CASTLING_NOT_YET * pen;
    }
    return castle;
}

int doubled_term(const Board* board, const PawnEntry* e, const EvalCounts& c) {
    const int f = DOUBLED_WEIGHT[std::min(c.majors[WHITE] + c.majors[BLACK], 4)];
    return -f * count_squares(board->by_colour[WHITE] & e->doubled) +
           f * count_squares(board->by_colour[BLACK] & e->doubled);
}

// With few pieces left (the caller checks how few): the passers' scores, and their race as pieces go.
int passer_scores_term(const PawnEntry* e, int phase) {
    int ps = e->passer_score;
    if (phase <= RACE_PHASE)
        ps += phase <= FULL_RACE_PHASE ? e->passer_race_score : (RACE_PHASE + 1 - phase) * e->passer_race_score / 4;
    return ps;
}

int blockade_outposts_term(const Board* board, const PawnEntry* e) {
    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    const SquareSet white = board->by_colour[WHITE], black = board->by_colour[BLACK];
    const SquareSet before_black = south(e->passed & bp), before_white = north(e->passed & wp);
    return BLOCKADE * count_squares(white & before_black) - OWN_PASSER_BLOCKED * count_squares(white & before_white) -
           BLOCKADE * count_squares(black & before_white) + OWN_PASSER_BLOCKED * count_squares(black & before_black) +
           OUTPOST * count_squares(white & e->white_outposts) - OUTPOST * count_squares(black & e->black_outposts);
}

// Squares attacked, less those the enemy's pawns guard and the own pawns do not, once more in the centre and the
// enemy's half.
int mobility_term(const EvalAttacks& a) {
    const SquareSet mw = attacks_of(a, WHITE) & (~a.pawn[BLACK] | a.pawn[WHITE]);
    const SquareSet mb = attacks_of(a, BLACK) & (~a.pawn[WHITE] | a.pawn[BLACK]);
    return count_squares(mw) - count_squares(mb) + count_squares(mw & (D4_E4 | ranks(4, 7))) -
           count_squares(mb & (D5_E5 | ranks(0, 3)));
}

// The running score d when the side ahead cannot win, or (without pawns) has no more than one heavy piece
// against two kinds.
int winning_chances(int d, const EvalCounts& c, const bool can_win[2]) {
    const bool no_pawns = c.pawns[WHITE] + c.pawns[BLACK] == 0;
    if (d > 0) {
        if (!can_win[WHITE])
            d = 0;
        else if (no_pawns && c.kinds[BLACK] >= 2 && c.heavy[WHITE] <= 1)
            d /= 2;
    } else if (d < 0) {
        if (!can_win[BLACK])
            d = 0;
        else if (no_pawns && c.kinds[WHITE] >= 2 && c.heavy[BLACK] <= 1)
            d /= 2;
    }
    return d;
}

// One copy of the evaluation serves both evaluate() and evaluate_traced(): the untraced instance drops every
// recording statement at compile time. The steps, in order: the lone-king rules; material and its balance
// (then the first lazy exit); castling; the pawn structure (then the second lazy exit); blockade and outposts;
// the pieces and passed pawns; the kings; mobility; the endgame rules, the winning chances and the fifty-move
// rule, which rescale the sum.
template <bool Traced>
int evaluate_core(Game* game, Side side, int alpha, int beta, EvalTrace* trace) {
    const Board* board = game->board;
    const Colour to_move = colour_of(side);
    const int sign = to_move == WHITE ? 1 : -1;
    int d = 0;

    auto note = [&](int term, int value) {
        if constexpr (Traced) {
            trace->term[term] = value;
            trace->reached[term] = true;
        }
    };
    auto add = [&](int term, int value) {
        d += value;
        note(term, value);
    };
    auto finish = [&](int exit_kind, int result) {
        if constexpr (Traced) {
            trace->exit = exit_kind;
            trace->white_score = d;
            trace->result = result;
        }
        return result;
    };
    // A lazy exit when the score so far is `margin` outside the window.
    auto outside = [&](int margin) { return sign * d + margin < alpha || sign * d - margin > beta; };
    if constexpr (Traced) std::memset(trace, 0, sizeof(*trace));

    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    const SquareSet far_passers = passed_pawns(board) & ((wp & ranks(4, 6)) | (bp & ranks(1, 3)));
    const bool lazy_allowed = far_passers == 0;

    EvalCounts c;
    count_material(board, &c);
    if constexpr (Traced) trace->phase = c.phase;
    bool can_win[2];
    winning_material(board, c, can_win);

    // ---- Lone king ----
    if (c.kinds[WHITE] == 1 || c.kinds[BLACK] == 1) {
        if (const std::optional<int> v = lone_king_rules(board, c, to_move)) {
            d = sign * *v;
            note(TERM_ENDGAME, d);
            return finish(EXIT_LONE_KING, *v);
        }
    }

    // ---- Material ----
    d = board->material[WHITE] - board->material[BLACK];
    note(TERM_MATERIAL, d);
    add(TERM_BISHOP_PAIR, bishop_pair_term(board));
    add(TERM_IMBALANCE, imbalance_term(c));
    const int total_pieces = c.pieces[WHITE] + c.pieces[BLACK];
    if (total_pieces <= TRADING_DOWN_PIECES) {
        const int before = d;
        d = trading_down(board, c, d);
        note(TERM_TRADING_DOWN, d - before);
    }
    add(TERM_PAWN_COUNT, pawn_count_term(c));
    add(TERM_KNIGHT_PAWNS, knight_pawns_term(board, c));
    if (lazy_allowed && outside(LAZY_MARGIN_MATERIAL)) return finish(EXIT_LAZY_1, sign * d);

    // ---- Castling, against the position the search started from ----
    add(TERM_CASTLING, castling_term(board, game->root_board));

    // ---- Pawn structure ----
    const PawnEntry* e = pawn_analysis(board, game->pawn_hash);
    add(TERM_PAWN_STRUCTURE, e->pawn_score);
    add(TERM_DOUBLED, doubled_term(board, e, c));
    if (c.phase <= PASSER_PHASE) add(TERM_PASSER_SCORES, passer_scores_term(e, c.phase));
    if (lazy_allowed && outside(LAZY_MARGIN_PAWNS)) return finish(EXIT_LAZY_2, sign * d);

    // ---- Blockade and outposts ----
    add(TERM_BLOCKADE_OUTPOSTS, blockade_outposts_term(board, e));

    // ---- Pieces: the attack sets are filled here for every later step ----
    EvalAttacks a;
    a.pawn[WHITE] = pawn_attack_set(WHITE, wp);
    a.pawn[BLACK] = pawn_attack_set(BLACK, bp);
    {
        const int rooks = rook_term(board, game->pst_caches[PST_ROOK], e, c.king, &a);
        const int kn = knight_term(board, game->pst_caches[PST_KNIGHT], e, &a);
        const int bi = bishop_term(board, game->pst_caches[PST_BISHOP], e, &a);
        queen_attacks(board, &a);
        add(TERM_ROOKS, rooks);
        add(TERM_KNIGHTS, kn);
        add(TERM_BISHOPS, bi);
    }
    add(TERM_PASSED_PAWNS, passer_term(board, e, c.king, to_move, &a));

    // ---- Kings ----
    {
        const PstEntry* k = king_table(board, game->pst_caches[PST_KING], c.phase);
        add(TERM_KING_PLACEMENT, k->white[c.king[WHITE]] - k->black[c.king[BLACK]]);
        const int w = king_danger_weight[clamp_index(c.phase, KING_DANGER_WEIGHT_SIZE - 1)];
        if (w > 1) {
            const int dw = king_danger(board, e, a, c.king, WHITE, w);
            const int db = king_danger(board, e, a, c.king, BLACK, w);
            add(TERM_KING_DANGER, db - dw);
            if constexpr (Traced) {
                trace->danger[WHITE] = dw;
                trace->danger[BLACK] = db;
            }
        }
    }

    // ---- Mobility and space ----
    add(TERM_MOBILITY, mobility_term(a));

    // ---- Rescaling: the endgame rules, the winning chances, the fifty-move rule ----
    if (total_pieces == 1 || total_pieces == 2) {
        const int before = d;
        d = late_endgame_rules(board, c, to_move, d, &a);
        note(TERM_ENDGAME, d - before);
    }
    {
        const int before = d;
        d = winning_chances(d, c, can_win);
        note(TERM_WINNING_CHANCES, d - before);
    }
    if (game->ply > 0) {
        const int n = game->fifty_counter[game->ply - 1];
        if (n > FIFTY_SCALING_START) {
            const int before = d;
            d = n <= FIFTY_MOVE_LIMIT ? d * (FIFTY_MOVE_LIMIT - n) / (FIFTY_MOVE_LIMIT - FIFTY_SCALING_START) : 0;
            note(TERM_FIFTY_MOVES, d - before);
        }
    }
    return finish(EXIT_FULL, sign * d);
}

}  // namespace

// Each side must have its king, since its square is taken with lowest_square.
void count_material(const Board* b, EvalCounts* c) {
    for (int s = 0; s < 2; ++s) {
        const SquareSet own = b->by_colour[s];
        const int n = count_squares(own & b->by_kind[KNIGHT]), bi = count_squares(own & b->by_kind[BISHOP]);
        const int r = count_squares(own & b->by_kind[ROOK]), q = count_squares(own & b->by_kind[QUEEN]);
        c->pawns[s] = count_squares(own & b->by_kind[PAWN]);
        c->pieces[s] = n + bi + r + q;
        c->minors[s] = n + bi;
        // A queen counts two here but one in pieces and heavy. With all pieces on the board, a
        // side has 4 minors and 4 majors, which puts phase at 16.
        c->majors[s] = r + 2 * q;
        c->heavy[s] = r + q;
        int kinds = 0;
        // The king is counted too, so a bare king has kinds equal to 1.
        for (int k = PAWN; k <= KING; ++k) kinds += (own & b->by_kind[k]) != 0;
        c->kinds[s] = kinds;
        c->king[s] = lowest_square(own & b->by_kind[KING]);
    }
    c->phase = c->minors[WHITE] + c->majors[WHITE] + c->minors[BLACK] + c->majors[BLACK];
}

int evaluate(Game* game, Side side, int alpha, int beta) {
    return evaluate_core<false>(game, side, alpha, beta, nullptr);
}

// trace must point to a real object: it is cleared at the start, so after an early exit the terms
// not reached read as 0 with reached false.
int evaluate_traced(Game* game, Side side, int alpha, int beta, EvalTrace* trace) {
    return evaluate_core<true>(game, side, alpha, beta, trace);
}

const char* eval_term_name(int term) {
    static constexpr const char* names[] = {
#define VELA_TERM_NAME(id, name) name,
        VELA_EVAL_TERMS(VELA_TERM_NAME)
#undef VELA_TERM_NAME
    };
    static_assert(sizeof names / sizeof names[0] == EVAL_TERM_COUNT);
    return term >= 0 && term < EVAL_TERM_COUNT ? names[term] : "?";
}

// ---- Views for the inspector ----

const PawnEntry* current_pawn_entry(const Game* game) { return pawn_probe(game->pawn_hash, game->board->pawn_key); }

const PstEntry* current_piece_table(const Game* game, int kind) {
    const Board* b = game->board;
    switch (kind) {
        case KNIGHT: return pst_probe(game->pst_caches[PST_KNIGHT], knight_key(b));
        case BISHOP: return pst_probe(game->pst_caches[PST_BISHOP], bishop_key(b));
        case ROOK: return pst_probe(game->pst_caches[PST_ROOK], rook_key(b));
        // King tables depend on the phase as well as on the position, so it is part of the key.
        case KING: return pst_probe(game->pst_caches[PST_KING], king_key(b, board_phase(b)));
        default: return nullptr;
    }
}

const int8_t* current_piece_square_table(const Game* game, int kind, int colour) {
    const PstEntry* e = current_piece_table(game, kind);
    if (!e) return nullptr;
    return colour == WHITE ? e->white : e->black;
}
