#include "search/strong/strong_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/uci_text.h"
#include "eval/strong/strong_eval.h"
#include "game/game.h"
#include "search/time_manager.h"

namespace {

constexpr int INF = 32500;
constexpr int NO_EVAL = -32700;
constexpr int MAX_ITERATIONS = 64;
constexpr int HISTORY_MAX = 16384;
constexpr int PIECE_TO = 12 * 64;  // continuation-history rows: moving piece (colour * 6 + kind) * 64 + to
constexpr uint64_t POLL_NODES = 1024;
// A forced move's search goes on to this depth and this many nodes, so that its score says where it leads.
constexpr int ONLY_MOVE_DEPTH = 6;
constexpr uint64_t ONLY_MOVE_NODES = 20000;

// ---- The transposition table ----
// A bucket of four entries on one cache line. The key's low bits pick the bucket, its high 32 bits are the
// lock. Depth is stored plus one, so that 0 marks an empty entry; the bound's two bits share a byte with the
// search's generation.
//
// Search threads share the table without a lock. An entry is two 64-bit words, each read and written whole
// (relaxed atomics: plain loads and stores on this hardware): `data` holds score, evaluation, depth and
// generation with the bound, `check` the lock and the move mixed with `data`. An entry whose two words come
// from different writes reads with a wrong lock and is not found. A move from the table is only ever matched
// against the moves generated in the position, so one from another position that shares the lock is harmless.
enum Bound : uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

struct TTEntry {
    uint32_t lock;
    Move move;
    int16_t score;
    int16_t eval;
    uint8_t depth1;
    uint8_t generation_bound;  // generation * 4 + bound
    uint8_t bound() const { return generation_bound & 3; }
};

struct TTSlot {
    std::atomic<uint64_t> check{0};
    std::atomic<uint64_t> data{0};

    static uint64_t data_of(const TTEntry& e) {
        return uint64_t(uint16_t(e.score)) | uint64_t(uint16_t(e.eval)) << 16 | uint64_t(e.depth1) << 32 |
               uint64_t(e.generation_bound) << 40;
    }
    TTEntry load() const {
        const uint64_t d = data.load(std::memory_order_relaxed);
        const uint64_t c = check.load(std::memory_order_relaxed) ^ d;
        return TTEntry{uint32_t(c >> 32),          Move(uint32_t(c)), int16_t(uint16_t(d)),
                       int16_t(uint16_t(d >> 16)), uint8_t(d >> 32),  uint8_t(d >> 40)};
    }
    void save(const TTEntry& e) {
        const uint64_t d = data_of(e);
        check.store((uint64_t(e.lock) << 32 | e.move) ^ d, std::memory_order_relaxed);
        data.store(d, std::memory_order_relaxed);
    }
};
static_assert(sizeof(TTSlot) == 16);

struct TTBucket {
    TTSlot entry[4];
};
static_assert(sizeof(TTBucket) == 64);

// Mate scores in the table count from the stored node, not from the root.
int score_to_tt(int score, int ply) {
    if (score > STRONG_MATE - 1000) return score + ply;
    if (score < -(STRONG_MATE - 1000)) return score - ply;
    return score;
}
int score_from_tt(int score, int ply) {
    if (score > STRONG_MATE - 1000) return score - ply;
    if (score < -(STRONG_MATE - 1000)) return score + ply;
    return score;
}

// ---- Static exchange ----
constexpr int see_value[6] = {100, 320, 330, 500, 950, 20000};

SquareSet attackers_to(const Board& b, Square s, SquareSet occ) {
    const SquareSet diagonal = b.by_kind[BISHOP] | b.by_kind[QUEEN], straight = b.by_kind[ROOK] | b.by_kind[QUEEN];
    return (pawn_sources(WHITE, s) & pieces_of(&b, WHITE, PAWN)) |
           (pawn_sources(BLACK, s) & pieces_of(&b, BLACK, PAWN)) | (knight_attacks[s] & b.by_kind[KNIGHT]) |
           (king_attacks[s] & b.by_kind[KING]) | (bishop_attacks(s, occ) & diagonal) |
           (rook_attacks(s, occ) & straight);
}

// Does the move win at least `threshold` centipawns when both sides then capture on its square with their
// least valuable piece while it pays? Pins are not seen.
bool see_ge(const Board& b, Move m, int threshold) {
    if (move_is_castle(m)) return threshold <= 0;
    const Square from = move_from(m), to = move_to(m);
    int swap = (move_is_capture(m) ? see_value[move_captured(m)] : 0) - threshold;
    if (swap < 0) return false;
    swap = see_value[move_kind(m)] - swap;
    if (swap <= 0) return true;
    SquareSet occ = occupied(&b) ^ bit(from) ^ bit(to);
    if (move_is_en_passant(m)) occ ^= bit(move_capture_square(m));
    Colour side = move_colour(m);
    SquareSet attackers = attackers_to(b, to, occ) & occ;
    const SquareSet diagonal = b.by_kind[BISHOP] | b.by_kind[QUEEN], straight = b.by_kind[ROOK] | b.by_kind[QUEEN];
    int result = 1;
    for (;;) {
        side = opponent(side);
        attackers &= occ;
        const SquareSet mine = attackers & b.by_colour[side];
        if (!mine) break;
        result ^= 1;
        int kind = PAWN;
        while (kind < KING && !(mine & b.by_kind[kind])) ++kind;
        if (kind == KING) return (attackers & ~b.by_colour[side]) ? result ^ 1 : result;
        swap = see_value[kind] - swap;
        if (swap < result) break;
        occ ^= bit(lowest_square(mine & b.by_kind[kind]));
        if (kind == PAWN || kind == BISHOP || kind == QUEEN) attackers |= bishop_attacks(to, occ) & diagonal;
        if (kind == ROOK || kind == QUEEN) attackers |= rook_attacks(to, occ) & straight;
    }
    return result != 0;
}

bool tactical(Move m) { return move_is_capture(m) || move_promotion(m) != 0; }
int piece_index(Move m) { return int(move_colour(m)) * 6 + move_kind(m); }
int piece_to(Move m) { return piece_index(m) * 64 + move_to(m); }

bool irreversible(Move m) { return move_is_capture(m) || move_kind(m) == PAWN; }  // the null move reads as a pawn move

struct Reductions {
    int8_t table[MAX_ITERATIONS + 1][64];
    Reductions() {
        for (int d = 0; d <= MAX_ITERATIONS; ++d)
            for (int n = 0; n < 64; ++n)
                table[d][n] = int8_t(d && n ? 0.75 + std::log(double(d)) * std::log(double(n)) / 2.25 : 0);
    }
};
const Reductions reductions;

}  // namespace

