#include "eval/pst.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "board/attacks.h"
#include "eval/bits.h"
#include "eval/pawns.h"
#include "game/game.h"

using namespace evalbits;

namespace {

// Rank 1 first (a1 = 0).
constexpr int8_t BISHOP_BASE[64] = {
    0, 2, 4,  6,  6,  4,  2, 0,  // rank 1
    2, 8, 6,  8,  8,  6,  8, 2,  // rank 2
    4, 6, 6,  6,  6,  6,  6, 4,  // rank 3
    6, 8, 10, 12, 12, 10, 8, 6,  // rank 4
    6, 8, 10, 12, 12, 10, 8, 6,  // rank 5
    4, 6, 8,  8,  8,  8,  6, 4,  // rank 6
    2, 6, 6,  8,  8,  6,  6, 2,  // rank 7
    0, 2, 4,  6,  6,  4,  2, 0,  // rank 8
};

// Indexed by the number of strong squares within a knight's reach, capped at 3: the first is worth
// 7, the second and third 1 more each.
constexpr int OUTPOST_REACH[4] = {0, 7, 8, 9};
// By the free squares a hemmed-in knight keeps (at most 8): whether it pays half the centre value and what it
// pays beyond that.
constexpr int HEMMED[9] = {0, 1, 1, 1, 0, 0, 0, 0, 0};
// With two free squares left a knight loses half the centre value plus 10, with three just the
// half. Entry 0 can stay zero because that case is replaced by -50.
constexpr int HEMMED_PENALTY[9] = {0, 20, 10, 0, 0, 0, 0, 0, 0};

// The builders' weights, in centipawns on a square of the table.
// Knights: squares in the enemy half (ranks 5 and 6 for White), strong squares (and half their centre value and
// rank), reaching squares in front of enemy passers or weak enemy pawns, none of the squares reached free.
constexpr int KNIGHT_FORWARD = 2;
constexpr int KNIGHT_STRONG_SQUARE = 15;
constexpr int KNIGHT_REACHES_BLOCKADE = 3;
constexpr int KNIGHT_REACHES_TARGET = 1;
constexpr int KNIGHT_SHUT_IN = -50;
// Bishops: strong squares off the edge, own pawns on the diagonals behind (fixed ones three squares back,
// mobile ones two), the square in front of an unmoved d- or e-pawn, the fianchetto square (with the rook pawn
// beside or without it), and the corner traps behind a pawn chain.
constexpr int BISHOP_STRONG_SQUARE = 15;
constexpr int BISHOP_FIXED_PAWN_RAY = -15;
constexpr int BISHOP_MOBILE_PAWN_RAY = -10;
constexpr int BISHOP_BLOCKS_CENTRE_PAWN = -5;
constexpr int FIANCHETTO_WITH_ROOK_PAWN = 15;
constexpr int FIANCHETTO = 8;
constexpr int BISHOP_TRAPPED = -127;
constexpr int BISHOP_NEARLY_TRAPPED = -80;
// Rooks: the rank of the enemy's rearmost pawns (more when the enemy king stands in front of it), open and
// half-open files (behind the enemy pawn there, a little), squares between the pawns, ranks of blocked pawns,
// squares two and three in front of an own passer, behind passers, and behind a defended own rook pawn.
constexpr int ROOK_PAWN_RANK = 20;
constexpr int ROOK_PAWN_AND_KING_RANK = 40;
constexpr int ROOK_OPEN_FILE = 25;
constexpr int ROOK_HALF_OPEN_FILE = 10;
constexpr int ROOK_BEHIND_ENEMY_PAWN = 2;
constexpr int ROOK_BETWEEN_PAWNS = -5;
constexpr int ROOK_BLOCKED_RANK = -5;
constexpr int ROOK_TWO_BEFORE_PASSER = -7;
constexpr int ROOK_THREE_BEFORE_PASSER = -3;
constexpr int ROOK_BEHIND_PASSER = 20;
constexpr int ROOK_BEHIND_ROOK_PAWN = -7;

constexpr SquareSet RING = bit(18) | bit(19) | bit(20) | bit(21) | bit(26) | bit(29) | bit(34) | bit(37) | bit(42) |
                           bit(43) | bit(44) | bit(45);
constexpr SquareSet CENTRE4 = bit(27) | bit(28) | bit(35) | bit(36);

// Square names used by the fixed patterns below.
enum : int {
    A2 = 8,
    B2,
    C2,
    D2,
    E2,
    F2,
    G2,
    H2,
    A3 = 16,
    B3,
    C3,
    D3,
    E3,
    F3,
    G3,
    H3,
    A4 = 24,
    B4,
    C4,
    D4,
    E4,
    F4,
    G4,
    H4,
    A5 = 32,
    B5,
    C5,
    D5,
    E5,
    F5,
    G5,
    H5,
    A6 = 40,
    B6,
    C6,
    D6,
    E6,
    F6,
    G6,
    H6,
    A7 = 48,
    B7,
    C7,
    D7,
    E7,
    F7,
    G7,
    H7,
};

// Tables are summed in ints and narrowed once, so intermediate sums cannot wrap.
struct Work {
    int w[64], b[64];
};

// Values outside a signed byte are clamped first; a bare cast would turn -130 into 126 and make
// the worst square look like the best.
void narrow(const Work& t, PstEntry* out) {
    for (int s = 0; s < 64; ++s) {
        out->white[s] = int8_t(std::clamp(t.w[s], -128, 127));
        out->black[s] = int8_t(std::clamp(t.b[s], -128, 127));
    }
}

void add_on(int* table, SquareSet set, int v) {
    for (; set; set &= set - 1) table[lowest_square(set)] += v;
}
// Replaces whatever earlier steps put on these squares, so moving a call past an add_on changes
// the table.
void set_on(int* table, SquareSet set, int v) {
    for (; set; set &= set - 1) table[lowest_square(set)] = v;
}

// The union of the rays of `steps` squares in direction `shift` from every member, the members included.
template <typename Shift>
SquareSet rays(SquareSet from, int steps, Shift shift) {
    // The result is a union: a square reached from two members appears once, and add_on then
    // charges it once for that direction.
    SquareSet all = from;
    for (int i = 0; i < steps; ++i) {
        from = shift(from);
        all |= from;
    }
    return all;
}
SquareSet south_west(SquareSet x) { return west(south(x)); }
SquareSet south_east(SquareSet x) { return east(south(x)); }
SquareSet north_west(SquareSet x) { return west(north(x)); }
SquareSet north_east(SquareSet x) { return east(north(x)); }

bool both(SquareSet pawns, int s1, int s2) { return (pawns & bit(s1)) && (pawns & bit(s2)); }

// Probes the cache; on a miss builds straight into the key's slot (saving a copy of the tables), or into the
// kind's scratch buffer when there is no cache.
template <typename Build>
const PstEntry* cached(PstCache* cache, int stat, uint64_t key, PstEntry* scratch, Build build) {
    // Counter 0 belongs to the pawn table, so the piece tables start at 1.
    ++eval_cache_stats.probes[1 + stat];
    if (const PstEntry* e = pst_probe(cache, key)) {
        ++eval_cache_stats.hits[1 + stat];
        return e;
    }
    PstEntry* out = pst_claim(cache, key);
    if (!out) {
        // The next build of the same kind on this thread overwrites the scratch buffer, so a
        // pointer to it must be used before then.
        out = scratch;
        out->key = key;
    }
    build(out);
    return out;
}

// Per thread: helper searches evaluate at the same time as the main one.
thread_local PstEntry scratch_rook, scratch_knight, scratch_bishop, scratch_king;

}  // namespace

