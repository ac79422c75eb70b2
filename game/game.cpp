#include "game/game.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/tables.h"
#include "search/tt.h"

namespace {

constexpr int PAWN_HASH_ENTRIES = 32768;
constexpr int PST_CACHE_ENTRIES = 65536;
constexpr uint8_t FIFTY_RULE_PLIES = 100;

void free_line_and_tables(Game* game) {
    std::free(game->fifty_counter);
    std::free(game->move_history);
    std::free(game->board_stack);
    tt_free(game->tt);
    pawn_table_free(game->pawn_hash);
    for (PstCache*& cache : game->pst_caches) {
        pst_cache_free(cache);
        cache = nullptr;
    }
    game->fifty_counter = nullptr;
    game->move_history = nullptr;
    game->board_stack = nullptr;
    game->tt = nullptr;
    game->pawn_hash = nullptr;
}

void allocate_line(Game* game) {
    game->capacity = GAME_CAPACITY;
    game->fifty_counter = static_cast<uint8_t*>(std::calloc(GAME_CAPACITY, sizeof(uint8_t)));
    game->move_history = static_cast<Move*>(std::calloc(GAME_CAPACITY, sizeof(Move)));
    game->board_stack = static_cast<Board*>(std::calloc(GAME_CAPACITY, sizeof(Board)));
    game->board = game->board_stack;
}

void count_line_positions(Game* game) {
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    for (int i = 0; i <= game->ply; ++i) game->repetition_count[game->board_stack[i].key & 0xFFFF] += 1;
}

// After a move: is the king of the side that made it attacked?
bool mover_king_attacked(const Game* game) { return king_attacked(game->board, side_colour(game) ^ 1); }

}  // namespace

Game* game_alloc() { return static_cast<Game*>(std::calloc(1, sizeof(Game))); }

void game_new_game(Game* game) {
    if (game->tt_size == 0) game->tt_size = DEFAULT_TT_SLOTS;
    free_line_and_tables(game);
    allocate_line(game);
    game->tt = tt_create(game->tt_size);
    game->pawn_hash = pawn_table_create(PAWN_HASH_ENTRIES);
    for (PstCache*& cache : game->pst_caches) cache = pst_cache_create(PST_CACHE_ENTRIES);

    board_clear(game->board);
    board_set_initial(game->board);

    game->output = default_output;
    game->side = SIDE_WHITE;
    game->ply = game->length = 0;
    std::free(game->white_name);
    std::free(game->black_name);
    game->white_name = game->black_name = nullptr;

    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    game->repetition_count[game->board->key & 0xFFFF] = 1;
}

void game_free(Game* game) {
    if (!game) return;
    std::free(game->white_name);
    std::free(game->black_name);
    free_line_and_tables(game);
    std::free(game);
}

Game* game_alloc_line() {
    Game* game = game_alloc();
    allocate_line(game);
    game_reset_line(game);
    return game;
}

void game_reset_line(Game* game) {
    game->ply = game->length = 0;
    game->board = game->board_stack;
    board_clear(game->board);
    board_set_initial(game->board);
    game->side = SIDE_WHITE;
    game->fifty_counter[0] = 0;
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    game->repetition_count[game->board->key & 0xFFFF] = 1;
}

void game_copy_line(Game* to, const Game* from, int first) {
    const int plies = from->ply - first;
    // memmove: the line may be copied onto itself, to a lower ply.
    std::memmove(to->board_stack, from->board_stack + first, sizeof(Board) * size_t(plies + 1));
    std::memmove(to->move_history, from->move_history + first, sizeof(Move) * size_t(plies));
    for (int i = 0; i <= plies; ++i) {
        const uint8_t count = from->fifty_counter[first + i];
        to->fifty_counter[i] = count < FIFTY_RULE_PLIES ? count : FIFTY_RULE_PLIES;
    }
    to->ply = to->length = plies;
    to->board = to->board_stack + plies;
    to->side = from->side;
    count_line_positions(to);
}

void game_keep_only_current(Game* game) {
    game_copy_line(game, game, game->ply);
    game->fifty_counter[0] = 0;
}

bool game_play_move(Game* game, Move move) {
    if (game->ply >= GAME_PLY_LIMIT || move == NULL_MOVE) return false;
    const int p = game->ply;
    const Board saved_next = game->board_stack[p + 1];
    const Move saved_move = game->move_history[p];
    const uint8_t saved_fifty = game->fifty_counter[p + 1];
    make_move(game, move);
    if (!mover_king_attacked(game)) return true;
    unmake_move(game);
    game->board_stack[p + 1] = saved_next;
    game->move_history[p] = saved_move;
    game->fifty_counter[p + 1] = saved_fifty;
    return false;
}

void game_take_back(Game* game) { unmake_move(game); }

void game_replay_move(Game* game) {
    game->ply += 1;
    game->side ^= 128;
    game->board += 1;
    game->repetition_count[game->board->key & 0xFFFF] += 1;
}

bool game_no_legal_moves(Game* game) {
    MoveList list;
    generate_moves(&list, game->board, game->side);
    if (list.count == 0) return true;
    const int p = game->ply;
    const Board saved_next = game->board_stack[p + 1];
    const Move saved_move = game->move_history[p];
    const uint8_t saved_fifty = game->fifty_counter[p + 1];
    bool none = true;
    for (int i = 0; i < list.count && none; ++i) {
        make_move(game, list.moves[i]);
        none = mover_king_attacked(game);
        unmake_move(game);
    }
    game->board_stack[p + 1] = saved_next;
    game->move_history[p] = saved_move;
    game->fifty_counter[p + 1] = saved_fifty;
    return none;
}