// ---- The table the engine's threads share ----
struct StrongTable {
    std::vector<TTBucket> buckets;
    uint8_t generation = 0;  // advanced before each search, while no thread searches

    bool resize(int mb) {
        const size_t wanted = std::max<size_t>(1, size_t(mb) * 1024 * 1024 / sizeof(TTBucket));
        size_t size = 1;
        while (size * 2 <= wanted) size *= 2;
        try {
            std::vector<TTBucket> fresh(size);
            buckets.swap(fresh);
        } catch (const std::bad_alloc&) {
            return false;
        }
        generation = 0;
        return true;
    }
    void clear() {
        for (TTBucket& b : buckets)
            for (TTSlot& slot : b.entry) slot.save(TTEntry{});
        generation = 0;
    }

    TTBucket& bucket(uint64_t key) { return buckets[key & (buckets.size() - 1)]; }
    bool probe(uint64_t key, TTEntry* found) {
        TTBucket& b = bucket(key);
        const uint32_t lock = uint32_t(key >> 32);
        for (TTSlot& slot : b.entry) {
            TTEntry e = slot.load();
            if (!e.depth1 || e.lock != lock) continue;
            const uint8_t refreshed = uint8_t(generation * 4 + e.bound());
            if (e.generation_bound != refreshed) {
                e.generation_bound = refreshed;
                slot.save(e);
            }
            *found = e;
            return true;
        }
        return false;
    }
    void store(uint64_t key, int depth, int score, int eval, int bound, Move move) {
        TTBucket& b = bucket(key);
        const uint32_t lock = uint32_t(key >> 32);
        TTSlot* victim = &b.entry[0];
        TTEntry old = victim->load();
        int worst = INF;
        for (TTSlot& slot : b.entry) {
            const TTEntry e = slot.load();
            if (e.lock == lock || !e.depth1) {
                victim = &slot;
                old = e;
                break;
            }
            const int age = (generation - (e.generation_bound >> 2)) & 63;
            const int worth = e.depth1 - 4 * age;
            if (worth < worst) {
                worst = worth;
                victim = &slot;
                old = e;
            }
        }
        // A shallower result for the same position keeps the deeper one unless it is exact.
        if (old.lock == lock && old.depth1 && bound != BOUND_EXACT && depth + 1 + 2 < old.depth1) return;
        if (!move && old.lock == lock) move = old.move;
        victim->save(TTEntry{lock, move, int16_t(score), int16_t(eval), uint8_t(std::clamp(depth, 0, 250) + 1),
                             uint8_t(generation * 4 + bound)});
    }
    int hashfull() const {
        int used = 0;
        const size_t n = std::min<size_t>(250, buckets.size());
        for (size_t i = 0; i < n; ++i)
            for (const TTSlot& slot : buckets[i].entry) {
                const TTEntry e = slot.load();
                if (e.depth1 && (e.generation_bound >> 2) == (generation & 63)) ++used;
            }
        return int(used * 1000 / (4 * n));
    }
};

// ---- The engine's state ----
struct StrongState {
    StrongTable* tt = nullptr;  // the engine's, shared by its threads

    int16_t history[12][64];
    int16_t capture_history[12][64][6];
    std::vector<int16_t> continuation;  // [PIECE_TO + 1][PIECE_TO]; the last row answers for no move
    Move counter[PIECE_TO];

    struct Frame {
        int static_eval;
        Move move;
        int cont_row;  // the continuation row of `move`
        Move excluded;
        Move killers[2];
        int double_extensions;
    };
    Frame stack[STRONG_MAX_PLY + 4];
    Move pv[STRONG_MAX_PLY + 1][STRONG_MAX_PLY + 1];
    int pv_length[STRONG_MAX_PLY + 1];

    // The current search.
    Game* game = nullptr;
    StrongListener* listener = nullptr;
    StrongLimits limits;
    std::chrono::steady_clock::time_point start;
    uint64_t nodes = 0;
    uint64_t next_poll = 0;
    bool stopped = false;
    int seldepth = 0;
    int root_depth = 0;
    // The best move of the iteration under way, once one move's search has finished above alpha.
    Move iteration_move = NULL_MOVE;
    int iteration_score = 0;
    std::vector<Move> iteration_pv;
    int first_depth = 1;  // helpers start some iterations deeper, so that the threads part ways
    // Nodes spent on each root move in the iteration under way, for the clock.
    Move root_moves[MAX_MOVES];
    uint64_t root_nodes[MAX_MOVES];
    int root_count = 0;
    // The helpers' nodes so far, which the main search adds to its own in what it reports; none alone.
    const std::atomic<uint64_t>* helper_nodes = nullptr;

