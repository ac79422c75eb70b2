#ifndef VELA_GAME_GAME_H
#define VELA_GAME_GAME_H

// The Game: the one context record the engine works on. It holds the line of play as a stack of Boards with
// the moves between them, per-ply counters for the draw rules, the tables the search and the evaluation keep
// between calls, and the callbacks through which the engine prints and asks whether to stop.
//
// Invariants: board == board_stack + ply; side flips with every change of ply; for every i below length,
// playing move_history[i] on Board i gives Board i + 1; repetition_count[k] counts the Boards 0..ply (and
// those on the search path) whose key has low 16 bits k.

#include <cstdint>

#include "board/board.h"
#include "board/notation.h"
#include "core/output.h"

struct MoveList;
struct TranspositionTable;
struct PawnHashTable;
struct PstCache;
struct GameNotes;

constexpr int GAME_CAPACITY = 1000;
// The search works on the Boards above the current one: height 59 plus 20 quiescence plies.
constexpr int SEARCH_HEIGHTS = 80;
constexpr int PV_LEVELS = 81;
// The highest ply a game may reach, so that a search from it stays inside the board stack.
constexpr int GAME_PLY_LIMIT = GAME_CAPACITY - 1 - SEARCH_HEIGHTS;

constexpr uint32_t DEFAULT_TT_SLOTS = 1u << 20;
// The evaluation caches' entries (powers of two): the pawn hash (2.75 MB), and each of the four piece-square
// caches (9 MB each).
constexpr uint32_t DEFAULT_PAWN_HASH_ENTRIES = 32768;
constexpr uint32_t DEFAULT_PST_CACHE_ENTRIES = 65536;

// Piece-square cache order in pst_caches.
enum PstCacheIndex { PST_ROOK = 0, PST_KNIGHT = 1, PST_BISHOP = 2, PST_KING = 3 };

struct GameTag {
    char* name;
    char* value;
};

struct Game;
using PollFn = bool (*)(Game* game);

struct Game {
    Board* board;
    Side side;
    int32_t ply;
    int32_t length;
    int32_t capacity;
    Board* board_stack;
    Move* move_history;
    uint8_t* fifty_counter;

    // Per search height.
    uint8_t legal_count[SEARCH_HEIGHTS];
    Move killer1[SEARCH_HEIGHTS];
    Move killer2[SEARCH_HEIGHTS];
    Move killer3[SEARCH_HEIGHTS];
    Move mate_killer[SEARCH_HEIGHTS];
    Move threat_move[SEARCH_HEIGHTS];

    // Principal variation by level (height + 1; level 0 is the root).
    Move pv[PV_LEVELS][PV_LEVELS];
    int32_t pv_length[PV_LEVELS];
    int32_t pv_qdepth[PV_LEVELS];
    int32_t pv_from_tt[PV_LEVELS];
    Move best_move[SEARCH_HEIGHTS];

    // Move-ordering statistics.
    Move countermove[4096 * 2];
    Move followup[4096 * 2];
    int32_t history[2 * 6 * 64];

    TranspositionTable* tt;
    uint32_t tt_size;  // slots; 0 means DEFAULT_TT_SLOTS
    PawnHashTable* pawn_hash;
    PstCache* pst_caches[4];
    // Entries of the evaluation caches; 0 means the default (a helper search's Game asks for fewer).
    uint32_t pawn_hash_size;
    uint32_t pst_cache_size;

    uint8_t repetition_count[65536];
    int8_t search_pst[12][64];

    int32_t time_limit;  // milliseconds per move
    // No iteration starts once soft_time_limit milliseconds after soft_time_from are spent (both counted from
    // the search's start); a soft_time_limit of 0: none, no iteration past half of time_limit.
    int32_t soft_time_limit;
    int32_t soft_time_from;
    int64_t search_start_us;
    Colour root_side;
    int32_t root_ply;
    const Board* root_board;

    char* white_name;
    char* black_name;

    // The tags of a loaded game in their order (name and value owned), and the line they were loaded with: the
    // Result tag speaks for that line only (tagged_length is -1 when no line was loaded with tags).
    GameTag* tags;
    int32_t tag_count;
    int32_t tagged_length;
    uint64_t tagged_line_hash;

    OutputFn output;
    PollFn poll;

    // The full-move number of Board 0 as a position text gave it; 1 for a new game. The Game counts plies,
    // so every later number is derived from this one (game_move_number).
    int32_t first_move_number;

    // Comments, NAGs and variations beside the main line (game/move_tree.h), owned; none until a game has any.
    GameNotes* notes;
};

// ---- The engine's tables ----
// A Game holds the search's and the evaluation's tables, and those layers make them: engine start-up
// (search/engine.h) installs the functions. Until then Games are made without tables, as game_alloc_line's.
struct GameTables {
    TranspositionTable* tt;
    PawnHashTable* pawn_hash;
    PstCache* pst_caches[4];
};
// The sizes a Game asks of its tables: transposition-table slots, pawn-hash entries and entries of each
// piece-square cache.
struct GameTableSizes {
    uint32_t tt_slots;
    uint32_t pawn_entries;
    uint32_t pst_entries;
};
struct GameTableFunctions {
    // The tables of `kept` that serve again (all but those of another size than asked) and new ones for the
    // rest, none where one cannot be made; nothing is emptied or freed.
    GameTables (*make)(const GameTables& kept, const GameTableSizes& sizes);
    // Whether the caches have the default sizes (only such a set is kept as the spare of the next Game).
    bool (*default_sized)(const GameTables& tables);
    // Frees the tables of `tables` that `kept` does not hold.
    void (*free_unless_kept)(const GameTables& tables, const GameTables& kept);
    // Empties every table, as new ones would answer.
    void (*clear)(const GameTables& tables);
};
void game_set_table_functions(const GameTableFunctions& functions);