// The starting position gives 12 minor pieces and rooks plus 2 * 2 for the queens, so 16; kings
// and pawns alone give 0.
int board_phase(const Board* b) {
    return count_squares(b->by_kind[KNIGHT] | b->by_kind[BISHOP] | b->by_kind[ROOK]) +
           2 * count_squares(b->by_kind[QUEEN]);
}

// ---- Keys ----

uint64_t knight_key(const Board* b) { return b->pawn_key; }

// Mixes in the pawns that have an enemy man of whatever kind directly in front of them, so the key
// can change when a blocker moves although the pawns stay put.
uint64_t bishop_key(const Board* b) {
    const SquareSet wp = pieces_of(b, WHITE, PAWN), bp = pieces_of(b, BLACK, PAWN);
    return b->pawn_key ^ (wp & south(b->by_colour[BLACK])) ^ (bp & north(b->by_colour[WHITE]));
}

uint64_t rook_key(const Board* b) {
    const int wk = rank_of(lowest_square(pieces_of(b, WHITE, KING)));
    const int bk = rank_of(lowest_square(pieces_of(b, BLACK, KING)));
    const uint32_t k =
        uint32_t(zobrist_piece[wk + 64 * KING]) ^ uint32_t(zobrist_piece[bk + 64 * KING + 384]) ^ uint32_t(b->pawn_key);
    return uint64_t(int64_t(int32_t(k)));  // the high half copies bit 31
}

