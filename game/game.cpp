#include "game/game.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "core/alloc.h"
#include "game/move_tree.h"

#ifdef VELA_CHECK_BOARDS
#include <cstdio>

#include "board/board_check.h"
#endif

namespace {

constexpr uint8_t FIFTY_RULE_PLIES = 100;

// The search's and the evaluation's layers make, empty and free their tables; engine start-up says how. Until
// then a Game is made without tables.
GameTableFunctions table_functions{};

// What a Game owns besides its names: made as a whole or not at all.
struct LineAndTables {
    uint8_t* fifty_counter;
    Move* move_history;
    Board* board_stack;
    GameTables tables;
};

GameTableSizes sizes_of(const Game* game) {
    return {game->tt_size, game->pawn_hash_size ? game->pawn_hash_size : DEFAULT_PAWN_HASH_ENTRIES,
            game->pst_cache_size ? game->pst_cache_size : DEFAULT_PST_CACHE_ENTRIES};
}

// The parts of `kept` that can serve again, and newly made ones for the rest. Nothing is cleared here, so that a
// failure (some part missing) leaves the kept parts as they were.
LineAndTables make_line_and_tables(const LineAndTables& kept, const GameTableSizes& sizes) {
    LineAndTables m = kept;
    if (!m.fifty_counter) m.fifty_counter = static_cast<uint8_t*>(game_calloc(GAME_CAPACITY, sizeof(uint8_t)));
    if (!m.move_history) m.move_history = static_cast<Move*>(game_calloc(GAME_CAPACITY, sizeof(Move)));
    if (!m.board_stack) m.board_stack = static_cast<Board*>(game_calloc(GAME_CAPACITY, sizeof(Board)));
    if (table_functions.make) m.tables = table_functions.make(kept.tables, sizes);
    return m;
}

bool complete(const LineAndTables& m) {
    bool all = m.fifty_counter && m.move_history && m.board_stack;
    if (table_functions.make) {
        all = all && m.tables.tt && m.tables.pawn_hash;
        for (const PstCache* cache : m.tables.pst_caches) all = all && cache;
    }
    return all;
}

// Frees what `m` holds and `kept` does not.
void free_unless_kept(const LineAndTables& m, const LineAndTables& kept) {
    if (m.fifty_counter != kept.fifty_counter) std::free(m.fifty_counter);
    if (m.move_history != kept.move_history) std::free(m.move_history);
    if (m.board_stack != kept.board_stack) std::free(m.board_stack);
    if (table_functions.free_unless_kept) table_functions.free_unless_kept(m.tables, kept.tables);
}

void free_line_and_tables(const LineAndTables& m) { free_unless_kept(m, LineAndTables{}); }

// Everything a new game reads as zero: the line arrays are small and written outright, the tables are emptied
// by their stamps without being touched.
void clear_line_and_tables(const LineAndTables& m) {
    std::memset(m.fifty_counter, 0, GAME_CAPACITY * sizeof(uint8_t));
    std::memset(m.move_history, 0, GAME_CAPACITY * sizeof(Move));
    std::memset(static_cast<void*>(m.board_stack), 0, GAME_CAPACITY * sizeof(Board));
    if (table_functions.clear) table_functions.clear(m.tables);
}

// The line and tables of the last Game freed, for the next Game made: a program that replaces its Game (a
// load, the benchmark's positions) then neither unmaps 55 MB of tables nor has fresh pages faulted in again one
// by one during the next search. One set at most. The lock costs nothing that matters (Games are made and freed
// rarely) and keeps the set whole should Games ever be made and freed on more than one thread.
LineAndTables spare{};
std::mutex spare_lock;

LineAndTables take_spare() {
    const std::lock_guard<std::mutex> hold(spare_lock);
    const LineAndTables m = spare;
    spare = LineAndTables{};
    return m;
}

// Keeps a whole set with caches of the default sizes as the spare when there is none; false (and nothing kept)
// otherwise. A helper search's small caches would only stand in the way of the next freed Game's.
bool give_spare(const LineAndTables& m) {
    const std::lock_guard<std::mutex> hold(spare_lock);
    if (!complete(m) || spare.board_stack) return false;
    if (table_functions.default_sized && !table_functions.default_sized(m.tables)) return false;
    spare = m;
    return true;
}

LineAndTables held_by(const Game* game) {
    LineAndTables m{game->fifty_counter, game->move_history, game->board_stack, {game->tt, game->pawn_hash, {}}};
    for (int i = 0; i < 4; ++i) m.tables.pst_caches[i] = game->pst_caches[i];
    return m;
}

void hand_over(Game* game, const LineAndTables& m) {
    game->fifty_counter = m.fifty_counter;
    game->move_history = m.move_history;
    game->board_stack = m.board_stack;
    game->tt = m.tables.tt;
    game->pawn_hash = m.tables.pawn_hash;
    for (int i = 0; i < 4; ++i) game->pst_caches[i] = m.tables.pst_caches[i];
}

void count_line_positions(Game* game) {
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    for (int i = 0; i <= game->ply; ++i) game->repetition_count[game->board_stack[i].key & 0xFFFF] += 1;
}

char* copy_text(const char* text) {
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// FNV-1a over the moves of the line and its length.
uint64_t line_hash(const Game* game) {
    uint64_t h = 14695981039346656037ull ^ uint64_t(game->length);
    for (int i = 0; i < game->length; ++i) h = (h ^ game->move_history[i]) * 1099511628211ull;
    return h;
}

#ifdef VELA_CHECK_BOARDS
// Debug builds recompute every Board from scratch after each make and unmake and stop at the first drift.
void check_board(const Game* game, const char* where) {
    if (const char* problem = board_check(game->board, game->side, game->board_stack)) {
        std::fprintf(stderr, "Board check failed after %s at ply %d: %s\n", where, game->ply, problem);
        std::abort();
    }
}
#else
inline void check_board(const Game*, const char*) {}
#endif

// After a move: is the king of the side that made it attacked?
bool mover_king_attacked(const Game* game) { return king_attacked(game->board, opponent(side_colour(game))); }

}  // namespace

void game_set_table_functions(const GameTableFunctions& functions) { table_functions = functions; }

Game* game_alloc() { return static_cast<Game*>(game_calloc(1, sizeof(Game))); }

bool game_new_game(Game* game) {
    if (game->tt_size == 0) game->tt_size = DEFAULT_TT_SLOTS;
    // A Game that holds a line and tables keeps them for the new game (a transposition table of another size
    // is replaced); an empty one takes the spare set when there is one. Whatever is missing is made while the
    // old parts still stand, so a Game that cannot have all of them keeps the game it held (or stays empty)
    // rather than going on half-built.
    const bool empty = !game->board_stack;
    const LineAndTables kept = empty ? take_spare() : held_by(game);
    const LineAndTables fresh = make_line_and_tables(kept, sizes_of(game));
    if (!complete(fresh)) {
        free_unless_kept(fresh, kept);
        if (empty && !give_spare(kept)) free_line_and_tables(kept);
        return false;
    }
    free_unless_kept(kept, fresh);  // only tables of the wrong size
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
    game_clear_tags(game);
    game_clear_notes(game);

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
    game_clear_tags(game);
    delete game->notes;
    const LineAndTables held = held_by(game);
    if (!give_spare(held)) free_line_and_tables(held);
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
    game_clear_notes(game);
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
    if (to == from && first == 0)
        game_trim_notes(to, plies);
    else
        game_clear_notes(to);
}

void game_keep_only_current(Game* game) {
    game_copy_line(game, game, game->ply);
    game->fifty_counter[0] = 0;
}

int game_move_number(const Game& game, int ply) {
    const int first = game.first_move_number > 0 ? game.first_move_number : 1;
    const int first_black = colour_of(game.side) ^ (game.ply & 1);
    return first + (ply + first_black) / 2;
}

bool game_play_move(Game* game, Move move) {
    if (game->ply >= GAME_PLY_LIMIT || move == NULL_MOVE) return false;
    const int ply = game->ply;
    const Move old = ply < game->length ? game->move_history[ply] : NULL_MOVE;
    const bool cuts = game->notes && old != NULL_MOVE && old != move;
    if (cuts) game_fit_notes(game);
    const TriedMove tried = game_try_move(game, move);
    if (!mover_king_attacked(game)) {
        if (cuts) game_notes_keep_cut(game, ply, old);
        return true;
    }
    game_untry_move(game, tried);
    return false;
}

int make_move(Game* game, Move move) {
    assert(game->board == game->board_stack + game->ply && game->ply + 1 < game->capacity);
    assert(move != NULL_MOVE && move_colour(move) == side_colour(game));
    const int in_check = board_make_move(game->board, game->board + 1, move);
    game->board += 1;
    game->move_history[game->ply] = move;
    game->ply += 1;
    game->fifty_counter[game->ply] =
        (move_is_capture(move) || move_kind(move) == PAWN) ? 0 : uint8_t(game->fifty_counter[game->ply - 1] + 1);
    game->side = opponent(game->side);
    game->repetition_count[game->board->key & 0xFFFF] += 1;
    check_board(game, "make");
    return in_check;
}

void unmake_move(Game* game) {
    assert(game->ply > 0 && game->board == game->board_stack + game->ply);
    game->repetition_count[game->board->key & 0xFFFF] -= 1;
    game->board -= 1;
    game->side = opponent(game->side);
    game->ply -= 1;
    check_board(game, "unmake");
}

Move parse_move(const Game* game, const char* text, MoveTextRule rule) {
    return game ? board_parse_move(game->board, game->side, text, rule) : NULL_MOVE;
}

void game_take_back(Game* game) {
    assert(game->ply > 0);
    unmake_move(game);
}

void game_replay_move(Game* game) {
    assert(game->ply < game->length && game->length < game->capacity);
    game->ply += 1;
    game->side = opponent(game->side);
    game->board += 1;
    game->repetition_count[game->board->key & 0xFFFF] += 1;
}

int game_legal_moves(const Game* game, MoveList* out) {
    const Board* b = game->board;
    generate_moves(out, b, game->side);
    const SquareSet pinned = pinned_movers(b, game->side);
    int kept = 0;
    for (int i = 0; i < out->count; ++i)
        if (move_is_legal(b, out->moves[i], game->side, pinned)) out->moves[kept++] = out->moves[i];
    out->count = kept;
    return kept;
}

bool game_no_legal_moves(const Game* game) {
    MoveList list;
    return game_legal_moves(game, &list) == 0;
}

TriedMove game_try_move(Game* game, Move move) {
    const int p = game->ply;
    const TriedMove tried{game->board_stack[p + 1], game->move_history[p], game->fifty_counter[p + 1]};
    make_move(game, move);
    return tried;
}

void game_untry_move(Game* game, const TriedMove& tried) {
    unmake_move(game);
    const int p = game->ply;
    game->board_stack[p + 1] = tried.next_board;
    game->move_history[p] = tried.next_move;
    game->fifty_counter[p + 1] = tried.next_fifty;
}

namespace {

// The tags and their index share one block: `capacity` GameTag slots, then 2 * capacity slots of an
// open-addressed table of tag positions by name (-1 empty), so that a game of many tags is read in linear time.
// The capacity is not stored: it is the least power of two, at least TAG_BLOCK_MIN, that holds tag_count, so
// the block doubles as tags are added, and a Game copied whole (as the engine control does) carries it all
// with its one pointer.
constexpr int32_t TAG_BLOCK_MIN = 8;
// Far beyond any game; keeps the block's size and the positions in range.
constexpr int32_t TAG_COUNT_LIMIT = 1 << 28;

int32_t tag_capacity(int32_t count) {
    return count == 0 ? 0 : std::max(TAG_BLOCK_MIN, int32_t(std::bit_ceil(uint32_t(count))));
}

int32_t* tag_slots(const Game* game, int32_t capacity) { return reinterpret_cast<int32_t*>(game->tags + capacity); }

uint32_t name_hash(const char* name) {
    uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
    return h;
}

// The slot of the name in the index: the one holding its tag, or the empty one where it would go.
int32_t* index_slot(const Game* game, int32_t capacity, const char* name) {
    int32_t* slots = tag_slots(game, capacity);
    const uint32_t mask = uint32_t(2 * capacity - 1);
    for (uint32_t h = name_hash(name) & mask;; h = (h + 1) & mask)  // never full: at most half the slots used
        if (slots[h] < 0 || std::strcmp(game->tags[slots[h]].name, name) == 0) return &slots[h];
}

int32_t find_tag(const Game* game, const char* name) {
    const int32_t capacity = tag_capacity(game->tag_count);
    return capacity == 0 ? -1 : *index_slot(game, capacity, name);
}

// A block with room for one tag more, the tags and their index moved into it; false when out of memory.
bool make_room_for_a_tag(Game* game) {
    const int32_t count = game->tag_count, capacity = tag_capacity(count + 1);
    if (count > 0 && capacity == tag_capacity(count)) return true;
    GameTag* block = static_cast<GameTag*>(std::malloc(size_t(capacity) * (sizeof(GameTag) + 2 * sizeof(int32_t))));
    if (!block) return false;
    if (count > 0) std::memcpy(static_cast<void*>(block), game->tags, sizeof(GameTag) * size_t(count));
    std::free(game->tags);
    game->tags = block;
    int32_t* slots = tag_slots(game, capacity);
    std::fill(slots, slots + 2 * capacity, -1);
    for (int32_t i = 0; i < count; ++i) *index_slot(game, capacity, block[i].name) = i;
    return true;
}

}  // namespace

bool game_set_tag(Game* game, const char* name, const char* value) {
    char* copy = copy_text(value);
    if (!copy) return false;
    const int32_t i = find_tag(game, name);
    if (i < 0) {
        char* name_copy = game->tag_count < TAG_COUNT_LIMIT ? copy_text(name) : nullptr;
        if (!name_copy || !make_room_for_a_tag(game)) {
            std::free(name_copy);
            std::free(copy);
            return false;
        }
        const int32_t n = game->tag_count++;
        game->tags[n] = {name_copy, copy};
        *index_slot(game, tag_capacity(game->tag_count), name_copy) = n;
    } else {
        std::free(game->tags[i].value);
        game->tags[i].value = copy;
    }
    char** slot = std::strcmp(name, "White") == 0   ? &game->white_name
                  : std::strcmp(name, "Black") == 0 ? &game->black_name
                                                    : nullptr;
    if (slot) {
        std::free(*slot);
        *slot = copy_text(value);
    }
    return true;
}

const char* game_tag(const Game* game, const char* name) {
    const int32_t i = find_tag(game, name);
    return i < 0 ? nullptr : game->tags[i].value;
}

void game_clear_tags(Game* game) {
    for (int i = 0; i < game->tag_count; ++i) {
        std::free(game->tags[i].name);
        std::free(game->tags[i].value);
    }
    std::free(game->tags);
    std::free(game->white_name);
    std::free(game->black_name);
    game->tags = nullptr;
    game->tag_count = 0;
    game->white_name = game->black_name = nullptr;
    game->tagged_length = -1;
}

void game_mark_tagged_line(Game* game) {
    game->tagged_length = game->length;
    game->tagged_line_hash = line_hash(game);
}

bool game_line_is_tagged(const Game* game) {
    return game->tagged_length >= 0 && game->tagged_length == game->length && game->tagged_line_hash == line_hash(game);
}
