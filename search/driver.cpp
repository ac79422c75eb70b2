#include "search/driver.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/draw.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/random.h"
#include "search/root_window.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"

IterationHook iteration_hook;
IterationReport last_iteration;
RootChoice root_choice;

namespace {

constexpr int ILLEGAL = -48000;  // sorts an illegal root move behind every legal one under both orderings
constexpr int TABLE_LINE_MOVES = 30;

// Everything the search prints goes through here: the text is formatted first and handed on as an argument,
// so no outside text is ever read as a format.
__attribute__((format(printf, 2, 3))) void say(Game* game, const char* format, ...) {
    if (!game->output) return;
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    game->output("%s", text);
}

double ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

// The node figure of a report line: this thread's moves and, while helpers search, theirs as last published.
uint32_t reported_moves() { return move_count + helper_move_count(); }

// What sets a helper's search apart from the main one: it prints nothing, reports nothing, plays no move and
// keeps its own random numbers; it may start deeper; it has no clock (the main search stops it).
struct RootRole {
    bool helper;
    int first_depth;
    uint32_t seed;  // of the helper's random numbers
};

// A small generator of the helper's own, so that the main search's sequence stays as it is.
uint32_t next_random(uint32_t* state) {
    uint32_t x = *state ? *state : 1u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return *state = x;
}

// The helpers run from the start of the main search to its end, on every return path; their statistics are
// added to the main thread's when they stop, so stop before printing them.
class HelperSearches {
public:
    HelperSearches(Game* game, int max_depth, bool helper) : running_(!helper) {
        if (running_) start_helpers(game, max_depth);
    }
    ~HelperSearches() { stop(); }
    HelperSearches(const HelperSearches&) = delete;
    HelperSearches& operator=(const HelperSearches&) = delete;
    void stop() {
        if (running_) stop_helpers();
        running_ = false;
    }

private:
    bool running_;
};

double seconds_since(int64_t start_us, int64_t now) { return double(now - start_us) / 1000000.0; }

bool mover_king_safe(const Game* game) { return !king_attacked(game->board, opponent(side_colour(game))); }

void print_root_pv(Game* game) {
    const int ply = game->ply;
    const int black = game->root_side;
    char text[MOVE_TEXT_SIZE];
    say(game, "   ");
    if (black) say(game, "%d. ... ", ply / 2 + 1);
    for (int j = 0; j < game->pv_length[0]; ++j) {
        if ((j + black) % 2 == 0) say(game, "%d. ", (ply + black + j) / 2 + 1);
        say(game, "%-5s ", move_to_san(game->pv[0][j], nullptr, text));
    }
    if (game->pv_from_tt[0]) say(game, "<H>");
    say(game, "\n");
}

// The root line becomes the move followed by its reply's line, when the reply wrote one.
void take_root_pv(Game* game, Move move) {
    if (game->pv_length[1] < 1) return;
    pv_take(game, 0, move);
}

int pv_main(const Game* game) { return game->pv_length[0] - game->pv_qdepth[0]; }

// The move and what the table remembers after it. A table slot can belong to another position whose key
// shares the lock, so a stored move is followed only when it is a legal move here.
void print_table_line(Game* game, Move move) {
    char text[MOVE_TEXT_SIZE];
    int made = 0;
    while (made < TABLE_LINE_MOVES && repetition_scan(game) <= 1) {
        say(game, "%s ", move_to_san(move, nullptr, text));
        make_move(game, move);
        ++made;
        TTEntry entry;
        if (!tt_probe(game->tt, key_low(game->board->key), key_high(game->board->key), &entry) || !entry.move) break;
        const Move next = entry.move;
        MoveList list;
        generate_moves(&list, game->board, game->side);
        if (std::find(list.moves, list.moves + list.count, next) == list.moves + list.count) break;
        make_move(game, next);
        const bool legal = mover_king_safe(game);
        unmake_move(game);
        if (!legal) break;
        move = next;
    }
    while (made-- > 0) unmake_move(game);
}

void print_statistics(Game* game, int64_t elapsed_us) {
    say(game,
        "%d nodes visited (%d [%.2f%%] in transposition table), %g nodes/s\n"
        "%d branches pruned (%.1f%% on first move)\n"
        "%d positions evaluated (average branching ratio %.2f)\n",
        int(move_count), int(tt_hits), ratio(tt_hits * 100.0, move_count),
        ratio(move_count * 1000000.0, double(elapsed_us)),
        int(cutoff_count), ratio(first_move_cutoffs * 100.0, cutoff_count), int(node_count),
        ratio(move_count, node_count));
}

bool root_move_allowed(Move m) {
    if (root_choice.only_count == 0) return true;
    return std::find(root_choice.only, root_choice.only + root_choice.only_count, m) !=
           root_choice.only + root_choice.only_count;
}

int lines_wanted() { return std::clamp(root_choice.lines, 1, MAX_ROOT_LINES); }

// The lines of one iteration with more than one line wanted: the exact scores found so far, and the line that
// goes with each root move index.
struct LineTable {
    bool exact[MAX_MOVES];
    RootLine line[MAX_MOVES];
    RootLine best[MAX_ROOT_LINES];  // the report's lines, best first
    int best_count;
};
LineTable line_table;

// The score a root move must beat to be among the best `wanted` lines found so far; -MATE while fewer.
int line_threshold(const LineTable& t, int count, int wanted) {
    int scores[MAX_MOVES];
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (t.exact[i]) scores[n++] = t.line[i].score;
    if (n < wanted) return -MATE;
    std::nth_element(scores, scores + wanted - 1, scores + n, std::greater<int>());
    return scores[wanted - 1];
}

void keep_line(Game* game, int index, Move move, int score) {
    RootLine& l = line_table.line[index];
    line_table.exact[index] = true;
    l.score = score;
    l.pv[0] = move;
    const int end = std::max(game->pv_length[1], 1);
    for (int j = 1; j < end; ++j) l.pv[j] = game->pv[1][j];
    l.pv_length = end;
    l.from_table = game->pv_length[1] >= 1 && game->pv_from_tt[1];
}

// The root's principal variation as a report line.
void take_root_line(const Game* game, int score, RootLine* line) {
    line->score = score;
    line->pv_length = game->pv_length[0];
    line->from_table = game->pv_from_tt[0];
    for (int j = 0; j < line->pv_length; ++j) line->pv[j] = game->pv[0][j];
}

// The report's lines: the root line first, then the other exact lines by score.
void collect_lines(Game* game, const MoveList& list, int best_index, int best_score) {
    LineTable& t = line_table;
    take_root_line(game, best_score, &t.best[0]);
    t.best_count = 1;
    const int wanted = lines_wanted();
    bool used[MAX_MOVES] = {};
    used[best_index] = true;
    while (t.best_count < wanted) {
        int pick = -1;
        for (int i = 0; i < list.count; ++i)
            if (t.exact[i] && !used[i] && (pick < 0 || t.line[i].score > t.line[pick].score)) pick = i;
        if (pick < 0) break;
        used[pick] = true;
        t.best[t.best_count++] = t.line[pick];
    }
}

void report_iteration(Game* game, int d, int score, bool several_lines) {
    last_iteration.depth = d;
    last_iteration.seldepth = max_height_reached;
    last_iteration.score = score;
    last_iteration.nodes = reported_moves();
    last_iteration.time_ms = elapsed_ms(game);
    last_iteration.pv_length = game->pv_length[0];
    last_iteration.pv = game->pv[0];
    last_iteration.from_table = game->pv_from_tt[0];
    if (several_lines) {
        last_iteration.line_count = line_table.best_count;
        last_iteration.lines = line_table.best;
    } else {
        take_root_line(game, score, &line_table.best[0]);
        last_iteration.line_count = 1;
        last_iteration.lines = line_table.best;
    }
    if (iteration_hook) iteration_hook(game, &last_iteration);
}

}  // namespace

