#include "eval/pawns.h"

#include "board/attacks.h"
#include "eval/bits.h"

using namespace evalbits;

namespace {

constexpr SquareSet CENTRE4 = bit(27) | bit(28) | bit(35) | bit(36);  // d4, e4, d5, e5
constexpr int CANDIDATE_BONUS[7] = {0, 5, 10, 15, 30, 50, 50};

// The structure's weights, per pawn unless said.
constexpr int CENTRE_PAWN = 20;          // on d4, e4, d5 or e5
constexpr int C_PAWN_BEHIND_D_PAWN = 5;  // c3 with a pawn on d3 or d4
constexpr int C4_PAWN = 10;
constexpr int ROOK_FILE_PAWN = -15;
constexpr int PAWN_ISLAND = -5;  // per island beyond the first
// By rank from the own side (0 = first): advanced pawns.
constexpr int ADVANCE_BONUS[8] = {0, 0, 0, 1, 2, 8, 24, 0};
constexpr int PAWN_DEFENDED = 1;   // by a pawn
constexpr int ISOLATED = -12;      // not passed
constexpr int BACKWARD = -7;       // not in front of an own doubled pawn
constexpr int UNPROTECTABLE = -7;  // off the rook files
// Passed pawns: a base and a step per rank, and for the race of a pawn ending a step per rank (a pawn on the
// seventh counting as one rank further).
constexpr int PASSER_BASE = 15;
constexpr int PASSER_PER_RANK = 2;
constexpr int RACE_PER_RANK = 8;

// Squares reached by moving straight ahead from `pawns` through squares not in `stop`, the start included.
SquareSet advance_fill(SquareSet pawns, SquareSet stop, bool white) {
    SquareSet x = pawns;
    // Seven steps cross the whole board. A stopped square is masked out at once, so the fill does
    // not continue beyond it.
    for (int i = 0; i < 7; ++i) x |= (white ? north(x) : south(x)) & ~stop;
    return x;
}

// Pawns on files a, b and d give 0b1011; the shifted copy is 0b10110, which leaves bits 0 and 3,
// so two islands.
int islands(unsigned files) {
    // A run starts on every file that holds pawns while the file to its west does not.
    return std::popcount(files & ~(files << 1) & 0xFFu);
}

// One colour's pawns by role. passed and candidates are disjoint parts of front_free; isolated,
// backward and unprotectable exclude one another, so no pawn pays two of those penalties.
struct PawnSets {
    SquareSet pawns, rear, front_free, passed, candidates, isolated, backward, unprotectable;
};

// A pawn is rear when an own pawn stands anywhere ahead of it on its file; the foremost pawn of a
// file is not in the set.
SquareSet rear_doubled(SquareSet pawns, bool white) {
    return white ? pawns & south_fill(south(pawns)) : pawns & north_fill(north(pawns));
}

}  // namespace

// was and bas hold the squares that pawns attack now or could attack after advancing. A black pawn
// on d6 therefore denies e5 to a white passer, while one on d5 does not. analyse_pawns uses the
// same definition for w.passed and b.passed, so a change belongs in both.
SquareSet passed_pawns(const Board* board) {
    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    const SquareSet was = pawn_attack_set(WHITE, north_fill(wp)), bas = pawn_attack_set(BLACK, south_fill(bp));
    const SquareSet wfree = wp & ~rear_doubled(wp, true) & ~south_fill(bp);
    const SquareSet bfree = bp & ~rear_doubled(bp, false) & ~north_fill(wp);
    return (wfree & ~bas) | (bfree & ~was);
}

