/*
 * Scores a position as the sum of weighted terms, each holding a middlegame and an endgame weight,
 * and blends the two sums by the material left. strong_evaluate runs the pawn and piece passes for
 * both colours first; these fill the shared AttackMaps, which the king and threat pass then reads
 * for both sides, so that order must stay. Terms go through Sums::add, which counts Black
 * negatively and can record net counts in a trace. strong_traced_score recomputes the score from
 * such a trace with other weights, without the board. The weights come from the hand-made list or,
 * if present, the tuned one.
 */
#include "eval/strong/strong_eval.h"

#include <algorithm>
#include <iterator>

#include "board/attacks.h"

namespace {

using namespace strong_terms;

// The full starting set reaches exactly this total: 4 knights and 4 bishops at 1, 4 rooks at 2 and
// 2 queens at 4 give 4 + 4 + 8 + 8 = 24. Change the weights below and this must follow.
constexpr int PHASE_TOTAL = 24;
constexpr int phase_weight[6] = {0, 1, 1, 2, 4, 0};

constexpr int relative_rank(Colour c, Square s) { return c == WHITE ? rank_of(s) : 7 - rank_of(s); }
// Xor with 56 flips the rank and keeps the file, so one table serves both colours: Black's e7 (52)
// reads the entry of e2 (12).
constexpr Square relative_square(Colour c, Square s) { return c == WHITE ? s : s ^ 56; }
// The larger of the file and rank differences, which is the number of king moves between the
// squares on an empty board.
constexpr int distance(Square a, Square b) {
    const int df = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    const int dr = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
    return df > dr ? df : dr;
}

// Squares in front of s on its file, from the colour's view.
constexpr std::array<std::array<SquareSet, 64>, 2> forward_file = [] {
    std::array<std::array<SquareSet, 64>, 2> m{};
    for (int s = 0; s < 64; ++s)
        for (int t = 0; t < 64; ++t) {
            if (file_of(t) != file_of(s)) continue;
            if (rank_of(t) > rank_of(s)) m[WHITE][s] |= bit(t);
            if (rank_of(t) < rank_of(s)) m[BLACK][s] |= bit(t);
        }
    return m;
}();
constexpr std::array<SquareSet, 8> adjacent_files = [] {
    std::array<SquareSet, 8> m{};
    for (int f = 0; f < 8; ++f) {
        // The edge tests matter: for the a-file the shift would be negative, and for the h-file a
        // shift by 8 would land on the a-file again.
        if (f > 0) m[f] |= 0x0101010101010101ULL << (f - 1);
        if (f < 7) m[f] |= 0x0101010101010101ULL << (f + 1);
    }
    return m;
}();
// The squares in front of s on its own and the adjacent files: no enemy pawn there makes a pawn passed.
constexpr std::array<std::array<SquareSet, 64>, 2> passed_span = [] {
    std::array<std::array<SquareSet, 64>, 2> m{};
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 64; ++s) {
            SquareSet span = forward_file[c][s];
            // s - 1 and s + 1 are on the same rank only away from the edge; without the tests a2
            // (8) would take in the file of h1 (7).
            if (file_of(s) > 0) span |= forward_file[c][s - 1];
            if (file_of(s) < 7) span |= forward_file[c][s + 1];
            m[c][s] = span;
        }
    return m;
}();
static_assert(passed_span[WHITE][12] == ((0x0707070707070000ULL << 3) & ~0xFFFFULL));  // e2: d3-f8

// A pawn on its last rank is shifted off the board and yields an empty set, so callers must test
// the result before asking for its lowest square.
SquareSet pawn_push(Colour c, SquareSet s) { return c == WHITE ? s << 8 : s >> 8; }

