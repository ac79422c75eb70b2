#include "game/game.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/tables.h"
#include "game/alloc.h"
#include "search/tt.h"

namespace {

constexpr int PAWN_HASH_ENTRIES = 32768;
constexpr int PST_CACHE_ENTRIES = 65536;
constexpr uint8_t FIFTY_RULE_PLIES = 100;

// What a Game owns besides its names: made as a whole or not at all.
struct LineAndTables {
    uint8_t* fifty_counter;
    Move* move_history;
    Board* board_stack;
    TranspositionTable* tt;
    PawnHashTable* pawn_hash;
    PstCache* pst_caches[4];
};

// A fresh table replaces a kept one only where the kept one is missing or of another size.
bool tt_fits(const TranspositionTable* tt, uint32_t tt_size) { return tt && tt->size == std::bit_floor(tt_size); }

// The parts of `kept` that can serve again, and newly made ones for the rest. Nothing is cleared here, so that a
// failure (some part missing) leaves the kept parts as they were.
LineAndTables make_line_and_tables(const LineAndTables& kept, uint32_t tt_size) {
    LineAndTables m = kept;
    if (!m.fifty_counter) m.fifty_counter = static_cast<uint8_t*>(game_calloc(GAME_CAPACITY, sizeof(uint8_t)));
    if (!m.move_history) m.move_history = static_cast<Move*>(game_calloc(GAME_CAPACITY, sizeof(Move)));
    if (!m.board_stack) m.board_stack = static_cast<Board*>(game_calloc(GAME_CAPACITY, sizeof(Board)));
    if (!tt_fits(m.tt, tt_size)) m.tt = tt_create(tt_size);
    if (!m.pawn_hash) m.pawn_hash = pawn_table_create(PAWN_HASH_ENTRIES);
    for (PstCache*& cache : m.pst_caches)
        if (!cache) cache = pst_cache_create(PST_CACHE_ENTRIES);
    return m;
}

bool complete(const LineAndTables& m) {
    bool all = m.fifty_counter && m.move_history && m.board_stack && m.tt && m.pawn_hash;
    for (const PstCache* cache : m.pst_caches) all = all && cache;
    return all;
}

// Frees what `m` holds and `kept` does not.
void free_unless_kept(const LineAndTables& m, const LineAndTables& kept) {
    if (m.fifty_counter != kept.fifty_counter) std::free(m.fifty_counter);
    if (m.move_history != kept.move_history) std::free(m.move_history);
    if (m.board_stack != kept.board_stack) std::free(m.board_stack);
    if (m.tt != kept.tt) tt_free(m.tt);
    if (m.pawn_hash != kept.pawn_hash) pawn_table_free(m.pawn_hash);
    for (int i = 0; i < 4; ++i)
        if (m.pst_caches[i] != kept.pst_caches[i]) pst_cache_free(m.pst_caches[i]);
}

void free_line_and_tables(const LineAndTables& m) { free_unless_kept(m, LineAndTables{}); }

// Everything a new game reads as zero: the line arrays are small and written outright, the tables are emptied
// by their stamps without being touched.
void clear_line_and_tables(const LineAndTables& m) {
    std::memset(m.fifty_counter, 0, GAME_CAPACITY * sizeof(uint8_t));
    std::memset(m.move_history, 0, GAME_CAPACITY * sizeof(Move));
    std::memset(static_cast<void*>(m.board_stack), 0, GAME_CAPACITY * sizeof(Board));
    tt_clear(m.tt);
    pawn_table_clear(m.pawn_hash);
    for (PstCache* cache : m.pst_caches) pst_cache_clear(cache);
}

// The line and tables of the last Game freed, for the next Game made: a program that replaces its Game (a
// load, the benchmark's positions) then neither unmaps 55 MB of tables nor has fresh pages faulted in again one
// by one during the next search. One set at most, and the engine is single-threaded.
LineAndTables spare{};

LineAndTables take_spare() {
    const LineAndTables m = spare;
    spare = LineAndTables{};
    return m;
}

LineAndTables held_by(const Game* game) {
    LineAndTables m{game->fifty_counter, game->move_history, game->board_stack, game->tt, game->pawn_hash, {}};
    for (int i = 0; i < 4; ++i) m.pst_caches[i] = game->pst_caches[i];
    return m;
}

void hand_over(Game* game, const LineAndTables& m) {
    game->fifty_counter = m.fifty_counter;
    game->move_history = m.move_history;
    game->board_stack = m.board_stack;
    game->tt = m.tt;
    game->pawn_hash = m.pawn_hash;
    for (int i = 0; i < 4; ++i) game->pst_caches[i] = m.pst_caches[i];
}

void count_line_positions(Game* game) {
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    for (int i = 0; i <= game->ply; ++i) game->repetition_count[game->board_stack[i].key & 0xFFFF] += 1;
}

// After a move: is the king of the side that made it attacked?
bool mover_king_attacked(const Game* game) { return king_attacked(game->board, side_colour(game) ^ 1); }

}  // namespace