    uint64_t all_nodes() const { return nodes + (helper_nodes ? helper_nodes->load(std::memory_order_relaxed) : 0); }
    void count_root_nodes(Move m, uint64_t spent) {
        for (int i = 0; i < root_count; ++i)
            if (root_moves[i] == m) {
                root_nodes[i] += spent;
                return;
            }
        if (root_count == MAX_MOVES) return;
        root_moves[root_count] = m;
        root_nodes[root_count++] = spent;
    }
    double best_move_share(Move best) const {
        uint64_t all = 0, mine = 0;
        for (int i = 0; i < root_count; ++i) {
            all += root_nodes[i];
            if (root_moves[i] == best) mine = root_nodes[i];
        }
        return all ? double(mine) / double(all) : 0.0;
    }

    StrongState() : continuation(size_t(PIECE_TO + 1) * PIECE_TO) { clear_statistics(); }

    void clear_statistics() {
        std::memset(history, 0, sizeof history);
        std::memset(capture_history, 0, sizeof capture_history);
        std::fill(continuation.begin(), continuation.end(), int16_t(0));
        std::memset(counter, 0, sizeof counter);
    }

    int64_t elapsed_ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }

    // ---- Table ----
    bool probe(uint64_t key, TTEntry* found) { return tt->probe(key, found); }
    void store(uint64_t key, int depth, int score, int eval, int bound, Move move) {
        tt->store(key, depth, score, eval, bound, move);
    }
    int hashfull() const { return tt->hashfull(); }

    // ---- Histories ----
    static void gravity(int16_t& entry, int bonus) {
        bonus = std::clamp(bonus, -HISTORY_MAX, HISTORY_MAX);
        entry = int16_t(entry + bonus - entry * std::abs(bonus) / HISTORY_MAX);
    }
    int16_t* cont_row(int row) { return &continuation[size_t(row) * PIECE_TO]; }
    int quiet_score(Move m, int ply) {
        const int pt = piece_to(m);
        int s = history[piece_index(m)][move_to(m)];
        if (ply >= 1) s += cont_row(stack[ply - 1].cont_row)[pt];
        if (ply >= 2) s += cont_row(stack[ply - 2].cont_row)[pt];
        return s;
    }
    void update_quiet(Move m, int ply, int bonus) {
        const int pt = piece_to(m);
        gravity(history[piece_index(m)][move_to(m)], bonus);
        if (ply >= 1) gravity(cont_row(stack[ply - 1].cont_row)[pt], bonus);
        if (ply >= 2) gravity(cont_row(stack[ply - 2].cont_row)[pt], bonus);
    }
    int16_t& capture_entry(Move m) {
        return capture_history[piece_index(m)][move_to(m)][move_is_capture(m) ? move_captured(m) : 0];
    }

    // ---- Game helpers ----
    const Board& board() const { return *game->board; }
    bool draw_by_rule(int ply) const {
        const Game* g = game;
        const Board* b = g->board;
        if (g->fifty_counter[g->ply] >= 100) {
            if (!b->in_check) return true;
            MoveList evasions;
            generate_moves(&evasions, b, g->side);
            return evasions.count != 0;  // mated on the hundredth half-move is still mate
        }
        if (!(b->by_kind[PAWN] | b->by_kind[ROOK] | b->by_kind[QUEEN]) &&
            count_squares(b->by_kind[KNIGHT] | b->by_kind[BISHOP]) <= 1)
            return true;
        if (g->repetition_count[b->key & 0xFFFF] < 2) return false;
        // One earlier occurrence inside the search is enough; before the root it must have been twice.
        int found = 0;
        for (int j = g->ply - 1; j >= 0; --j) {
            if (irreversible(g->move_history[j])) break;
            if (g->board_stack[j].key == b->key) {
                if (j >= g->ply - ply) return true;
                if (++found >= 2) return true;
            }
        }
        return false;
    }
    void make_null() {
        Game* g = game;
        const int p = g->ply;
        g->move_history[p] = NULL_MOVE;
        g->ply = p + 1;
        g->fifty_counter[p + 1] = g->fifty_counter[p];
        Board* b = g->board + 1;
        *b = *g->board;
        g->board = b;
        g->side = opponent(g->side);
        b->key ^= zobrist_side;
        if (b->ep_square) {
            b->key ^= zobrist_ep[b->ep_square];
            b->ep_square = 0;
        }
        b->in_check = 0;
        g->repetition_count[b->key & 0xFFFF] += 1;
    }
    // Makes the move; false (and nothing made) when it leaves the mover's king attacked.
    bool make_legal(Move m, bool in_check, int* gives_check) {
        *gives_check = make_move(game, m);
        const Colour mover = move_colour(m);
        const bool illegal =
            in_check ? king_attacked(game->board, mover) : exposes_king(game->board, m, side_of(mover));
        if (illegal) {
            unmake_move(game);
            return false;
        }
        return true;
    }

    bool poll() {
        if (nodes < next_poll) return stopped;
        next_poll = nodes + POLL_NODES;
        if (listener) listener->searched(nodes);
        if ((limits.hard_ms > 0 && elapsed_ms() >= limits.hard_ms) || (listener && listener->should_stop()))
            stopped = true;
        return stopped;
    }

    // Positions recur across iterations and between the main search and quiescence: their scores are kept
    // by key (which includes the side to move).
    struct EvalSlot {
        uint64_t key;
        int32_t score;
    };
    static constexpr size_t EVAL_SLOTS = 1 << 16;
    std::vector<EvalSlot> eval_cache = std::vector<EvalSlot>(EVAL_SLOTS);
    bool on(StrongFeature feature) const { return !(limits.disabled & (1u << feature)); }

    int evaluate() {
        const Board& b = board();
        EvalSlot& slot = eval_cache[b.key & (EVAL_SLOTS - 1)];
        if (slot.key == b.key && b.key) return slot.score;
        const int score = strong_evaluate(b, colour_of(game->side));
        slot = {b.key, score};
        return score;
    }

    // ---- Move ordering: every move scored once, then taken best first ----
    struct Picker {
        MoveList list;
        int score[MAX_MOVES];
        bool good[MAX_MOVES];  // a capture that does not lose material, or a quiet move
        int next = 0;
        bool pick(Move* m, bool* good_move) {
            if (next >= list.count) return false;
            int best = next;
            for (int i = next + 1; i < list.count; ++i)
                if (score[i] > score[best]) best = i;
            std::swap(list.moves[next], list.moves[best]);
            std::swap(score[next], score[best]);
            std::swap(good[next], good[best]);
            *m = list.moves[next];
            *good_move = good[next];
            ++next;
            return true;
        }
    };
    void score_moves(Picker& p, Move tt_move, int ply, bool captures_only_order) {
        const Board& b = board();
        const Move k1 = stack[ply].killers[0], k2 = stack[ply].killers[1];
        const Move countered = ply >= 1 && stack[ply - 1].move ? counter[stack[ply - 1].cont_row] : NULL_MOVE;
        for (int i = 0; i < p.list.count; ++i) {
            const Move m = p.list.moves[i];
            p.good[i] = true;
            if (m == tt_move) {
                p.score[i] = 1 << 30;
            } else if (tactical(m)) {
                const int victim = move_is_capture(m) ? see_value[move_captured(m)] : 0;
                const int value = victim * 16 + (move_promotion(m) == QUEEN ? 8000 : 0) + capture_entry(m) / 8;
                p.good[i] = see_ge(b, m, -50);
                p.score[i] = p.good[i] ? (1 << 28) + value : -(1 << 28) + value;
            } else if (captures_only_order) {
                p.score[i] = quiet_score(m, ply);
            } else if (m == k1) {
                p.score[i] = (1 << 27) + 2;
            } else if (m == k2) {
                p.score[i] = (1 << 27) + 1;
            } else if (m == countered) {
                p.score[i] = 1 << 27;
            } else {
                p.score[i] = quiet_score(m, ply);
            }
        }
    }

    void clear_pv(int ply) { pv_length[ply] = ply; }
    void update_pv(int ply, Move m) {
        pv[ply][ply] = m;
        for (int i = ply + 1; i < pv_length[ply + 1]; ++i) pv[ply][i] = pv[ply + 1][i];
        pv_length[ply] = std::max(pv_length[ply + 1], ply + 1);
    }

    int quiescence(int alpha, int beta, int ply);
    int search(int alpha, int beta, int depth, int ply, bool cut_node);
    StrongResult run(Game* g, const StrongLimits& l, StrongListener* lis);
};