// The weights derived by hand before any tuning: material, piece-square shapes from the centre distance and
// the rank, mobility around its average, and terms in the sizes found in the literature of the game.
StrongWeights make_default_weights() {
    StrongWeights w{};
    // Weights lie in pairs: term i has its middlegame value at 2 * i and its endgame value at 2 *
    // i + 1. The tuned list and strong_traced_score rely on the same layout.
    auto set = [&w](int i, int mg, int eg) {
        w.v[2 * i] = int16_t(mg);
        w.v[2 * i + 1] = int16_t(eg);
    };
    const int material[6][2] = {{80, 100}, {320, 300}, {330, 310}, {460, 520}, {950, 960}, {0, 0}};
    for (int k = 0; k < 6; ++k) set(MATERIAL + k, material[k][0], material[k][1]);
    for (int s = 0; s < 64; ++s) {
        const int f = file_of(s), r = rank_of(s);
        const int centre = 3 - std::max(std::max(3 - f, f - 4), std::max(3 - r, r - 4));  // 0 rim .. 3 centre
        const bool middle_file = f == 3 || f == 4;
        // Ranks count from 0 here, and the end ranks stay 0 because no pawn stands there. On the
        // e-file the values run -8 on e2, 4 + 12 = 16 on e3 and 8 + 12 = 20 on e4, so the first
        // step of a centre pawn gains most.
        int pawn_mg = (r >= 1 && r <= 6) ? (r - 1) * 4 + (middle_file && r >= 2 && r <= 4 ? 12 : 0) : 0;
        if (middle_file && r == 1) pawn_mg = -8;
        const int pawn_eg = (r >= 1 && r <= 6) ? (r - 1) * 8 : 0;
        set(PST + PAWN * 64 + s, pawn_mg, pawn_eg);
        set(PST + KNIGHT * 64 + s, centre * 10 - 15 + (r == 0 ? -5 : 0), centre * 8 - 12);
        set(PST + BISHOP * 64 + s, centre * 4 - 4 + (r == 0 ? -5 : 0), centre * 4 - 6);
        set(PST + ROOK * 64 + s, (r == 6 ? 15 : 0) + (middle_file ? 4 : 0), r == 6 ? 10 : 0);
        set(PST + QUEEN * 64 + s, centre * 2 - 3 + (r == 0 ? 2 : 0), centre * 6 - 9);
        // Seen from the king's own side: 20 on a1-c1, g1 and h1, 5 on e1, nothing on d1 and f1.
        // Beyond the second rank the cost grows by 15 a rank, for instance -45 on the fourth.
        const int king_mg = r == 0   ? (f <= 2 || f >= 6 ? 20
                                        : f == 4         ? 5
                                                         : 0)
                            : r == 1 ? (f <= 2 || f >= 5 ? 0 : -10)
                                     : -15 * r;
        set(PST + KING * 64 + s, king_mg, centre * 12 - 20);
    }
    // One entry for each possible count of reachable squares, up to the piece's maximum on an
    // empty board, with zero near the average. A knight thus runs from -24 with no square to +24
    // with eight.
    for (int n = 0; n <= 8; ++n) set(MOBILITY_KNIGHT + n, 6 * (n - 4), 6 * (n - 4));
    for (int n = 0; n <= 13; ++n) set(MOBILITY_BISHOP + n, 5 * (n - 6), 5 * (n - 6));
    for (int n = 0; n <= 14; ++n) set(MOBILITY_ROOK + n, 3 * (n - 7), 6 * (n - 7));
    for (int n = 0; n <= 27; ++n) set(MOBILITY_QUEEN + n, 2 * (n - 13), 4 * (n - 13));
    set(DOUBLED, -10, -20);
    set(ISOLATED, -10, -12);
    set(BACKWARD, -8, -8);
    set(SUPPORTED, 6, 6);
    set(PHALANX, 4, 6);
    // Indexed by relative rank, and the three groups add up: a passed pawn on the sixth rank
    // (index 5) gets 55/95, plus 12/25 with a free path, or minus 13/23 when blocked, as the
    // integer division truncates.
    const int passed[8][2] = {{0, 0}, {5, 10}, {8, 18}, {15, 30}, {30, 55}, {55, 95}, {90, 150}, {0, 0}};
    const int free_path[8] = {0, 0, 2, 5, 12, 25, 45, 0};
    for (int r = 0; r < 8; ++r) {
        set(PASSED + r, passed[r][0], passed[r][1]);
        set(PASSED_FREE + r, free_path[r] / 2, free_path[r]);
        set(PASSED_BLOCKED + r, -passed[r][0] / 4, -passed[r][1] / 4);
    }
    set(PASSED_OWN_KING, 0, -3);
    set(PASSED_ENEMY_KING, 0, 6);
    const int king_attack[4] = {8, 6, 8, 12};
    for (int k = 0; k < 4; ++k) set(KING_ATTACK + k, king_attack[k], 0);
    // Indexed by how many pieces hit the king zone. A lone attacker earns nothing here, and the
    // last entry stands for seven or more.
    const int attackers[8] = {0, 0, 15, 40, 75, 110, 140, 160};
    for (int n = 0; n < 8; ++n) set(KING_ATTACKERS + n, attackers[n], 0);
    const int safe_check[4] = {30, 20, 35, 25};
    for (int k = 0; k < 4; ++k) set(SAFE_CHECK + k, safe_check[k], 5);
    set(SHIELD_NEAR, 12, 0);
    set(SHIELD_FAR, 6, 0);
    set(SHIELD_MISSING, -12, 0);
    // Indexed by the kind of piece attacked. The king's entry stays 0, since the threat loop stops
    // at the queen.
    const int by_pawn[6] = {0, 50, 50, 70, 80, 0}, by_minor[6] = {0, 15, 15, 40, 50, 0},
              by_rook[6] = {0, 0, 0, 0, 50, 0};
    const int hanging[6] = {8, 25, 25, 30, 35, 0};
    for (int k = 0; k < 6; ++k) {
        set(THREAT_BY_PAWN + k, by_pawn[k], by_pawn[k] * 3 / 4);
        set(THREAT_BY_MINOR + k, by_minor[k], by_minor[k]);
        set(THREAT_BY_ROOK + k, by_rook[k], by_rook[k]);
        set(HANGING + k, hanging[k], hanging[k]);
    }
    set(ROOK_OPEN, 25, 10);
    set(ROOK_SEMI_OPEN, 10, 5);
    set(BISHOP_PAIR, 30, 50);
    set(KNIGHT_OUTPOST, 20, 10);
    set(TEMPO, 15, 5);
    return w;
}

