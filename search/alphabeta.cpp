#include <algorithm>

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/child.h"
#include "search/clock.h"
#include "search/constants.h"
#include "search/draw.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/search_call.h"
#include "search/threads.h"
#include "search/tt.h"

void SearchWorker::clear_statistics() {
    node_count = move_count = tt_hits = cutoff_count = first_move_cutoffs = 0;
    next_poll_mark = 0;
    max_height_reached = 0;
}

SearchStatistics SearchWorker::statistics() const {
    return {node_count, move_count, tt_hits, cutoff_count, first_move_cutoffs, max_height_reached};
}

void SearchWorker::add_statistics(const SearchStatistics& other) {
    node_count += other.node_count;
    move_count += other.move_count;
    tt_hits += other.tt_hits;
    cutoff_count += other.cutoff_count;
    first_move_cutoffs += other.first_move_cutoffs;
    max_height_reached = std::max(max_height_reached, other.max_height_reached);
}

bool SearchWorker::poll(Game* game) {
    if (listener) {
        listener->searched(move_count + helper_move_count());
        if (listener->stop_now(game)) return true;
    }
    return timed && time_up(game);
}

namespace {

// Razoring margins by whole plies of depth (only 1 to 3 are reached).
constexpr int razor_margin[5] = {0, 320, 640, 960, 1280};
// Depth in whole plies left to a futility-reduced move, by whole plies of the node's depth.
constexpr int futility_depth[5] = {0, 0, 0, 0, 2};

Side mover_of(const Game* game) { return opponent(game->side); }  // the side that made the move just made

int stored_score(int score, int h) {
    if (!is_mate_score(score)) return score;
    return score > 0 ? score + h : score - h;
}

}  // namespace

// The null move passes the turn: no piece moves, the en-passant right lapses, the half-move count is carried
// over unchanged (a pass neither resets the fifty-move count nor brings the draw nearer). Undone by
// unmake_move.
void make_null_move(Game* game) {
    const int p = game->ply;
    game->move_history[p] = NULL_MOVE;
    game->ply = p + 1;
    game->fifty_counter[p + 1] = game->fifty_counter[p];
    Board* b = game->board + 1;
    *b = *game->board;
    game->board = b;
    game->side = opponent(game->side);
    b->key ^= zobrist_side;
    if (b->ep_square) {
        b->key ^= zobrist_ep[b->ep_square];
        b->ep_square = 0;
    }
    b->in_check = 0;
    game->repetition_count[b->key & 0xFFFF] += 1;
}

namespace {

// Both sides have a pawn that can step forward onto a square no enemy pawn attacks: a pass is then unlikely to
// be the only good move (zugzwang).
bool both_can_push_safely(const Board* b) {
    const SquareSet empty = ~occupied(b);
    const SquareSet white_pawns = pieces_of(b, WHITE, PAWN), black_pawns = pieces_of(b, BLACK, PAWN);
    const bool white = ((white_pawns << 8) & empty & ~pawn_attack_set(BLACK, black_pawns)) != 0;
    const bool black = ((black_pawns >> 8) & empty & ~pawn_attack_set(WHITE, white_pawns)) != 0;
    return white && black;
}

}  // namespace

bool null_move_allowed(const Game* game, bool pv_node, Move prev, int alpha, int beta) {
    const Board* b = game->board;
    // prev is none below ply 2, so the Board below exists when it is read.
    if (pv_node || prev == NULL_MOVE || b->in_check || (b - 1)->in_check) return false;
    if (is_mate_score(alpha) || is_mate_score(beta) || !b->by_kind[PAWN]) return false;
    const SquareSet heavy_or_bishop = b->by_kind[BISHOP] | b->by_kind[ROOK] | b->by_kind[QUEEN];
    if (!(heavy_or_bishop & b->by_colour[WHITE]) || !(heavy_or_bishop & b->by_colour[BLACK])) return false;
    return both_can_push_safely(b);
}