// Phases above 63 (more pieces than a game can reach) share the last bracket, which keeps the key inside the
// king's keys and the table inside a signed byte.
static int king_bracket(int phase) { return phase > 6 ? std::min(phase, 63) : 0; }

// The bracket takes the place of a square among the king's keys. With the same pawns, phases 0 to
// 6 share one key, which is right because they also share one table.
uint64_t king_key(const Board* b, int phase) { return b->pawn_key ^ zobrist_piece[king_bracket(phase) + 64 * KING]; }

void prefetch_eval_tables(const Board* b, const PawnHashTable* pawn_hash, PstCache* const pst_caches[4]) {
    const auto slot = [](const PstCache* cache, uint64_t key) {
        if (cache) __builtin_prefetch(&cache->entries[key & uint64_t(cache->count - 1)]);
    };
    if (const PawnHashTable* t = pawn_hash)
        __builtin_prefetch(&t->entries[uint32_t(b->pawn_key) & uint32_t(t->count - 1)]);
    if (b->by_kind[KNIGHT]) slot(pst_caches[PST_KNIGHT], knight_key(b));
    if (b->by_kind[BISHOP]) slot(pst_caches[PST_BISHOP], bishop_key(b));
    if (b->by_kind[ROOK]) slot(pst_caches[PST_ROOK], rook_key(b));
    slot(pst_caches[PST_KING], king_key(b, board_phase(b)));
}

// ---- Builders ----

void build_knight_table(const PawnEntry* e, const Board* board, PstEntry* out) {
    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    const SquareSet wpa = pawn_attack_set(WHITE, wp), bpa = pawn_attack_set(BLACK, bp);
    const SquareSet strong[2] = {e->white_strong, e->black_strong};
    // Squares in front of the other colour's passed pawns; the other colour's weak pawns.
    const SquareSet blockade[2] = {south(e->passed & bp), north(e->passed & wp)};
    const SquareSet targets[2] = {bp & e->weak, wp & e->weak};
    const SquareSet blocked[2] = {wp | bpa, bp | wpa};
    Work t;
    for (int c = 0; c < 2; ++c) {
        int* v = c == WHITE ? t.w : t.b;
        for (int s = 0; s < 64; ++s) v[s] = centre[s];
        add_on(v, c == WHITE ? ranks(4, 5) : ranks(2, 3), KNIGHT_FORWARD);
        for (SquareSet m = strong[c]; m; m &= m - 1) {
            const Square s = lowest_square(m);
            const int r = c == WHITE ? rank_of(s) : 7 - rank_of(s);
            v[s] += centre[s] / 2 + r / 2 + KNIGHT_STRONG_SQUARE;
        }
        // Written without branches: which of these conditions hold changes from square to square in no pattern
        // the processor can predict, and every wrong guess costs more than the arithmetic.
        for (int s = 0; s < 64; ++s) {
            const SquareSet reach = knight_attacks[s];
            int value = v[s] + OUTPOST_REACH[std::min(count_squares(reach & strong[c]), 3)] +
                        KNIGHT_REACHES_BLOCKADE * ((reach & blockade[c]) != 0) +
                        KNIGHT_REACHES_TARGET * ((reach & targets[c]) != 0);
            // Hemmed in by blocked squares: the fewer free squares left, the larger the penalty; none left, shut in.
            const int hemmed = (reach & blocked[c]) != 0;
            const int free = count_squares(reach & ~blocked[c]);
            value -= hemmed * HEMMED[free] * (centre[s] / 2 + HEMMED_PENALTY[free]);
            const int shut = hemmed & (free == 0);
            v[s] = value + shut * (KNIGHT_SHUT_IN - value);
        }
    }
    narrow(t, out);
}