// Weights written by the tuner (tools/strong_tune.cpp), when it has been run, replace the hand-made ones.
#if __has_include("eval/strong/strong_tuned.inc")
constexpr int16_t tuned_weights[][2] = {
#include "eval/strong/strong_tuned.inc"
};
// This compares the number of rows only. Row i must also belong to term i, so reordering the terms
// calls for a new list even when their number is unchanged.
static_assert(std::size(tuned_weights) == COUNT, "the tuned weights are of another list of terms: tune again");
StrongWeights chosen_weights() {
    StrongWeights w{};
    for (int i = 0; i < COUNT; ++i) {
        w.v[2 * i] = tuned_weights[i][0];
        w.v[2 * i + 1] = tuned_weights[i][1];
    }
    return w;
}
#else
StrongWeights chosen_weights() { return make_default_weights(); }
#endif

// Both sets live as long as the program, so the references handed out below stay valid. They are
// filled during static initialisation; initialisers in other source files must not depend on them.
const StrongWeights hand_weights = make_default_weights();
const StrongWeights default_weights = chosen_weights();

// The two sides' sums as the terms are counted; the trace, when kept, counts each weight's uses.
struct Sums {
    // Held by reference, so the weights must outlive the sums.
    const StrongWeights& w;
    StrongTrace* trace;
    int mg = 0, eg = 0;

    // Black's counts are negated, so the sums are White minus Black. With three white knights
    // against two black ones, the material term ends with a net count of 1 in the trace, and equal
    // features cancel to 0.
    void add(int index, int count, Colour c) {
        const int n = c == WHITE ? count : -count;
        mg += w.mg(index) * n;
        eg += w.eg(index) * n;
        if (trace) trace->count[index] = int16_t(trace->count[index] + n);
    }
};

// What each side attacks, by kind and in all; filled by the pieces' pass, read by the king and threat terms.
struct AttackMaps {
    SquareSet by_kind[2][6];
    SquareSet all[2];
    SquareSet twice[2];  // squares attacked by two or more pieces of the side
    void note(Colour c, int kind, SquareSet s) {
        twice[c] |= all[c] & s;
        by_kind[c][kind] |= s;
        all[c] |= s;
    }
};

