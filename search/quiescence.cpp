#include <algorithm>

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/child.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/search.h"

namespace {

constexpr int QUIESCENCE_FLOOR = -QUIESCENCE_PLIES * ONE_PLY;
// A node whose evaluation, with the best capture's gain and this much more, stays below alpha returns that
// sum unsearched.
constexpr int QUIESCENCE_DELTA = 500;

// A position in check without an evasion, at an even distance d from the quiescence root, is scored as mated
// only when the same side was in check at each of its earlier turns inside the quiescence search (distances
// d - 2, ..., 2): then no stand-pat was open to it on the way. Its turn at the root itself does not count,
// since the root is never in check.
bool forced_mate(const Game* game, int distance) {
    for (int back = 2; back < distance; back += 2)
        if (!game->board[-back].in_check) return false;
    return true;
}

}  // namespace

int SearchWorker::quiescence(Game* game, int h, int qdepth, int alpha, int beta) {
    const int level = h + 1;
    const int distance = -qdepth / ONE_PLY;
    pv_reset(game, level, distance);
    if (level > max_height_reached) max_height_reached = level;
    // The poll is asked in alpha_beta only (a quiescence search is bounded and short), but the node limit is
    // exact, so it is looked at here too.
    if (node_limit && move_count >= node_limit) {
        abort_flag = 1;
        return 0;
    }

    const int e = evaluate(game, game->side, alpha, beta);
    int best = e;
    if (qdepth <= QUIESCENCE_FLOOR) return e;
    const Board* board = game->board;
    const bool in_check = board->in_check != 0;
    if (e >= beta && !in_check) return e;

    ++node_count;
    MoveList list;
    generate_captures(&list, board, game->side);
    if (list.count == 0) {
        if (!in_check || distance % 2 == 1) return e;
        return forced_mate(game, distance) ? h - MATE : e;
    }

    int scores[MAX_MOVES];
    int order[MAX_MOVES];
    const int first = score_captures(game, &list, scores, order);
    const int s0 = scores[first];
    if (!in_check && s0 < 0) return e;  // even the best capture loses material
    int alpha2 = std::max(alpha, e);
    const int optimistic = e + std::max(s0, 0) + QUIESCENCE_DELTA;
    if (optimistic < alpha2 && !in_check) return optimistic;

    scores[first] = 16000;
    {
        const Move m = list.moves[first];
        make_search_move(game, m);
        if (!in_check && exposes_king(game->board, m, opponent(game->side))) {
            unmake_move(game);
        } else {
            ++move_count;
            const int s = -quiescence(game, h + 1, qdepth - ONE_PLY, -beta, -alpha2);
            unmake_move(game);
            if (abort_flag) return 0;
            if (s > best) {
                best = s;
                alpha2 = std::max(alpha2, s);
                pv_take(game, level, m);
            }
        }
    }
    if (alpha2 >= beta) return best;

    sort_by_score(order, list.count, scores);
    if (list.count == 1) return best;
    for (int i = 1; i < list.count; ++i) {
        const Move m = list.moves[order[i]];
        if (scores[order[i]] < 0 && !in_check) return best;  // the rest lose material too
        make_search_move(game, m);
        if (!in_check && exposes_king(game->board, m, opponent(game->side))) {
            unmake_move(game);
            continue;
        }
        ++move_count;
        const int s = -quiescence(game, h + 1, qdepth - ONE_PLY, -alpha2 - 1, -alpha2);
        unmake_move(game);
        if (abort_flag) return 0;
        if (s > best) {
            alpha2 = std::max(alpha2, s);
            pv_take(game, level, m);
            if (s >= beta) return s;
            best = s;
        }
    }
    return best;
}