void build_bishop_table(const PawnEntry* e, const Board* board, PstEntry* out) {
    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    Work t;
    for (int s = 0; s < 64; ++s) {
        t.w[s] = BISHOP_BASE[s];
        t.b[s] = BISHOP_BASE[63 - s];
    }
    const SquareSet inner = ~(FILE_A | FILE_H) & ranks(1, 6);
    for (SquareSet m = e->white_strong & inner; m; m &= m - 1) {
        const Square s = lowest_square(m);
        t.w[s] += BISHOP_STRONG_SQUARE + centre[s] / 2 + rank_of(s) / 2;
    }
    for (SquareSet m = e->black_strong & inner; m; m &= m - 1) {
        const Square s = lowest_square(m);
        t.b[s] += BISHOP_STRONG_SQUARE + centre[s] / 2 + (7 - rank_of(s)) / 2;
    }

    // Own pawns on the bishop's diagonals: fixed pawns (defending a pawn or blocked head-on) cost more and
    // further back than mobile ones.
    const SquareSet wfixed = (wp & pawn_attack_set(BLACK, wp)) | (wp & south(bp));
    const SquareSet bfixed = (bp & pawn_attack_set(WHITE, bp)) | (bp & north(wp));
    add_on(t.w, rays(wfixed, 3, south_west), BISHOP_FIXED_PAWN_RAY);
    add_on(t.w, rays(wfixed, 3, south_east), BISHOP_FIXED_PAWN_RAY);
    add_on(t.w, rays(wp & ~wfixed, 2, south_west), BISHOP_MOBILE_PAWN_RAY);
    add_on(t.w, rays(wp & ~wfixed, 2, south_east), BISHOP_MOBILE_PAWN_RAY);
    add_on(t.b, rays(bfixed, 3, north_west), BISHOP_FIXED_PAWN_RAY);
    add_on(t.b, rays(bfixed, 3, north_east), BISHOP_FIXED_PAWN_RAY);
    add_on(t.b, rays(bp & ~bfixed, 2, north_west), BISHOP_MOBILE_PAWN_RAY);
    add_on(t.b, rays(bp & ~bfixed, 2, north_east), BISHOP_MOBILE_PAWN_RAY);

    if (wp & bit(D2)) t.w[D3] += BISHOP_BLOCKS_CENTRE_PAWN;
    if (wp & bit(E2)) t.w[E3] += BISHOP_BLOCKS_CENTRE_PAWN;
    if (bp & bit(D7)) t.b[D6] += BISHOP_BLOCKS_CENTRE_PAWN;
    if (bp & bit(E7)) t.b[E6] += BISHOP_BLOCKS_CENTRE_PAWN;

    if (both(wp, B3, C2)) t.w[B2] += (wp & bit(A2)) ? FIANCHETTO_WITH_ROOK_PAWN : FIANCHETTO;
    if (both(wp, F2, G3)) t.w[G2] += (wp & bit(H2)) ? FIANCHETTO_WITH_ROOK_PAWN : FIANCHETTO;
    if (both(bp, B6, C7)) t.b[B7] += (bp & bit(A7)) ? FIANCHETTO_WITH_ROOK_PAWN : FIANCHETTO;
    if (both(bp, G6, F7)) t.b[G7] += (bp & bit(H7)) ? FIANCHETTO_WITH_ROOK_PAWN : FIANCHETTO;

    // A bishop that takes the rook pawn behind this chain is shut in.
    if (both(wp, B2, C2) || both(wp, B3, C2)) t.b[A2] = BISHOP_TRAPPED;
    if (both(wp, F2, G2) || both(wp, F2, G3)) t.b[H2] = BISHOP_TRAPPED;
    if (both(bp, B7, C7) || both(bp, B6, C7)) t.w[A7] = BISHOP_TRAPPED;
    if (both(bp, F7, G7) || both(bp, G6, F7)) t.w[H7] = BISHOP_TRAPPED;
    if (both(wp, B3, C3) || both(wp, C3, B4)) t.b[A3] = BISHOP_NEARLY_TRAPPED;
    if (both(wp, F3, G3) || both(wp, F3, G4)) t.b[H3] = BISHOP_NEARLY_TRAPPED;
    if (both(bp, B6, C6) || both(bp, B5, C6)) t.w[A6] = BISHOP_NEARLY_TRAPPED;
    if (both(bp, F6, G6) || both(bp, G5, F6)) t.w[H6] = BISHOP_NEARLY_TRAPPED;
    narrow(t, out);
}