// Adds the structure and passed-pawn terms of one side; pawn material and square values are added
// by strong_evaluate. Both kings must be on the board, as their squares are looked up without a
// test.
void pawn_terms(const Board& b, Colour c, Sums& sums) {
    const Colour them = opponent(c);
    const SquareSet own = pieces_of(&b, c, PAWN), enemy = pieces_of(&b, them, PAWN);
    const SquareSet enemy_attacks = pawn_attack_set(them, enemy);
    const SquareSet own_attacks = pawn_attack_set(c, own);
    const Square own_king = lowest_square(pieces_of(&b, c, KING));
    const Square enemy_king = lowest_square(pieces_of(&b, them, KING));
    for (SquareSet p = own; p;) {
        const Square s = lowest_square(p);
        p &= p - 1;
        const int f = file_of(s), rr = relative_rank(c, s);
        // Counts a pawn that has an own pawn ahead of it, so two on a file cost one penalty and
        // three cost two.
        if (forward_file[c][s] & own) sums.add(DOUBLED, 1, c);
        const bool isolated = (adjacent_files[f] & own) == 0;
        if (isolated) sums.add(ISOLATED, 1, c);
        if (own_attacks & bit(s)) sums.add(SUPPORTED, 1, c);
        // Looks only towards the higher file, so each pair counts once: pawns on d4, e4 and f4
        // give 2. Masking out the a-file drops the shift of an h-pawn, which wraps to the next
        // rank.
        if (((bit(s) << 1) & ~file_mask[0] & own) != 0) sums.add(PHALANX, 1, c);
        // Backward: no own pawn beside it or behind it on the next files can support its step, which an enemy
        // pawn attacks.
        const SquareSet supporters = adjacent_files[f] & ~passed_span[c][s] & own;
        const SquareSet stop = pawn_push(c, bit(s));
        // Isolated pawns are left out because they have already paid their own penalty.
        if (!isolated && !supporters && (stop & enemy_attacks)) sums.add(BACKWARD, 1, c);
        if (!(passed_span[c][s] & enemy)) {
            sums.add(PASSED + rr, 1, c);
            // Any piece of either colour ahead on the file takes away the free-path bonus, whereas
            // the blocked penalty needs an enemy piece directly in front. A pawn therefore never
            // gets both.
            if (!(forward_file[c][s] & occupied(&b))) sums.add(PASSED_FREE + rr, 1, c);
            if (stop & b.by_colour[them]) sums.add(PASSED_BLOCKED + rr, 1, c);
            // King distances count from the fourth rank on, with factors 1 to 4. A white pawn on
            // e6 has factor 3 and stop square e7: an own king on e5 (distance 2) adds a count of
            // 6, an enemy king on e8 (distance 1) a count of 3.
            const int weight = std::max(0, rr - 2);
            if (weight && stop) {
                const Square stop_square = lowest_square(stop);
                sums.add(PASSED_OWN_KING, distance(own_king, stop_square) * weight, c);
                sums.add(PASSED_ENEMY_KING, distance(enemy_king, stop_square) * weight, c);
            }
        }
    }
}

// Scores one side's knights to queens and records its attacks, including those of pawns and king,
// in the maps. It must have run for both colours before king_and_threat_terms.
void piece_terms(const Board& b, Colour c, AttackMaps& maps, Sums& sums) {
    const Colour them = opponent(c);
    const SquareSet occ = occupied(&b), own = b.by_colour[c];
    const SquareSet own_pawns = pieces_of(&b, c, PAWN), enemy_pawns = pieces_of(&b, them, PAWN);
    const SquareSet enemy_pawn_attacks = pawn_attack_set(them, enemy_pawns);
    // Squares that count for mobility. Those held by own pieces other than pawns and king do
    // count; those an enemy pawn attacks do not.
    const SquareSet area = ~(own_pawns | pieces_of(&b, c, KING) | enemy_pawn_attacks);
    const Square enemy_king = lowest_square(pieces_of(&b, them, KING));
    // The enemy king's square and neighbours, plus the same ring moved one rank towards our side.
    // For a king on g8 that is the nine squares from f6 to h8.
    const SquareSet zone = king_attacks[enemy_king] | bit(enemy_king) | pawn_push(them, king_attacks[enemy_king]);
    int attackers = 0;

    maps.note(c, PAWN, pawn_attack_set(c, own_pawns));
    maps.note(c, KING, king_attacks[lowest_square(pieces_of(&b, c, KING))]);
    for (int kind = KNIGHT; kind <= QUEEN; ++kind) {
        for (SquareSet p = pieces_of(&b, c, kind); p;) {
            const Square s = lowest_square(p);
            p &= p - 1;
            sums.add(MATERIAL + kind, 1, c);
            sums.add(PST + kind * 64 + relative_square(c, s), 1, c);
            // Own queens, and for rooks also own rooks, are lifted from the blockers, so a bishop
            // or rook sees through a partner on its line. The exclusive or removes them because
            // they are all in occ. These extended attacks enter the maps too.
            SquareSet reach = kind == KNIGHT   ? knight_attacks[s]
                              : kind == BISHOP ? bishop_attacks(s, occ ^ (b.by_kind[QUEEN] & own))
                              : kind == ROOK   ? rook_attacks(s, occ ^ ((b.by_kind[QUEEN] | b.by_kind[ROOK]) & own))
                                               : queen_attacks(s, occ);
            maps.note(c, kind, reach);
            const int mobility = count_squares(reach & area);
            const int first = kind == KNIGHT   ? MOBILITY_KNIGHT
                              : kind == BISHOP ? MOBILITY_BISHOP
                              : kind == ROOK   ? MOBILITY_ROOK
                                               : MOBILITY_QUEEN;
            sums.add(first + mobility, 1, c);
            // Each piece counts once as an attacker however many zone squares it hits, while the
            // per-kind term counts the squares. Pawns and the king add to neither.
            if (const SquareSet hits = reach & zone) {
                ++attackers;
                sums.add(KING_ATTACK + kind - KNIGHT, count_squares(hits), c);
            }
            if (kind == ROOK) {
                // The whole file is tested, so an own pawn behind the rook also denies the bonus.
                const SquareSet file = file_mask[file_of(s)];
                if (!(file & own_pawns)) sums.add((file & enemy_pawns) ? ROOK_SEMI_OPEN : ROOK_OPEN, 1, c);
            }
            if (kind == KNIGHT) {
                // Ranks count from 0, so the test for 3 to 5 means the fourth to sixth ranks from
                // the side's own edge.
                const int rr = relative_rank(c, s);
                // An outpost: on the enemy half, guarded by a pawn, and no enemy pawn can ever chase it away.
                if (rr >= 3 && rr <= 5 && (pawn_attack_set(c, own_pawns) & bit(s)) &&
                    !(passed_span[c][s] & ~forward_file[c][s] & enemy_pawns))
                    sums.add(KNIGHT_OUTPOST, 1, c);
            }
        }
    }
    if (count_squares(pieces_of(&b, c, BISHOP)) >= 2) sums.add(BISHOP_PAIR, 1, c);
    sums.add(KING_ATTACKERS + std::min(attackers, 7), 1, c);
}