int start_search(Game* game, int max_depth) {
    if (game->ply >= GAME_PLY_LIMIT) {
        say(game, "No search: the game has reached its length limit\n");
        return 0;
    }
    game->root_side = side_colour(game);
    game->root_ply = game->ply;
    game->root_board = game->board;
    if (is_threefold(game)) {
        say(game, "Draw (position repeated 3 times)\n");
        return 0;
    }
    return root_search(game, max_depth);
}

namespace {

int search_root(Game* game, int max_depth, const RootRole& role) {
    if (game->fifty_counter[game->ply] >= 100) {
        say(game, "Draw (50 moves without pawn move or capture)\n");
        return 0;
    }

    start_clock(game);
    const int64_t search_start = game->search_start_us;
    if (!role.helper) tt_new_search(game->tt);
    HelperSearches helpers(game, max_depth, role.helper);
    uint32_t random_state = role.seed;
    int root_score[MAX_MOVES] = {}, root_qscore[MAX_MOVES] = {}, root_nodes[MAX_MOVES] = {}, root_order[MAX_MOVES] = {};
    reset_history(game);
    std::memset(game->pv, 0, sizeof game->pv);
    std::memset(game->pv_length, 0, sizeof game->pv_length);
    std::memset(game->pv_qdepth, 0, sizeof game->pv_qdepth);
    std::memset(game->pv_from_tt, 0, sizeof game->pv_from_tt);
    MoveList list;
    generate_moves(&list, game->board, game->side);
    abort_flag = 0;
    clear_search_statistics();
    if (!role.helper) last_iteration = IterationReport{};
    const int parity = (game->ply % 2 == 1 && game->side == SIDE_WHITE) ? 1 : 0;

    // A colour that has castled, or can no longer castle, is treated as castled by the evaluation.
    Board* root = game->board;
    for (int c = WHITE; c <= BLACK; ++c)
        if (root->castled[c] || !(root->unmoved & pieces_of(root, c, KING)) || !(root->unmoved & pieces_of(root, c, ROOK)))
            root->castled[c] = 1;

    const uint32_t low = key_low(root->key), high = key_high(root->key);
    Move hash_move = NULL_MOVE;
    int hash_score = 0;
    if (TTEntry entry; tt_probe(game->tt, low, high, &entry)) {
        hash_move = entry.move;
        hash_score = entry.score;
        say(game, "Found TT entry, score %d\n", int(entry.score));
    }

    int legal = 0;
    const Side root_side_byte = game->side;
    const bool early_game = game->ply <= 9;  // the root's ply: while a move is made, game->ply is its child's
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        make_move(game, m);
        const int e = evaluate(game, root_side_byte, -MATE, MATE);
        if (!mover_king_safe(game) || !root_move_allowed(m)) {
            root_score[i] = root_qscore[i] = root_nodes[i] = ILLEGAL;
        } else {
            ++legal;
            root_qscore[i] = -alpha_beta(game, 0, 0, -MATE, MATE);
            if (m == hash_move) {
                root_score[i] = hash_score + 16000;
                root_qscore[i] = hash_score;
            } else if (move_promotion(m)) {
                root_score[i] = e + piece_value[move_promotion(m)] + 1050;
            } else if (move_is_capture(m)) {
                root_score[i] = e + static_exchange(root, m) + 950;
            } else if (move_is_castle(m)) {
                root_score[i] = e + 500;
            } else {
                const uint32_t noise = role.helper ? next_random(&random_state) : early_game ? random_next() : 0;
                root_score[i] = e + (early_game ? int(noise & 127) : 0);
            }
        }
        unmake_move(game);
    }
    if (legal == 0) return 0;