void build_rook_table(const PawnEntry* e, const Board* board, const Square kings[2], PstEntry* out) {
    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    Work t{};

    // The rank of the enemy's most advanced-back pawns and the rank in front of the enemy king.
    if (bp) {
        const int r = rank_of(highest_square(bp));
        const int u = std::max(rank_of(kings[BLACK]) - 1, 0);
        add_on(t.w, rank_mask[r], r == u ? ROOK_PAWN_AND_KING_RANK : ROOK_PAWN_RANK);
        if (r >= 4) add_on(t.w, rank_mask[u], ROOK_PAWN_RANK);
    }
    if (wp) {
        const int l = rank_of(lowest_square(wp));
        const int u = std::min(rank_of(kings[WHITE]) + 1, 7);
        add_on(t.b, rank_mask[l], l == u ? ROOK_PAWN_AND_KING_RANK : ROOK_PAWN_RANK);
        if (l <= 3) add_on(t.b, rank_mask[u], ROOK_PAWN_RANK);
    }

    for (int f = 0; f < 8; ++f) {
        const SquareSet file = file_mask[f];
        if (e->open_files & (1u << f)) {
            set_on(t.w, file, ROOK_OPEN_FILE);
            set_on(t.b, file, ROOK_OPEN_FILE);
            continue;
        }
        if (e->white_half_open & (1u << f)) {
            const Square first = lowest_square(bp & file);
            for (Square s = f; s <= first; s += 8) t.w[s] += ROOK_HALF_OPEN_FILE;
            for (Square s = first; s < 64; s += 8) t.b[s] += ROOK_BEHIND_ENEMY_PAWN;
        }
        if (e->black_half_open & (1u << f)) {
            const Square first = highest_square(wp & file);
            for (Square s = 56 + f; s >= first; s -= 8) t.b[s] += ROOK_HALF_OPEN_FILE;
            for (Square s = first; s >= 0; s -= 8) t.w[s] += ROOK_BEHIND_ENEMY_PAWN;
        }
    }

    const SquareSet between = north_fill(wp) & south_fill(bp);
    set_on(t.w, between, ROOK_BETWEEN_PAWNS);
    set_on(t.b, between, ROOK_BETWEEN_PAWNS);

    for (SquareSet m = wp & south(bp); m; m &= m - 1)
        add_on(t.w, rank_mask[rank_of(lowest_square(m))], ROOK_BLOCKED_RANK);
    for (SquareSet m = bp & north(wp); m; m &= m - 1)
        add_on(t.b, rank_mask[rank_of(lowest_square(m))], ROOK_BLOCKED_RANK);

    const SquareSet wpassed = e->passed & wp, bpassed = e->passed & bp;
    add_on(t.w, north(north(wpassed)), ROOK_TWO_BEFORE_PASSER);
    add_on(t.w, north(north(north(wpassed))), ROOK_THREE_BEFORE_PASSER);
    add_on(t.b, south(south(bpassed)), ROOK_TWO_BEFORE_PASSER);
    add_on(t.b, south(south(south(bpassed))), ROOK_THREE_BEFORE_PASSER);

    const SquareSet behind = south_fill(south(wpassed)) | north_fill(north(bpassed));
    add_on(t.w, behind, ROOK_BEHIND_PASSER);
    add_on(t.b, behind, ROOK_BEHIND_PASSER);

    const SquareSet rook_files = FILE_A | FILE_H;
    add_on(t.w, south(wp & rook_files & pawn_attack_set(WHITE, wp)), ROOK_BEHIND_ROOK_PAWN);
    add_on(t.b, north(bp & rook_files & pawn_attack_set(BLACK, bp)), ROOK_BEHIND_ROOK_PAWN);
    narrow(t, out);
}