// ---- Life cycle ----
// A record with every field zero or none; none when it cannot be allocated.
Game* game_alloc();
// Starts a new game from the initial position with empty per-ply arrays and tables (tt_size slots, 0 meaning
// DEFAULT_TT_SLOTS; the caches as pawn_hash_size and pst_cache_size say). A Game keeps the arrays and tables it
// has, emptied; a table of another size is replaced, and a new Game takes the set the last freed Game left, if
// any. Whatever must be made is made before anything old is freed or emptied: false when any of it cannot be
// allocated, and then the Game is exactly as it was (still empty when it was new).
bool game_new_game(Game* game);
// game_alloc and game_new_game: a Game at the initial position, or none.
Game* game_create();
// Frees the Game and everything it owns; none is ignored. Its arrays and tables are kept as the spare set for
// the next new Game while there is none.
void game_free(Game* game);
// Frees the spare set, if any.
void game_drop_spare_tables();

// ---- Lines without the engine's tables ----
// A Game that holds only a line of play (Boards, moves, counters), at the initial position: no table, no
// cache, so it can be set up and thrown away cheaply; none when it cannot be allocated. game_free frees it; it
// cannot be searched.
Game* game_alloc_line();
// Back to the initial position with an empty line and a half-move clock of 0; the tables stay.
void game_reset_line(Game* game);
// `to` takes the line of `from` from its ply `first` to its current position: Boards, moves, counters and side
// to move, with ply `first` as ply 0; the repetition counts are made afresh from the kept Boards. The tables
// and callbacks of `to` stay. `from` may be `to`. Half-move counts above 100 are kept as 100: the draw rule
// reads them no further, and a line trimmed this way can grow again without the byte overflowing.
void game_copy_line(Game* to, const Game* from, int first);
// The notes (game/move_tree.h) follow the line: a new game, a reset line and a copy from another Game have none,
// a line copied onto itself from ply 0 keeps those of the moves it keeps, and one cut below keeps none.
// The current position alone, as the start of a line with a half-move clock of 0.
void game_keep_only_current(Game* game);

// ---- Copy-make on the stack of Boards ----
// Applies a generated move for the side to move on the Board above the current one (board/makemove.h) and
// steps up to it; returns 1 when the side now to move is in check. The mover's king is not tested here.
int make_move(Game* game, Move move);
// Steps back to the untouched Board below.
void unmake_move(Game* game);

// The generated move of the current position that the text names by the rule, or 0 (board_parse_move,
// board/notation.h); 0 for no Game.
Move parse_move(const Game* game, const char* text, MoveTextRule rule = MoveTextRule::TYPED);

// ---- Game moves ----
// Plays the move when it leaves the mover's king safe and the line has room (ply below GAME_PLY_LIMIT);
// a refused move leaves no trace. A move other than the line's next one, on a Game with notes, keeps the old
// continuation as the first variation of the new move (the caller cuts the line there, as before).
bool game_play_move(Game* game, Move move);
void game_take_back(Game* game);    // caller ensures ply > 0 (asserted in Debug builds)
void game_replay_move(Game* game);  // caller ensures ply < length (asserted in Debug builds)

// ---- Tags ----
// Adds the tag at the end, or gives an existing tag of that name the new value in its place. White and Black
// also set white_name and black_name. False when out of memory.
bool game_set_tag(Game* game, const char* name, const char* value);
// The value of the named tag, or none.
const char* game_tag(const Game* game, const char* name);
// Drops every tag and both names.
void game_clear_tags(Game* game);
// Marks the line from the first Board to `length` as the one the tags describe; game_line_is_tagged tells
// whether it still is.
void game_mark_tagged_line(Game* game);
bool game_line_is_tagged(const Game* game);

// ---- Legal moves ----
// The legal moves of the current position, in generator order, by the exact test that perft counts with; the
// Game is not touched. Returns their number.
int game_legal_moves(const Game* game, MoveList* out);
bool game_no_legal_moves(const Game* game);

// ---- Looking one move ahead ----
// Making a move overwrites the Board, move and half-move count above the current ply, which may belong to
// moves that can still be replayed. game_try_move makes the move and keeps what it overwrote; game_untry_move
// takes the move back and puts all of it back, so the Game ends exactly as it was.
struct TriedMove {
    Board next_board;
    Move next_move;
    uint8_t next_fifty;
};
TriedMove game_try_move(Game* game, Move move);
void game_untry_move(Game* game, const TriedMove& tried);

inline Colour side_colour(const Game* game) { return colour_of(game->side); }

// The full-move number of the position at `ply` of the line: first_move_number at ply 0, one more after each
// move of Black. The side to move at ply 0 follows from the current side and ply. A Game whose
// first_move_number was never set (0) counts from 1.
int game_move_number(const Game& game, int ply);

#endif