// Reads the attack maps of both sides, since safe checks and hanging pieces depend on what the
// opponent defends.
void king_and_threat_terms(const Board& b, Colour c, const AttackMaps& maps, Sums& sums) {
    const Colour them = opponent(c);
    const SquareSet occ = occupied(&b);
    const Square king = lowest_square(pieces_of(&b, c, KING));
    sums.add(PST + KING * 64 + relative_square(c, king), 1, c);

    // The pawn shield of our own king, on its file and the two beside it, while the king is at home.
    if (relative_rank(c, king) <= 1) {
        const SquareSet own_pawns = pieces_of(&b, c, PAWN);
        const int f = file_of(king);
        // Clipped at the board edge: a king on h1 is judged on two files, one on g1 on three. Each
        // file gives exactly one of the three terms, the nearer pawn taking precedence.
        for (int g = std::max(0, f - 1); g <= std::min(7, f + 1); ++g) {
            const Square base = make_square(g, rank_of(king));
            const SquareSet near = pawn_push(c, bit(base)), far = pawn_push(c, near);
            if (near & own_pawns)
                sums.add(SHIELD_NEAR, 1, c);
            else if (far & own_pawns)
                sums.add(SHIELD_FAR, 1, c);
            else
                sums.add(SHIELD_MISSING, 1, c);
        }
    }

    // Our checks on the enemy king from squares it does not defend (ours to count: the bonus is ours).
    const Square enemy_king = lowest_square(pieces_of(&b, them, KING));
    const SquareSet safe = ~maps.all[them] & ~b.by_colour[c];
    // Lines are traced outwards from the king: a square it would reach as a bishop or rook is one
    // from which such a piece gives check. Intersecting with our attacks leaves the checks we can
    // play next.
    const SquareSet bishop_lines = bishop_attacks(enemy_king, occ), rook_lines = rook_attacks(enemy_king, occ);
    const SquareSet checks[4] = {knight_attacks[enemy_king] & maps.by_kind[c][KNIGHT],
                                 bishop_lines & maps.by_kind[c][BISHOP], rook_lines & maps.by_kind[c][ROOK],
                                 (bishop_lines | rook_lines) & maps.by_kind[c][QUEEN]};
    // The maps are unions, so a checking square that two knights can reach counts once.
    for (int k = 0; k < 4; ++k)
        if (const int n = count_squares(checks[k] & safe)) sums.add(SAFE_CHECK + k, n, c);

    // Threats on enemy pieces and enemy pieces left hanging.
    const SquareSet enemy = b.by_colour[them] & ~b.by_kind[KING];
    const SquareSet minors = maps.by_kind[c][KNIGHT] | maps.by_kind[c][BISHOP];
    for (int kind = PAWN; kind <= QUEEN; ++kind) {
        const SquareSet targets = enemy & b.by_kind[kind];
        if (!targets) continue;
        // The tests are independent, so one piece can score several times: an undefended rook
        // attacked by a pawn counts as both a pawn threat and hanging.
        if (const int n = count_squares(targets & maps.by_kind[c][PAWN])) sums.add(THREAT_BY_PAWN + kind, n, c);
        if (const int n = count_squares(targets & minors)) sums.add(THREAT_BY_MINOR + kind, n, c);
        if (const int n = count_squares(targets & maps.by_kind[c][ROOK])) sums.add(THREAT_BY_ROOK + kind, n, c);
        if (const int n = count_squares(targets & maps.all[c] & ~maps.all[them])) sums.add(HANGING + kind, n, c);
    }
}