int StrongState::quiescence(int alpha, int beta, int ply) {
    ++nodes;
    clear_pv(ply);
    seldepth = std::max(seldepth, ply);
    if (poll() || (limits.max_nodes && nodes >= limits.max_nodes)) {
        stopped = true;
        return 0;
    }
    const Board& b = board();
    const bool in_check = b.in_check != 0;
    if (ply >= STRONG_MAX_PLY - 1) return in_check ? 0 : evaluate();
    const bool pv_node = beta - alpha > 1;

    Move tt_move = NULL_MOVE;
    int tt_eval = NO_EVAL;
    if (TTEntry e; probe(b.key, &e)) {
        tt_move = e.move;
        tt_eval = e.eval;
        const int s = score_from_tt(e.score, ply);
        if (!pv_node && (e.bound() == BOUND_EXACT || (e.bound() == BOUND_LOWER && s >= beta) ||
                         (e.bound() == BOUND_UPPER && s <= alpha)))
            return s;
    }

    int best, stand_pat = NO_EVAL;
    if (in_check) {
        best = -STRONG_MATE + ply;
    } else {
        stand_pat = tt_eval != NO_EVAL ? tt_eval : evaluate();
        if (stand_pat >= beta) return stand_pat;
        alpha = std::max(alpha, stand_pat);
        best = stand_pat;
    }

    Picker p;
    // In check every evasion, else captures and queen promotions.
    if (in_check)
        generate_moves(&p.list, &b, game->side);
    else
        generate_captures(&p.list, &b, game->side);
    score_moves(p, tt_move, ply, true);

    Move m, best_move = NULL_MOVE;
    bool good;
    int legal = 0;
    while (p.pick(&m, &good)) {
        if (!in_check) {
            if (!good) break;  // the rest lose material
            // Even winning the piece leaves the score below alpha.
            if (!move_promotion(m) && stand_pat + see_value[move_captured(m)] + 200 <= alpha) continue;
            if (!see_ge(b, m, 0)) continue;
        }
        int gives_check;
        if (!make_legal(m, in_check, &gives_check)) continue;
        ++legal;
        stack[ply].move = m;
        stack[ply].cont_row = piece_to(m);
        const int s = -quiescence(-beta, -alpha, ply + 1);
        unmake_move(game);
        if (stopped) return 0;
        if (s > best) {
            best = s;
            if (s > alpha) {
                best_move = m;
                update_pv(ply, m);
                if (s >= beta) break;
                alpha = s;
            }
        }
    }
    if (in_check && legal == 0) return -STRONG_MATE + ply;
    store(b.key, 0, score_to_tt(best, ply), stand_pat == NO_EVAL ? 0 : stand_pat,
          best >= beta ? BOUND_LOWER : BOUND_UPPER, best_move);
    return best;
}