void build_king_table(int phase, PstEntry* out) {
    const int n = king_bracket(phase);
    for (int s = 0; s < 64; ++s) {
        // The centre counts in full up to phase 6. At 7 the factor drops to 9/10, at 16 it is
        // zero, and with more material it turns negative, so central squares then cost what they
        // gained before.
        const int v = n == 0 ? centre[s] : (16 - n) * centre[s] / 10;
        out->white[s] = out->black[s] = int8_t(v);
    }
}

// ---- Piece terms ----

int knight_term(const Board* board, PstCache* cache, const PawnEntry* pawns, EvalAttacks* a) {
    // Cleared before the early return, because passer_term reads these sets even when no knight is
    // left.
    a->knight[WHITE] = a->knight[BLACK] = 0;
    if (!board->by_kind[KNIGHT]) return 0;
    const PstEntry* t = cached(cache, PST_KNIGHT, knight_key(board), &scratch_knight,
                               [&](PstEntry* out) { build_knight_table(pawns, board, out); });
    int score = 0;
    for (SquareSet m = pieces_of(board, WHITE, KNIGHT); m; m &= m - 1) {
        const Square s = lowest_square(m);
        score += t->white[s];
        a->knight[WHITE] |= knight_attacks[s];
    }
    for (SquareSet m = pieces_of(board, BLACK, KNIGHT); m; m &= m - 1) {
        const Square s = lowest_square(m);
        score -= t->black[s];
        a->knight[BLACK] |= knight_attacks[s];
    }
    return score;
}

int bishop_term(const Board* board, PstCache* cache, const PawnEntry* pawns, EvalAttacks* a) {
    a->bishop[WHITE] = a->bishop[BLACK] = a->bishop_xray[WHITE] = a->bishop_xray[BLACK] = 0;
    if (!board->by_kind[BISHOP]) return 0;
    const PstEntry* t = cached(cache, PST_BISHOP, bishop_key(board), &scratch_bishop,
                               [&](PstEntry* out) { build_bishop_table(pawns, board, out); });
    const SquareSet occ = occupied(board);
    int score = 0;
    for (int c = 0; c < 2; ++c) {
        SquareSet att = 0, xray = 0;
        int sum = 0;
        for (SquareSet m = pieces_of(board, c, BISHOP); m; m &= m - 1) {
            const Square s = lowest_square(m);
            const int di = diag_line_index(s, occ), ai = anti_line_index(s, occ);
            att |= diag_attacks[s][di] | anti_attacks[s][ai];
            xray |= diag_xray[s][di] | anti_xray[s][ai];
            sum += c == WHITE ? t->white[s] : t->black[s];
        }
        // Mobility is counted on the union, so a square that two bishops attack scores once. With
        // 20 attacked squares, 4 of them in RING and 2 in CENTRE4, and 5 x-ray squares in RING,
        // the sum grows by 20 + 4 + 2 + 5 / 2 = 28.
        sum += count_squares(att) + count_squares(att & RING) + count_squares(att & CENTRE4) +
               count_squares(xray & RING) / 2;
        a->bishop[c] = att;
        a->bishop_xray[c] = xray;
        score += c == WHITE ? sum : -sum;
    }
    return score;
}