Game* game_alloc() { return static_cast<Game*>(game_calloc(1, sizeof(Game))); }

bool game_new_game(Game* game) {
    if (game->tt_size == 0) game->tt_size = DEFAULT_TT_SLOTS;
    // A Game that holds a line and tables keeps them for the new game (a transposition table of another size
    // is replaced); an empty one takes the spare set when there is one. Whatever is missing is made while the
    // old parts still stand, so a Game that cannot have all of them keeps the game it held (or stays empty)
    // rather than going on half-built.
    const bool empty = !game->board_stack;
    const LineAndTables kept = empty ? take_spare() : held_by(game);
    const LineAndTables fresh = make_line_and_tables(kept, game->tt_size);
    if (!complete(fresh)) {
        free_unless_kept(fresh, kept);
        if (empty) spare = kept;
        return false;
    }
    free_unless_kept(kept, fresh);  // only a transposition table of the wrong size
    clear_line_and_tables(fresh);
    hand_over(game, fresh);
    game->capacity = GAME_CAPACITY;
    game->board = game->board_stack;

    board_clear(game->board);
    board_set_initial(game->board);

    game->output = default_output;
    game->side = SIDE_WHITE;
    game->ply = game->length = 0;
    game->first_move_number = 1;
    std::free(game->white_name);
    std::free(game->black_name);
    game->white_name = game->black_name = nullptr;

    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    game->repetition_count[game->board->key & 0xFFFF] = 1;
    return true;
}

Game* game_create() {
    Game* game = game_alloc();
    if (game && game_new_game(game)) return game;
    game_free(game);
    return nullptr;
}

void game_free(Game* game) {
    if (!game) return;
    std::free(game->white_name);
    std::free(game->black_name);
    const LineAndTables held = held_by(game);
    if (complete(held) && !spare.board_stack) {
        spare = held;
    } else {
        free_line_and_tables(held);
    }
    std::free(game);
}

void game_drop_spare_tables() { free_line_and_tables(take_spare()); }

Game* game_alloc_line() {
    Game* game = game_alloc();
    if (!game) return nullptr;
    game->fifty_counter = static_cast<uint8_t*>(game_calloc(GAME_CAPACITY, sizeof(uint8_t)));
    game->move_history = static_cast<Move*>(game_calloc(GAME_CAPACITY, sizeof(Move)));
    game->board_stack = static_cast<Board*>(game_calloc(GAME_CAPACITY, sizeof(Board)));
    if (!game->fifty_counter || !game->move_history || !game->board_stack) {
        game_free(game);
        return nullptr;
    }
    game->capacity = GAME_CAPACITY;
    game_reset_line(game);
    return game;
}

void game_reset_line(Game* game) {
    game->ply = game->length = 0;
    game->board = game->board_stack;
    board_clear(game->board);
    board_set_initial(game->board);
    game->side = SIDE_WHITE;
    game->first_move_number = 1;
    game->fifty_counter[0] = 0;
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    game->repetition_count[game->board->key & 0xFFFF] = 1;
}

void game_copy_line(Game* to, const Game* from, int first) {
    const int plies = from->ply - first;
    const int first_move_number = game_move_number(*from, first);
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
    to->first_move_number = first_move_number;
    count_line_positions(to);
}

void game_keep_only_current(Game* game) {
    game_copy_line(game, game, game->ply);
    game->fifty_counter[0] = 0;
}

int game_move_number(const Game& game, int ply) {
    const int first = game.first_move_number > 0 ? game.first_move_number : 1;
    const int first_black = (game.side >> 7) ^ (game.ply & 1);
    return first + (ply + first_black) / 2;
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