int StrongState::search(int alpha, int beta, int depth, int ply, bool cut_node) {
    const bool pv_node = beta - alpha > 1;
    const bool root = ply == 0;
    if (depth <= 0) return quiescence(alpha, beta, ply);
    ++nodes;
    clear_pv(ply);
    seldepth = std::max(seldepth, ply);
    if (poll() || (limits.max_nodes && nodes >= limits.max_nodes)) {
        stopped = true;
        return 0;
    }
    const Board& b = board();
    const bool in_check = b.in_check != 0;
    Frame& f = stack[ply];
    const Move excluded = f.excluded;

    if (!root) {
        if (draw_by_rule(ply)) return 0;
        if (ply >= STRONG_MAX_PLY - 1) return in_check ? 0 : evaluate();
        // No line from here mates sooner than the next ply, nor is mated sooner than here.
        alpha = std::max(alpha, -STRONG_MATE + ply);
        beta = std::min(beta, STRONG_MATE - ply - 1);
        if (alpha >= beta) return alpha;
    }

    // The table: an entry at least as deep as this node answers it outside the principal variation.
    Move tt_move = NULL_MOVE;
    int tt_score = NO_EVAL, tt_depth = -1, tt_bound = BOUND_NONE, tt_eval = NO_EVAL;
    if (!excluded) {
        if (TTEntry e; probe(b.key, &e)) {
            tt_move = e.move;
            tt_score = score_from_tt(e.score, ply);
            tt_depth = e.depth1 - 1;
            tt_bound = e.bound();
            tt_eval = e.eval;
            if (!pv_node && tt_depth >= depth + !on(STRONG_EQUAL_DEPTH_CUT) && game->fifty_counter[game->ply] < 90 &&
                (tt_bound == BOUND_EXACT || (tt_bound == BOUND_LOWER && tt_score >= beta) ||
                 (tt_bound == BOUND_UPPER && tt_score <= alpha))) {
                // A quiet move that cuts off is good history too.
                if (tt_move && tt_score >= beta && !tactical(tt_move)) update_quiet(tt_move, ply, depth * depth * 8);
                return tt_score;
            }
        }
    }
    if (root && iteration_move == NULL_MOVE && !iteration_pv.empty()) tt_move = iteration_pv[0];

    // The static evaluation, and whether it has improved on our last turn's.
    int eval = NO_EVAL;
    if (in_check) {
        f.static_eval = NO_EVAL;
    } else if (excluded) {
        eval = f.static_eval;
    } else {
        f.static_eval = tt_eval != NO_EVAL && tt_depth >= 0 ? tt_eval : evaluate();
        eval = f.static_eval;
        // A table score bounds the true value better than the static score does.
        if (tt_score != NO_EVAL && !strong_is_mate(tt_score) &&
            (tt_bound == BOUND_EXACT || (tt_bound == BOUND_LOWER && tt_score > eval) ||
             (tt_bound == BOUND_UPPER && tt_score < eval)))
            eval = tt_score;
    }
    const bool improving =
        !in_check && ply >= 2 && stack[ply - 2].static_eval != NO_EVAL && f.static_eval > stack[ply - 2].static_eval;
    stack[ply + 1].killers[0] = stack[ply + 1].killers[1] = NULL_MOVE;
    stack[ply + 1].excluded = NULL_MOVE;

    if (!pv_node && !in_check && !excluded) {
        // Reverse futility: far above beta at low depth, the opponent will not come back.
        if (on(STRONG_REVERSE_FUTILITY) && depth <= 8 && eval - 80 * (depth - improving) >= beta &&
            eval < STRONG_MATE - 1000 && beta > -(STRONG_MATE - 1000))
            return (eval + beta) / 2;
        // Razoring: far below alpha at very low depth, only captures can save it.
        if (on(STRONG_RAZORING) && depth <= 3 && eval + 220 * depth < alpha) {
            const int q = quiescence(alpha, alpha + 1, ply);
            if (stopped) return 0;
            if (q <= alpha) return q;
        }
        // Null move: passing still keeps beta, so a real move will too. Not in a pawn ending (zugzwang), not
        // twice in a row.
        const Colour us = colour_of(game->side);
        const SquareSet pieces = b.by_colour[us] & ~(b.by_kind[PAWN] | b.by_kind[KING]);
        if (on(STRONG_NULL_MOVE) && depth >= 3 && eval >= beta && f.static_eval >= beta - 20 * depth + 160 && pieces &&
            ply >= 1 && stack[ply - 1].move != NULL_MOVE && beta > -(STRONG_MATE - 1000)) {
            const int r = 3 + depth / 3 + std::min((eval - beta) / 200, 3);
            f.move = NULL_MOVE;
            f.cont_row = PIECE_TO;
            make_null();
            const int s = -search(-beta, -beta + 1, depth - r, ply + 1, !cut_node);
            unmake_move(game);
            if (stopped) return 0;
            if (s >= beta) return s > STRONG_MATE - 1000 ? beta : s;
        }
    }

    // Without a move from the table, a deep node is searched a ply less: the table will have one next time.
    if (on(STRONG_INTERNAL_REDUCTION) && !tt_move && depth >= 4 && (pv_node || cut_node) && !excluded) --depth;

    Picker p;
    generate_moves(&p.list, &b, game->side);
    score_moves(p, tt_move, ply, false);

    Move m, best_move = NULL_MOVE;
    bool good;
    int best = -INF, legal = 0;
    Move quiets[64], captures[32];
    int quiet_count = 0, capture_count = 0;
    bool skip_quiets = false;
    const int old_alpha = alpha;

    while (p.pick(&m, &good)) {
        if (m == excluded) continue;
        const bool is_tactical = tactical(m);
        if (skip_quiets && !is_tactical && m != tt_move) continue;
        const int history_score = is_tactical ? capture_entry(m) : quiet_score(m, ply);
        const int reduction = reductions.table[std::min(depth, MAX_ITERATIONS)][std::min(legal + 1, 63)];

        // Pruning at shallow depth, once a move has kept us from being mated.
        bool see_ok_quiet = true, see_ok_tactical = true;
        if (!root && best > -(STRONG_MATE - 1000)) {
            const int lmr_depth = std::max(depth - 1 - reduction, 0);
            if (!is_tactical) {
                if (on(STRONG_LATE_MOVE_PRUNING) && legal >= (3 + depth * depth) / (2 - improving)) skip_quiets = true;
                see_ok_quiet = !on(STRONG_SEE_PRUNING) || lmr_depth > 7 || see_ge(b, m, -25 * lmr_depth * lmr_depth);
            } else {
                see_ok_tactical = !on(STRONG_SEE_PRUNING) || depth > 6 || see_ge(b, m, -90 * depth);
            }
        }
        // Singular extension: when the table's move is far better than every other, it is searched deeper.
        int extension = 0;
        if (on(STRONG_SINGULAR) && !root && m == tt_move && depth >= 7 && !excluded && (tt_bound & BOUND_LOWER) &&
            tt_depth >= depth - 3 && !strong_is_mate(tt_score) && ply < 2 * root_depth) {
            const int singular_beta = tt_score - 2 * depth;
            f.excluded = m;
            const int s = search(singular_beta - 1, singular_beta, (depth - 1) / 2, ply, cut_node);
            f.excluded = NULL_MOVE;
            if (stopped) return 0;
            if (s < singular_beta) {
                extension = !pv_node && s < singular_beta - 25 && f.double_extensions < 6 ? 2 : 1;
            } else if (singular_beta >= beta) {
                return singular_beta;  // several moves beat beta: this node cuts anyway
            } else if (tt_score >= beta) {
                extension = -1;
            }
        }

        int gives_check;
        if (!make_legal(m, in_check, &gives_check)) continue;
        if (!root && best > -(STRONG_MATE - 1000) && !gives_check) {
            const int lmr_depth = std::max(depth - 1 - reduction, 0);
            bool prune = false;
            if (!is_tactical) {
                prune = (skip_quiets && m != tt_move) || !see_ok_quiet ||
                        (on(STRONG_FUTILITY) && !in_check && lmr_depth <= 7 && eval + 90 + 100 * lmr_depth <= alpha) ||
                        (on(STRONG_HISTORY_PRUNING) && depth <= 4 && history_score < -3000 * depth);
            } else {
                prune = !see_ok_tactical;
            }
            if (prune) {
                unmake_move(game);
                continue;
            }
        }
        if (on(STRONG_CHECK_EXTENSION) && !extension && gives_check && ply < 2 * root_depth && see_ge(b, m, 0))
            extension = 1;
        stack[ply + 1].double_extensions = f.double_extensions + (extension == 2);
        ++legal;
        f.move = m;
        f.cont_row = piece_to(m);
        if (root && listener) listener->root_move(m, legal, root_depth);
        const int new_depth = depth - 1 + extension;

        const uint64_t nodes_before = nodes;
        int s = 0;
        // Late moves: reduced by the table, less for good history, more at expected cut nodes.
        if (on(STRONG_REDUCTIONS) && depth >= 2 && legal > 1 + int(pv_node) && (!is_tactical || !good || cut_node)) {
            int r = reduction;
            if (!pv_node) ++r;
            if (!improving) ++r;
            if (cut_node) ++r;
            if (gives_check) --r;
            if (m == stack[ply].killers[0] || m == stack[ply].killers[1]) --r;
            r -= history_score / (is_tactical ? 6000 : 8000);
            if (is_tactical) r = r / 2;
            const int reduced = std::clamp(new_depth - r, 1, std::max(new_depth, 1));
            s = -search(-alpha - 1, -alpha, reduced, ply + 1, true);
            if (s > alpha && reduced < new_depth && !stopped)
                s = -search(-alpha - 1, -alpha, new_depth, ply + 1, !cut_node);
        } else if (!pv_node || legal > 1) {
            s = -search(-alpha - 1, -alpha, new_depth, ply + 1, !cut_node);
        }
        if (pv_node && !stopped && (legal == 1 || (s > alpha && (root || s < beta))))
            s = -search(-beta, -alpha, new_depth, ply + 1, false);
        unmake_move(game);
        if (root) count_root_nodes(m, nodes - nodes_before);
        if (stopped) return 0;

        if (s > best) {
            best = s;
            if (s > alpha) {
                best_move = m;
                update_pv(ply, m);
                if (root) {
                    iteration_move = m;
                    iteration_score = s;
                    iteration_pv.assign(pv[0], pv[0] + pv_length[0]);
                }
                if (s >= beta) break;
                alpha = s;
            }
        }
        if (m != best_move) {
            if (is_tactical && capture_count < 32)
                captures[capture_count++] = m;
            else if (!is_tactical && quiet_count < 64)
                quiets[quiet_count++] = m;
        }
    }

    if (legal == 0) return excluded ? alpha : in_check ? -STRONG_MATE + ply : 0;

    if (best >= beta) {
        const int bonus = std::min(16 * depth * depth + 32 * depth, 1600);
        if (!tactical(best_move)) {
            update_quiet(best_move, ply, bonus);
            for (int i = 0; i < quiet_count; ++i) update_quiet(quiets[i], ply, -bonus);
            if (f.killers[0] != best_move) {
                f.killers[1] = f.killers[0];
                f.killers[0] = best_move;
            }
            if (ply >= 1 && stack[ply - 1].move) counter[stack[ply - 1].cont_row] = best_move;
        } else {
            gravity(capture_entry(best_move), bonus);
        }
        for (int i = 0; i < capture_count; ++i) gravity(capture_entry(captures[i]), -bonus);
    }

    if (!excluded) {
        const int bound = best >= beta ? BOUND_LOWER : best > old_alpha && pv_node ? BOUND_EXACT : BOUND_UPPER;
        store(b.key, depth, score_to_tt(best, ply), f.static_eval == NO_EVAL ? 0 : f.static_eval, bound, best_move);
    }
    return best;
}