// How far the endgame score counts: a side ahead without pawns and with at most a minor piece more wins
// rarely.
int endgame_scale(const Board& b, int eg) {
    // The side ahead is taken from the sign of the endgame sum, not from material. Results are in
    // 64ths: 64 leaves the sum as it is, 16 keeps a quarter.
    const Colour strong = eg >= 0 ? WHITE : BLACK;
    if (pieces_of(&b, strong, PAWN)) return 64;
    const int gap = b.material[strong] - b.material[opponent(strong)];
    return gap <= piece_value[BISHOP] ? 16 : 64;
}

}  // namespace

const StrongWeights& strong_default_weights() { return default_weights; }
const StrongWeights& strong_hand_weights() { return hand_weights; }

// Returns the score from the side to move's view. The trace may be null; if given, it is cleared
// first because add accumulates into it, and its counts remain White minus Black.
int strong_evaluate(const Board& board, Colour side_to_move, const StrongWeights& weights, StrongTrace* trace) {
    if (trace) *trace = StrongTrace{};
    Sums sums{weights, trace};
    AttackMaps maps{};
    int phase = 0;
    for (int kind = KNIGHT; kind <= QUEEN; ++kind) phase += phase_weight[kind] * count_squares(board.by_kind[kind]);
    // Promotions can exceed the starting total, for example 28 with an extra queen, and would
    // otherwise give the endgame sum a negative share.
    phase = std::min(phase, PHASE_TOTAL);

    for (const Colour c : {WHITE, BLACK}) {
        for (SquareSet p = pieces_of(&board, c, PAWN); p;) {
            const Square s = lowest_square(p);
            p &= p - 1;
            sums.add(MATERIAL + PAWN, 1, c);
            sums.add(PST + PAWN * 64 + relative_square(c, s), 1, c);
        }
        pawn_terms(board, c, sums);
        piece_terms(board, c, maps, sums);
    }
    for (const Colour c : {WHITE, BLACK}) king_and_threat_terms(board, c, maps, sums);
    sums.add(TEMPO, 1, side_to_move);

    // Must follow the last add, since it depends on the sign of the finished endgame sum.
    const int scale = endgame_scale(board, sums.eg);
    if (trace) {
        trace->phase = phase;
        trace->scale = scale;
    }
    // With mg 40, eg 200, phase 6 and scale 16, eg shrinks to 50 and the score is (240 + 50 * 18)
    // / 24 = 47, truncated towards zero. Black to move gets -47.
    const int score = (sums.mg * phase + sums.eg * scale / 64 * (PHASE_TOTAL - phase)) / PHASE_TOTAL;
    return side_to_move == WHITE ? score : -score;
}

// Takes 2 * COUNT weights in the layout of StrongWeights and returns White's view, whoever is to
// move. Phase and scale are those stored in the trace, so the result is linear in the weights; the
// scale is not reconsidered if new weights turn the sign of the endgame sum.
double strong_traced_score(const StrongTrace& trace, const double* weights) {
    double mg = 0, eg = 0;
    for (int i = 0; i < COUNT; ++i) {
        if (!trace.count[i]) continue;
        mg += weights[2 * i] * trace.count[i];
        eg += weights[2 * i + 1] * trace.count[i];
    }
    return (mg * trace.phase + eg * trace.scale / 64.0 * (PHASE_TOTAL - trace.phase)) / PHASE_TOTAL;
}