int SearchWorker::alpha_beta(Game* game, int h, int depth, int alpha_in, int beta_in) {
    const int level = h + 1;
    const bool pv_node = beta_in - alpha_in > 1;
    pv_reset(game, level, 0);
    if (level > max_height_reached) max_height_reached = level;
    // Every counted move is followed by a node entry, so the search stops with move_count at the limit exactly.
    if (node_limit && move_count >= node_limit) {
        abort_flag = 1;
        return 0;
    }

    // Step 1: the draws by rule (the fifty moves unless mated, a repetition, too little material).
    const Board* board = game->board;
    const bool in_check = board->in_check != 0;
    if (game->fifty_counter[game->ply] > 99) {
        if (in_check) {
            MoveList evasions;
            generate_moves(&evasions, board, game->side);
            if (evasions.count == 0) return h - MATE;
        }
        return 0;
    }
    // One earlier occurrence is enough: the side that repeats could repeat again.
    if (game->repetition_count[board->key & 0xFFFF] >= 2 && repetition_scan(game) >= 1) return 0;
    if (insufficient_material(board)) return 0;

    // Step 2: the bounds of the mate distance, and the height limit.
    // No line from here can mate sooner than at the next height, nor be mated sooner than here.
    int beta = std::min(beta_in, MATE - 1 - h);
    int alpha = std::max(alpha_in, h - MATE);
    if (alpha >= beta) return alpha;
    if (h > MAX_SEARCH_HEIGHT) return evaluate(game, game->side, alpha, beta);

    // Step 3: the poll.
    if ((listener || timed) && node_count >= next_poll_mark) {
        next_poll_mark = (node_count / POLL_INTERVAL + 1) * POLL_INTERVAL;
        if (poll(game)) abort_flag = 1;
    }
    if (abort_flag) return 0;

    // Step 4: the table: its move for the order, its score as the result when it was searched deep enough.
    const int null_plies = depth > 47 ? 4 : depth > 23 ? 3 : depth / ONE_PLY;
    const uint32_t low = key_low(board->key), high = key_high(board->key);

    Move hash_move = NULL_MOVE;
    if (TTEntry entry; tt_probe(game->tt, low, high, &entry)) {
        ++tt_hits;
        hash_move = entry.move;
        int s = entry.score;
        if (is_mate_score(s)) s = s > 0 ? s - h : s + h;
        const bool bound_allows = entry.bound == TT_EXACT || (entry.bound == TT_UPPER && alpha >= s) ||
                                  (entry.bound == TT_LOWER && s >= beta);
        // Near the fifty-move limit a stored result may hide the coming draw.
        if (depth < ONE_PLY * entry.depth + same_depth_cut && game->fifty_counter[game->ply] <= TT_CUT_FIFTY_LIMIT &&
            bound_allows) {
            if (entry.move) game->pv[level][level] = entry.move;
            game->pv_from_tt[level] = 1;
            return s;
        }
    }

    // Step 5: the horizon.
    if (depth <= 7 && !in_check) return quiescence(game, h, 0, alpha, beta);

    ++node_count;
    const Move prev = game->ply >= 2 ? game->move_history[game->ply - 1] : NULL_MOVE;
    const Move prev2 = game->ply >= 3 ? game->move_history[game->ply - 2] : NULL_MOVE;
    const bool prev_in_check = game->ply > 0 && (board - 1)->in_check;

    // Step 6: the null move: a pass that still fails high cuts; a pass that gets mated extends the node.
    int extension = 0;
    bool mate_threatened = false;
    if (null_move_allowed(game, pv_node, prev, alpha, beta)) {
        make_null_move(game);
        ++move_count;
        const int s = -alpha_beta(game, h + 1, depth - ONE_PLY * null_plies, -beta, -beta + 1);
        unmake_move(game);
        // An interrupted null search proves nothing and must not reach the table.
        if (abort_flag) return 0;
        if (s >= beta && !is_mate_score(s)) {
            tt_store(game->tt, low, high, depth / ONE_PLY - null_plies, s, TT_LOWER, NULL_MOVE);
            return s;
        }
        if (!move_is_capture(game->best_move[h + 1])) game->threat_move[h + 1] = game->best_move[h + 1];
        if (is_mate_score(s) && depth <= MATE_THREAT_MAX_DEPTH) {
            if (s > MATE_FOUND) game->mate_killer[h + 1] = game->best_move[h + 1];
            mate_threatened = true;
            extension = ONE_PLY;
        }
    }

    // Step 7: without a table move, a shallower search finds one.
    if (hash_move == NULL_MOVE && depth > IID_MIN_DEPTH) {
        game->best_move[h] = NULL_MOVE;
        alpha_beta(game, h, depth / 2 + 8, alpha_in, beta_in);
        if (abort_flag) return 0;
        hash_move = game->best_move[h];
    }

    // Step 8: the moves; none is mate or stalemate.
    MoveList list;
    generate_moves(&list, board, game->side);
    if (list.count == 0) return in_check ? h - MATE : 0;
    game->legal_count[h] = uint8_t(list.count);

    // Step 9: razoring: far below alpha, a quiescence search decides.
    constexpr int NO_EVAL = -MATE;
    int eval = NO_EVAL;
    bool evaluated = false;
    if (!in_check && (h == 0 || game->legal_count[h - 1] > 1) && depth <= RAZOR_MAX_DEPTH && !is_mate_score(beta)) {
        const int margin = razor_margin[depth / ONE_PLY] + (pv_node ? 50 : 0);
        eval = evaluate(game, game->side, alpha, beta);
        evaluated = true;
        if (eval + margin < alpha) {
            const int q = quiescence(game, h, 0, alpha - margin, beta - margin);
            if (abort_flag) return 0;
            if (q + margin < alpha) return q;
        }
    }
    const bool futility_allowed = !pv_node && depth <= FUTILITY_MAX_DEPTH && h > 0 && !in_check;

    // Step 10: the order; in check, the extension, and a single reply searched deeper at once.
    int scores[MAX_MOVES];
    int order[MAX_MOVES];
    const int first = score_moves(game, &list, h, hash_move, prev, prev2, scores, order);
    scores[first] = 16000;

    if (in_check) {
        extension += ONE_PLY;
        if (list.count == 1) {
            // A forced reply costs nothing to look at more deeply.
            const Move m = list.moves[0];
            make_search_move(game, m);
            ++move_count;
            int s;
            if (!move_is_capture(m)) {
                s = -alpha_beta(game, h + 1, depth + ONE_PLY, -beta, -alpha);
            } else {
                s = -alpha_beta(game, h + 1, depth, -beta, -alpha);
                if (s >= beta) s = -alpha_beta(game, h + 1, depth + ONE_PLY, -beta, -alpha);
            }
            unmake_move(game);
            if (s > alpha) pv_take(game, level, m);
            return s;
        }
    }

    // Step 11: the first move in the full window, then the others in null windows with reductions, searched
    // again when they rise above alpha.
    int best = -MATE - 1;
    Move best_m = NULL_MOVE;
    Move largest_m = NULL_MOVE;
    uint64_t largest_size = 0;
    int searched = 0;
    int bound = TT_UPPER;
    Move cut_move = NULL_MOVE;
    bool cut = false;

    // Called for a move that raised alpha.
    auto alpha_raised = [&](Move m) {
        if (!in_check && !move_promotion(m)) {
            const int colour = move_colour(m);
            if (prev) game->countermove[reply_index(prev, colour)] = m;
            if (prev2) game->followup[reply_index(prev2, colour)] = m;
        }
        pv_take(game, level, m);
    };

    {
        const Move m = list.moves[first];
        make_search_move(game, m);
        if (!in_check && exposes_king(game->board, m, mover_of(game))) {
            unmake_move(game);
            game->legal_count[h] -= 1;
        } else {
            ++move_count;
            const uint64_t before = move_count;
            const int s = -alpha_beta(game, h + 1, depth - ONE_PLY + std::max(extension, 0), -beta, -alpha);
            unmake_move(game);
            const uint64_t size = move_count - before;
            if (size > 0) {
                largest_m = m;
                largest_size = size;
            }
            if (abort_flag) return 0;
            best = s;
            best_m = m;
            searched = 1;
            if (s > alpha) {
                alpha_raised(m);
                if (s >= beta) {
                    ++first_move_cutoffs;
                    cut = true;
                    cut_move = m;
                } else {
                    alpha = s;
                    bound = TT_EXACT;
                }
            }
        }
    }

    if (!cut) {
        if (!in_check && !evaluated) eval = evaluate(game, game->side, alpha, beta);
        sort_by_score(order, list.count, scores);
        for (int i = 1; i < list.count; ++i) {
            const Move m = list.moves[order[i]];
            const int score = scores[order[i]];
            int adj;
            if (extension != 0)
                adj = extension;
            else if (score > 999 || mate_threatened)
                adj = 0;
            else if (prev == NULL_MOVE || depth <= 16)
                adj = 0;
            else if (pv_node)
                adj = -ONE_PLY;
            else if (move_promotion(m) || move_is_capture(m))
                adj = -ONE_PLY;
            else
                adj = prev_in_check ? -ONE_PLY : -2 * ONE_PLY;

            const int gives_check = make_search_move(game, m);
            if (!in_check && exposes_king(game->board, m, mover_of(game))) {
                unmake_move(game);
                game->legal_count[h] -= 1;
                continue;
            }
            ++searched;
            ++move_count;
            const uint64_t before = move_count;
            if (adj == 0 && history_reduction_due(game, m, eval, alpha)) adj = -ONE_PLY;

            int s;
            if (futility_allowed && !gives_check && adj == 0 && eval + futility_margin[depth / ONE_PLY] < alpha) {
                // Futility reduces instead of pruning; a reduced search that fails high stands.
                s = -alpha_beta(game, h + 1, futility_depth[depth / ONE_PLY] * ONE_PLY, -alpha - 1, -alpha);
                if (alpha < s && s < beta) s = -alpha_beta(game, h + 1, depth - ONE_PLY, -alpha - 1, -alpha);
            } else {
                s = -alpha_beta(game, h + 1, depth - ONE_PLY + adj, -alpha - 1, -alpha);
            }
            if (pv_node) {
                // First an eighth of a ply short and without the extension, then the full ply.
                if (s > alpha) s = -alpha_beta(game, h + 1, depth - ONE_PLY - 1, -beta, -alpha);
                if (s > alpha) s = -alpha_beta(game, h + 1, depth - ONE_PLY, -beta, -alpha);
            } else if (adj < 0 && s > alpha) {
                s = -alpha_beta(game, h + 1, depth - ONE_PLY, -beta, -alpha);
            }
            unmake_move(game);
            const uint64_t size = move_count - before;
            if (size > largest_size) {
                largest_m = m;
                largest_size = size;
            }
            if (abort_flag) return 0;

            update_history(game, m, prev, prev2, s, alpha);
            if (s > best) {
                best = s;
                best_m = m;
                if (s > alpha) {
                    alpha_raised(m);
                    if (s >= beta) {
                        cut = true;
                        cut_move = m;
                        break;
                    }
                    alpha = s;
                    bound = TT_EXACT;
                }
            }
        }
    }

    // Step 12: a cut-off's killers; the result in the table.
    if (cut) {
        update_killers(game, cut_move, h);
        if (best > MATE_FOUND) game->mate_killer[h] = cut_move;
        ++cutoff_count;
        bound = TT_LOWER;
    }

    game->best_move[h] = best_m;
    if (searched == 0) return 0;  // every generated move was illegal: stalemate
    // A fail-low node has no best move; the move whose subtree was largest is the best guess for next time.
    const Move stored_move = bound == TT_UPPER ? largest_m : best_m;
    tt_store(game->tt, low, high, depth / ONE_PLY, stored_score(best, h), bound, stored_move);
    return best;
}