StrongResult StrongState::run(Game* g, const StrongLimits& l, StrongListener* lis) {
    game = g;
    listener = lis;
    limits = l;
    start = std::chrono::steady_clock::now();
    nodes = 0;
    next_poll = 0;
    stopped = false;
    seldepth = 0;
    std::memset(stack, 0, sizeof stack);
    for (Frame& frame : stack) frame.static_eval = NO_EVAL, frame.cont_row = PIECE_TO;
    // Old histories guide the first iterations, but count for less than what this search learns.
    for (auto& row : history)
        for (int16_t& h : row) h = int16_t(h / 2);

    StrongResult result;
    MoveList legal;
    const int legal_count = game_legal_moves(game, &legal);
    if (legal_count == 0) {
        result.score = game->board->in_check ? -STRONG_MATE : 0;
        return result;
    }
    result.best = legal.moves[0];

    iteration_pv.clear();
    int previous = 0;
    SearchStability seen{0.0, 0, 0.0};
    const int max_depth = std::clamp(limits.max_depth, 1, MAX_ITERATIONS);
    for (int depth = std::clamp(first_depth, 1, max_depth); depth <= max_depth; ++depth) {
        root_depth = depth;
        iteration_move = NULL_MOVE;
        root_count = 0;
        int delta = 15, alpha = -INF, beta = INF;
        if (on(STRONG_ASPIRATION) && depth >= 4) {
            alpha = std::max(previous - delta, -INF);
            beta = std::min(previous + delta, INF);
        }
        int score = 0;
        for (;;) {
            score = search(alpha, beta, depth, 0, false);
            if (stopped) break;
            // Each failure widens the window by half again, so it reaches the full width in a few steps.
            if (score <= alpha) {
                beta = (alpha + beta) / 2;
                alpha = std::max(score - delta, -INF);
                iteration_move = NULL_MOVE;
            } else if (score >= beta) {
                beta = std::min(score + delta, INF);
            } else {
                break;
            }
            delta += delta / 2;
            if (delta > 1000) alpha = -INF, beta = INF;
        }
        // An interrupted iteration still gives its new best move when that move's search ended.
        if (stopped && !(iteration_move && depth > 1)) break;
        const Move before = result.best;
        if (iteration_move) {
            result.best = iteration_move;
            result.score = iteration_score;
            result.pv = iteration_pv;
        }
        if (stopped) break;
        result.depth = depth;
        result.seldepth = seldepth;
        // What the clock's soft limit follows (time_manager.h): changes of the best move, the older ones
        // counting less, a falling score, and the best move's share of the iteration's nodes.
        seen.best_changes /= 2;
        if (depth > 1 && result.best != before) seen.best_changes += 1;
        seen.score_drop = depth > 1 ? std::max(previous - score, 0) : 0;
        seen.best_share = best_move_share(result.best);
        previous = result.score;

        if (listener) {
            const StrongInfo info{depth,        seldepth,   result.score,     all_nodes(),
                                  elapsed_ms(), hashfull(), result.pv.data(), int(result.pv.size())};
            listener->on_iteration(info);
        }
        if (strong_is_mate(result.score) && depth > 2 * (STRONG_MATE - std::abs(result.score)) + 2) break;
        if (limits.soft_ms > 0) {
            if (legal_count == 1 && depth >= ONLY_MOVE_DEPTH && nodes >= ONLY_MOVE_NODES) break;
            const int64_t hard = limits.hard_ms > 0 ? limits.hard_ms : INT32_MAX;
            // A soft limit at the hard one (a fixed time a move) is kept as it is: the search uses all of it.
            const int64_t soft =
                limits.soft_ms >= hard
                    ? limits.soft_ms
                    : adjusted_soft_ms(MovePlan{int(std::min<int64_t>(limits.soft_ms, INT32_MAX)), int(hard)}, seen);
            if (elapsed_ms() >= soft) break;
        }
    }
    result.nodes = nodes;
    result.time_ms = elapsed_ms();
    if (result.pv.empty() || result.pv[0] != result.best) result.pv.assign(1, result.best);
    result.ponder = result.pv.size() > 1 ? result.pv[1] : NULL_MOVE;
    return result;
}