int rook_term(const Board* board, PstCache* cache, const PawnEntry* pawns, const Square kings[2], EvalAttacks* a) {
    a->rook[WHITE] = a->rook[BLACK] = a->rook_xray[WHITE] = a->rook_xray[BLACK] = 0;
    if (!board->by_kind[ROOK]) return 0;
    const PstEntry* t = cached(cache, PST_ROOK, rook_key(board), &scratch_rook,
                               [&](PstEntry* out) { build_rook_table(pawns, board, kings, out); });
    const SquareSet occ = occupied(board);
    int score = 0;
    for (int c = 0; c < 2; ++c) {
        SquareSet left = pieces_of(board, c, ROOK), att = 0, xray = 0;
        int sum = 0, taken = 0;
        Square last = -1, before_last = -1;
        bool connected = false;
        // Highest square first as each side sees the board: White from h8 down, Black from h1 up (the lowest
        // rank, its highest file first). "Not yet taken" is every rook still to come, and the last two taken
        // are the same pair in a position and in its mirror image.
        while (left) {
            const SquareSet first_rank = c == WHITE ? left : left & (RANK_1 << (lowest_square(left) & 56));
            const Square s = highest_square(first_rank);
            left &= ~bit(s);
            const int ri = rank_line_index(s, occ), fi = file_line_index(s, occ);
            const SquareSet as = (rank_attacks[s][ri] | file_attacks[s][fi]) & ~bit(s);
            sum += (c == WHITE ? t->white[s] : t->black[s]) + count_squares(as) - 7;
            att |= as;
            xray |= rank_xray[s][ri] | file_xray[s][fi];
            if (as & left) connected = true;
            before_last = last;
            last = s;
            ++taken;
        }
        if (taken >= 2 && connected) {
            if (file_of(last) == file_of(before_last))
                sum += 10;
            else if (rank_of(last) == rank_of(before_last))
                sum += 5;
        }
        a->rook[c] = att;
        a->rook_xray[c] = xray;
        score += c == WHITE ? sum : -sum;
    }
    return score;
}

// Fills the queen sets without scoring anything, hence the constant 0. Without queens the loops
// leave zeros, so no separate clearing is needed. It has to run before passer_term, which reads
// a->queen.
int queen_attacks(const Board* board, EvalAttacks* a) {
    const SquareSet occ = occupied(board);
    for (int c = 0; c < 2; ++c) {
        SquareSet att = 0, xray = 0;
        for (SquareSet m = pieces_of(board, c, QUEEN); m; m &= m - 1) {
            const Square s = lowest_square(m);
            const int ri = rank_line_index(s, occ), fi = file_line_index(s, occ);
            const int di = diag_line_index(s, occ), ai = anti_line_index(s, occ);
            att |= rank_attacks[s][ri] | file_attacks[s][fi] | diag_attacks[s][di] | anti_attacks[s][ai];
            xray |= rank_xray[s][ri] | file_xray[s][fi] | diag_xray[s][di] | anti_xray[s][ai];
        }
        a->queen[c] = att;
        a->queen_xray[c] = xray;
    }
    return 0;
}

const PstEntry* king_table(const Board* board, PstCache* cache, int phase) {
    return cached(cache, PST_KING, king_key(board, phase), &scratch_king,
                  [&](PstEntry* out) { build_king_table(phase, out); });
}

void search_setup(Game* game) {
    std::memset(game->search_pst, 0, sizeof(game->search_pst));
    const Board* board = game->board;
    const PawnEntry* pawns = pawn_analysis(board, game->pawn_hash);
    const Square kings[2] = {lowest_square(pieces_of(board, WHITE, KING)),
                             lowest_square(pieces_of(board, BLACK, KING))};
    EvalAttacks a;
    rook_term(board, game->pst_caches[PST_ROOK], pawns, kings, &a);
    knight_term(board, game->pst_caches[PST_KNIGHT], pawns, &a);
    bishop_term(board, game->pst_caches[PST_BISHOP], pawns, &a);
    const struct {
        int kind, cache;
        uint64_t key;
    } kinds[3] = {{ROOK, PST_ROOK, rook_key(board)},
                  {BISHOP, PST_BISHOP, bishop_key(board)},
                  {KNIGHT, PST_KNIGHT, knight_key(board)}};
    for (const auto& k : kinds) {
        if (const PstEntry* e = pst_probe(game->pst_caches[k.cache], k.key)) {
            std::memcpy(game->search_pst[2 * k.kind + WHITE], e->white, 64);
            std::memcpy(game->search_pst[2 * k.kind + BLACK], e->black, 64);
        }
    }
}