    search_setup(game);
    for (int i = 0; i < list.count; ++i) root_order[i] = i;
    sort_by_score(root_order, list.count, root_score);
    if (hash_move && list.moves[root_order[0]] == hash_move) root_score[root_order[0]] -= 16000;

    char text[MOVE_TEXT_SIZE];
    int64_t now = now_us();
    int64_t statistics_us = now - search_start;
    say(game, "[%2d] %+7.2f % 7.2f %8d   (EBR = %5.2f)    %2d /%2d", 1, root_qscore[root_order[0]] / 100.0,
        seconds_since(search_start, now), int(reported_moves()), 0.0, 0, 0);
    say(game, "   %d. ", (parity + game->ply) / 2 + 1);
    if (game->side == SIDE_BLACK) say(game, "... ");
    say(game, " %-6s", move_to_san(list.moves[root_order[0]], &list, text));
    say(game, "\n");

    if (legal == 1) {
        if (role.helper) return 0;
        helpers.stop();
        make_move(game, list.moves[root_order[0]]);
        return 1;
    }

    int best_index = root_order[0];
    int best_score = root_score[best_index];
    const int wanted = role.helper ? 1 : std::min(lines_wanted(), legal);
    if (max_depth > 1) {
        int mate_plies = 0;
        int64_t previous_start = search_start, iteration_start = now_us();
        for (int d = role.first_depth;; ++d) {
            const int n = d + 1;
            const int best_at_iteration_start = best_index;
            const int score_at_iteration_start = best_score;
            if (wanted > 1) std::fill(line_table.exact, line_table.exact + list.count, false);
            for (int i = 0; i < legal; ++i) {
                const int idx = root_order[i];
                const Move m = list.moves[idx];
                int alpha, beta;
                // With several lines wanted, a move must beat the last of the best lines so far: a null window
                // at that score says whether it does, and an open window above it then gives its exact score.
                const int threshold = wanted > 1 ? line_threshold(line_table, list.count, wanted) : 0;
                if (wanted > 1) {
                    alpha = threshold;
                    beta = threshold == -MATE ? MATE : threshold + 1;
                } else if (idx == best_index && best_score <= 15000) {
                    alpha = best_score - 50;
                    beta = best_score + 50;
                } else {
                    alpha = best_score;
                    beta = best_score + 1;
                }
                make_move(game, m);
                const uint32_t before = move_count;
                int s = -alpha_beta(game, 0, ONE_PLY * d, -beta, -alpha);
                if (wanted > 1 && s > alpha && beta < MATE) {
                    beta = MATE;
                    s = -alpha_beta(game, 0, ONE_PLY * d, -beta, -alpha);
                }
                // A child answered from the table counts no node, so the poll in alpha_beta never comes round
                // while such a window is searched again: the root asks it after a pass that counted none.
                bool empty_pass = false;
                const auto research = [&](int a, int b) {
                    const uint32_t nodes_before = node_count;
                    const int score = -alpha_beta(game, 0, ONE_PLY * d, -b, -a);
                    empty_pass = node_count == nodes_before;
                    return score;
                };
                const auto stopped = [&] {
                    if (!abort_flag && empty_pass && game->poll && game->poll(game)) abort_flag = 1;
                    return abort_flag != 0;
                };
                if (i == 0) s = research_fail_low(s, alpha, beta, research, stopped);
                s = research_fail_high(s, alpha, beta, d, research, stopped);
                unmake_move(game);
                if (abort_flag) break;

                if (i == 0) take_root_pv(game, m);
                if (wanted > 1 && s > alpha) keep_line(game, idx, m, s);
                root_score[idx] = s;
                root_nodes[idx] = int(move_count - before);

                const bool was_best = idx == best_index;
                const int old = best_score;
                // The best move falling, any move rising clearly, another move passing the best.
                const char* mark = nullptr;
                if (d != 1) {
                    if (was_best && s < old - 50)
                        mark = "---";
                    else if (s > old + 50)
                        mark = "!!!";
                    else if (!was_best && old < s)
                        mark = "   ";
                }
                if (was_best) {
                    tt_store(game->tt, low, high, d, s, TT_EXACT, m);
                    best_score = s;
                } else if (s > best_score) {
                    best_index = idx;
                    take_root_pv(game, m);
                    tt_store(game->tt, low, high, d, s, TT_EXACT, m);
                    best_score = s;
                }
                if (mark && !role.helper) {
                    say(game, "<%2d>   %s   % 7.2f %8d %+7.2f ->%+7.2f  %2d /%2d", n, mark,
                        seconds_since(search_start, now_us()), int(reported_moves()), old / 100.0, s / 100.0,
                        pv_main(game), game->pv_qdepth[0]);
                    print_root_pv(game);
                }
            }

            if (abort_flag) {
                // The last completed iteration decides.
                best_index = best_at_iteration_start;
                best_score = score_at_iteration_start;
                break;
            }

            root_nodes[best_index] = INT_MAX;
            sort_by_score(root_order, list.count, root_nodes);

            TTEntry found;
            if (best_score != 0 && !tt_probe(game->tt, low, high, &found) && !move_is_capture(game->pv[0][0]))
                tt_store(game->tt, low, high, game->pv_length[0], best_score, TT_EXACT, game->pv[0][0]);

            now = now_us();
            statistics_us = now - search_start;
            if (!role.helper) {
                const double ebr = ratio(double(now - iteration_start), double(iteration_start - previous_start));
                say(game, "[%2d] %+7.2f % 7.2f %8d   (EBR = %5.2f)    %2d /%2d", n, best_score / 100.0,
                    seconds_since(search_start, now), int(reported_moves()), ebr, pv_main(game), game->pv_qdepth[0]);
                print_root_pv(game);
                if (wanted > 1) collect_lines(game, list, best_index, best_score);
                report_iteration(game, d, best_score, wanted > 1);
            }

            if (std::abs(best_score) > 14999) {
                const int distance = MATE - std::abs(best_score);
                if (mate_plies == 0 || distance < mate_plies) mate_plies = distance;
                if (!role.helper) say(game, "Mate in %d (%d ply)\n", distance / 2 + 1, distance);
                if (mate_plies <= d || mate_plies == game->pv_length[0]) break;
            }
            if (elapsed_ms(game) > game->time_limit / 2) break;
            if (d + 1 >= max_depth) break;
            previous_start = iteration_start;
            iteration_start = now_us();
        }
    }

    if (role.helper) return 0;
    helpers.stop();
    const Move best = list.moves[best_index];
    say(game, " --> %s %.2f\n", move_to_san(best, &list, text), best_score / 100.0);
    say(game, "     ");
    print_table_line(game, best);
    say(game, "\n");
    print_statistics(game, statistics_us);

    make_move(game, best);
    if (is_threefold(game)) say(game, "Draw (position will repeat for the third time after %s)\n", text);
    return 1;
}

}  // namespace

int root_search(Game* game, int max_depth) { return search_root(game, max_depth, RootRole{false, 1, 0}); }

void helper_search(Game* game, int first_depth, int max_depth, uint32_t seed) {
    search_root(game, max_depth, RootRole{true, first_depth, seed});
}