// ---- Threads ----
// Helpers search the same position on copies of the line, each with its own histories, and share the table
// with the main search: what they store steers it (a "lazy" parallel search). Only the main search reports and
// chooses the move. Odd-numbered helpers start one iteration deeper.
namespace {

class HelperListener : public StrongListener {
public:
    HelperListener(const std::atomic<bool>* stop, std::atomic<uint64_t>* nodes) : stop_(stop), nodes_(nodes) {}
    void searched(uint64_t nodes) override {
        nodes_->fetch_add(nodes - published_, std::memory_order_relaxed);
        published_ = nodes;
    }
    bool should_stop() override { return stop_->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* stop_;
    std::atomic<uint64_t>* nodes_;
    uint64_t published_ = 0;
};

}  // namespace

struct StrongHelper {
    StrongState state;
    Game* game = nullptr;  // a line of its own (game_alloc_line): the Strong search needs no Game tables
    ~StrongHelper() { game_free(game); }
};

StrongEngine::StrongEngine(int hash_mb)
    : table_(std::make_unique<StrongTable>()), state_(std::make_unique<StrongState>()) {
    if (!table_->resize(std::clamp(hash_mb, 1, 4096))) table_->resize(1);
    state_->tt = table_.get();
}
StrongEngine::~StrongEngine() = default;

StrongResult StrongEngine::search(Game* game, const StrongLimits& limits, StrongListener* listener) {
    table_->generation = uint8_t((table_->generation + 1) & 63);
    // A node limit is kept exactly by one thread alone.
    const int wanted = limits.max_nodes ? 1 : std::clamp(limits.threads, 1, STRONG_MAX_THREADS);
    if (int(helpers_.size()) > wanted - 1) helpers_.resize(size_t(wanted - 1));
    while (int(helpers_.size()) < wanted - 1) {
        auto helper = std::make_unique<StrongHelper>();
        helper->game = game_alloc_line();
        if (!helper->game) break;
        helper->state.tt = table_.get();
        helpers_.push_back(std::move(helper));
    }
    if (helpers_.empty()) return state_->run(game, limits, listener);

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> helper_nodes{0};
    std::vector<HelperListener> heard;
    heard.reserve(helpers_.size());
    std::vector<std::thread> threads;
    StrongLimits helper_limits;
    helper_limits.max_depth = limits.max_depth;
    helper_limits.disabled = limits.disabled;
    for (size_t i = 0; i < helpers_.size(); ++i) {
        StrongHelper* helper = helpers_[i].get();
        game_copy_line(helper->game, game, 0);
        helper->state.first_depth = 1 + int((i + 1) % 2);
        heard.emplace_back(&stop, &helper_nodes);
        HelperListener* listens = &heard.back();
        try {
            threads.emplace_back(
                [helper, helper_limits, listens] { helper->state.run(helper->game, helper_limits, listens); });
        } catch (const std::system_error&) {
            break;  // searched with the threads there are
        }
    }
    state_->helper_nodes = &helper_nodes;
    StrongResult result = state_->run(game, limits, listener);
    stop.store(true, std::memory_order_relaxed);
    for (std::thread& t : threads) t.join();
    state_->helper_nodes = nullptr;
    for (size_t i = 0; i < threads.size(); ++i) result.nodes += helpers_[i]->state.nodes;
    return result;
}

void StrongEngine::clear() {
    table_->clear();
    state_->clear_statistics();
    for (auto& helper : helpers_) helper->state.clear_statistics();
}

int StrongEngine::hashfull() const { return table_->hashfull(); }

bool StrongEngine::set_hash_mb(int hash_mb) { return table_->resize(std::clamp(hash_mb, 1, 4096)); }

StrongResult strong_search(Game* game, const StrongLimits& limits, StrongListener* listener) {
    StrongEngine engine(16);
    return engine.search(game, limits, listener);
}

const char* const strong_feature_names[STRONG_FEATURE_COUNT] = {
    "aspiration", "reductions",   "lmp",      "futility", "rfp", "razoring", "nullmove",
    "see",        "historyprune", "singular", "checkext", "iir", "equalcut"};

StrongLimits strong_limits_for(const StrongGo& go) {
    StrongLimits limits;
    limits.disabled = go.disabled;
    if (go.depth > 0) limits.max_depth = std::min(go.depth, MAX_ITERATIONS);
    if (go.nodes > 0) limits.max_nodes = uint64_t(go.nodes);
    if (go.infinite) return limits;
    // The clock is planned as for the classic search (time_manager.h); the soft limit then follows the search.
    const auto ms = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, INT32_MAX)); };
    const int overhead = ms(go.overhead_ms);
    MovePlan plan{0, 0};
    if (go.move_time_ms >= 0)
        plan = plan_fixed_move(ms(go.move_time_ms), overhead);
    else if (go.time_left_ms >= 0)
        plan = plan_clock_move(ms(go.time_left_ms), ms(go.increment_ms), go.moves_to_go, overhead,
                               STRONG_SUDDEN_DEATH_MOVES);
    limits.soft_ms = plan.soft_ms;
    limits.hard_ms = plan.hard_ms;
    return limits;
}