void analyse_pawns(const Board* board, PawnEntry* e) {
    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    const SquareSet wpa = pawn_attack_set(WHITE, wp), bpa = pawn_attack_set(BLACK, bp);
    const SquareSet was = pawn_attack_set(WHITE, north_fill(wp)), bas = pawn_attack_set(BLACK, south_fill(bp));
    const SquareSet was2 = was | south(was), bas2 = bas | north(bas);
    const SquareSet adj_w = [&] {
        SquareSet f = file_fill(wp);
        return east(f) | west(f);
    }();
    const SquareSet adj_b = [&] {
        SquareSet f = file_fill(bp);
        return east(f) | west(f);
    }();
    const unsigned files_w = file_bits(wp), files_b = file_bits(bp);

    const SquareSet wfwd = advance_fill(wp, bp, true), bfwd = advance_fill(bp, wp, false);
    const SquareSet wadv = pawn_attack_set(WHITE, wfwd), badv = pawn_attack_set(BLACK, bfwd);
    const SquareSet wsafe = advance_fill(wp, bp | bpa, true), bsafe = advance_fill(bp, wp | wpa, false);

    PawnSets w{}, b{};
    w.pawns = wp;
    b.pawns = bp;
    w.rear = rear_doubled(wp, true);
    b.rear = rear_doubled(bp, false);
    w.front_free = wp & ~w.rear & ~south_fill(bp);
    b.front_free = bp & ~b.rear & ~north_fill(wp);
    w.passed = w.front_free & ~bas;
    b.passed = b.front_free & ~was;

    // A candidate survives when every square ahead of it that enemy pawns attack has at least as many
    // supporters that can reach their post safely.
    w.candidates = w.front_free & ~w.passed;
    for (SquareSet g = north_fill(w.candidates) & bpa; g; g &= g - 1) {
        const Square s = lowest_square(g);
        const int attackers = count_squares(pawn_sources(BLACK, s) & bp);
        const int supporters = count_squares(pawn_sources(WHITE, s) & wsafe);
        if (supporters < attackers) w.candidates &= ~file_mask[file_of(s)];
    }
    b.candidates = b.front_free & ~b.passed;
    for (SquareSet g = south_fill(b.candidates) & wpa; g; g &= g - 1) {
        const Square s = lowest_square(g);
        const int attackers = count_squares(pawn_sources(WHITE, s) & wp);
        const int supporters = count_squares(pawn_sources(BLACK, s) & bsafe);
        if (supporters < attackers) b.candidates &= ~file_mask[file_of(s)];
    }

    w.isolated = wp & ~w.rear & ~was2 & ~adj_w;
    b.isolated = bp & ~b.rear & ~bas2 & ~adj_b;
    w.backward = wp & ~w.rear & ~was2 & adj_w & south_fill(bpa & ~was);
    b.backward = bp & ~b.rear & ~bas2 & adj_b & north_fill(wpa & ~bas);
    w.unprotectable = wp & ~(east(wp) | west(wp)) & ~wadv & ~w.isolated & ~w.backward;
    b.unprotectable = bp & ~(east(bp) | west(bp)) & ~badv & ~b.isolated & ~b.backward;

    e->key = board->pawn_key;
    e->open_files = uint8_t(~(files_w | files_b));
    e->white_half_open = uint8_t(files_b & ~files_w);
    e->black_half_open = uint8_t(files_w & ~files_b);
    e->doubled = w.rear | b.rear;
    e->weak = w.isolated | w.backward | w.unprotectable | b.isolated | b.backward | b.unprotectable;
    e->passed = w.passed | b.passed;
    const SquareSet wpf = file_fill(w.passed), bpf = file_fill(b.passed);
    e->connected_passers = (w.passed & (east(wpf) | west(wpf))) | (b.passed & (east(bpf) | west(bpf)));
    e->white_outposts = south(b.isolated | b.backward) & ranks(4, 7);
    e->black_outposts = north(w.isolated | w.backward) & ranks(0, 3);
    e->white_strong = (wpa & ~badv) | (was & e->white_outposts);
    e->black_strong = (bpa & ~wadv) | (bas & e->black_outposts);

    int score = CENTRE_PAWN * (count_squares(wp & CENTRE4) - count_squares(bp & CENTRE4));
    if (wp & (bit(19) | bit(27))) score += C_PAWN_BEHIND_D_PAWN * count_squares(wp & bit(18));  // c3 behind d3 or d4
    if (bp & (bit(35) | bit(43))) score -= C_PAWN_BEHIND_D_PAWN * count_squares(bp & bit(42));  // c6 behind d5 or d6
    score += C4_PAWN * count_squares(wp & bit(26));                                             // c4
    score -= C4_PAWN * count_squares(bp & bit(34));                                             // c5
    const SquareSet rook_files = FILE_A | FILE_H;
    score += ROOK_FILE_PAWN * count_squares(wp & rook_files);
    score -= ROOK_FILE_PAWN * count_squares(bp & rook_files);
    if (files_w) score += PAWN_ISLAND * (islands(files_w) - 1);
    if (files_b) score -= PAWN_ISLAND * (islands(files_b) - 1);
    for (int r = 3; r <= 6; ++r)
        score += ADVANCE_BONUS[r] * (count_squares(wp & rank_mask[r]) - count_squares(bp & rank_mask[7 - r]));
    score += PAWN_DEFENDED * (count_squares(wp & wpa) - count_squares(bp & bpa));
    for (SquareSet c = w.candidates; c; c &= c - 1) score += CANDIDATE_BONUS[rank_of(lowest_square(c))];
    for (SquareSet c = b.candidates; c; c &= c - 1) score -= CANDIDATE_BONUS[7 - rank_of(lowest_square(c))];
    score += ISOLATED * count_squares(w.isolated & ~w.passed);
    score -= ISOLATED * count_squares(b.isolated & ~b.passed);
    score += BACKWARD * count_squares(w.backward & ~north(w.rear));
    score -= BACKWARD * count_squares(b.backward & ~south(b.rear));
    score += UNPROTECTABLE * count_squares(w.unprotectable & ~rook_files);
    score -= UNPROTECTABLE * count_squares(b.unprotectable & ~rook_files);
    e->pawn_score = score;

    int passer = PASSER_BASE * (count_squares(w.passed) - count_squares(b.passed));
    int race = 0;
    for (SquareSet p = w.passed; p; p &= p - 1) {
        const int r = rank_of(lowest_square(p));
        passer += PASSER_PER_RANK * r;
        race += RACE_PER_RANK * (r == 6 ? 7 : r);
    }
    for (SquareSet p = b.passed; p; p &= p - 1) {
        const int r = rank_of(lowest_square(p));
        passer -= PASSER_PER_RANK * (7 - r);
        race -= RACE_PER_RANK * (r == 1 ? 7 : 7 - r);
    }
    e->passer_score = int16_t(passer);
    e->passer_race_score = int16_t(race);
}

const PawnEntry* pawn_analysis(const Board* board, const PawnHashTable* table) {
    PawnEntry* e = pawn_slot(table, board->pawn_key);
    ++eval_cache_stats.probes[0];
    if (e->key == board->pawn_key) {
        ++eval_cache_stats.hits[0];
        return e;
    }
    analyse_pawns(board, e);
    return e;
}