namespace {

class UciListener : public StrongListener {
public:
    UciListener(StrongInfoLine info, StrongStopAsk stop, void* context) : info_(info), stop_(stop), context_(context) {}
    void on_iteration(const StrongInfo& i) override {
        if (!info_) return;
        char line[4096];
        int n = 0;
        const int score = i.score;
        if (strong_is_mate(score)) {
            const int plies = STRONG_MATE - std::abs(score);
            n = std::snprintf(line, sizeof line, "info depth %d seldepth %d score mate %d", i.depth, i.seldepth,
                              score > 0 ? (plies + 1) / 2 : -(plies / 2));
        } else {
            n = std::snprintf(line, sizeof line, "info depth %d seldepth %d score cp %d", i.depth, i.seldepth, score);
        }
        const long long nps = i.time_ms > 0 ? (long long)(i.nodes * 1000 / uint64_t(i.time_ms)) : (long long)i.nodes;
        n += std::snprintf(line + n, sizeof line - size_t(n), " nodes %llu nps %lld time %lld hashfull %d pv",
                           (unsigned long long)i.nodes, nps, (long long)i.time_ms, i.hashfull);
        for (int k = 0; k < i.pv_length && n < int(sizeof line) - 8; ++k) {
            char text[8];
            n += std::snprintf(line + n, sizeof line - size_t(n), " %s", move_to_uci(i.pv[k], text));
        }
        info_(context_, line);
    }
    bool should_stop() override { return stop_ && stop_(context_); }

private:
    StrongInfoLine info_;
    StrongStopAsk stop_;
    void* context_;
};

}  // namespace

StrongResult strong_uci_go(StrongEngine& engine, Game* game, const StrongGo& go, StrongInfoLine info,
                           StrongStopAsk stop, void* context) {
    UciListener listener(info, stop, context);
    return engine.search(game, strong_limits_for(go), &listener);
}
