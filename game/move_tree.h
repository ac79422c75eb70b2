#ifndef VELA_GAME_MOVE_TREE_H
#define VELA_GAME_MOVE_TREE_H

// What stands beside the main line of a Game: comments, NAGs and variations, nested to any depth. The main line
// itself stays in the Game's arrays (board_stack, move_history, length), which the engine, take-back and replay
// use; the notes only mirror its moves, so that they can tell when the line changed under them.
//
// Invariants: main.moves[i].move == move_history[i] for every node the notes hold (main.moves is no longer than
// the line and may be shorter: plies past its end carry nothing); every move of a variation is legal in the
// position where it stands, a variation of node i starting from the Board before move i. game_fit_notes
// restores the first invariant after the line was changed by other means (a cut, a new position) by dropping
// the notes that no longer belong to it.

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

struct Game;

// A comment (nag 0) or a NAG ($1..$255; the glyphs !, ?, !!, ??, !?, ?! are $1..$6).
struct MoveNote {
    std::string text;
    uint8_t nag = 0;
};

struct MoveLine;

struct MoveNode {
    Move move = NULL_MOVE;
    // notes[0, before) stand before the move (at the start of a variation), the rest after it, in text order.
    uint16_t before = 0;
    std::vector<MoveNote> notes;
    std::vector<MoveLine> variations;  // alternatives to this move, from the same position
};

struct MoveLine {
    std::vector<MoveNode> moves;
    std::string stop;  // why a variation read from a file ends before its text did; empty otherwise
};

struct GameNotes {
    // The first Board the notes were made for: other Boards mean another game.
    uint64_t start_key = 0;
    int32_t start_number = 0;
    uint8_t start_side = 0;
    std::vector<MoveNote> start;  // before the first move of the game
    MoveLine main;
};

// A node of the tree by the steps that reach it: {i} is the main line's move at ply i; {i, v, j} is move j of
// variation v of that move; {i, v, j, w, k} is move k of variation w of that one, and so on (all from 0).
using TreePath = std::vector<int>;

// ---- The notes of a Game ----
// The Game's notes, made empty for its current first Board when it has none; none when out of memory.
GameNotes* game_notes_for_writing(Game* game);
// The notes that still belong to the Game's line (see the invariants), or none when there are none.
const GameNotes* game_fit_notes(Game* game);
// Drops every note and variation; the record stays for the next game.
void game_clear_notes(Game* game);
// Deep copy of `from`'s notes to `to` (none: `to` has none); false when out of memory.
bool game_copy_notes(Game* to, const Game* from);
// The main line is cut at ply `ply` (its moves from there on are gone): their notes go too.
void game_trim_notes(Game* game, int ply);
// The main line's node at ply `ply`, made with the nodes before it when missing.
MoveNode* game_main_node(Game* game, int ply);

// ---- Editing ----
// Called when `move` was just played at ply `ply` over the main line's move `old` (a different one): the old
// continuation from `ply` on, with its notes, becomes the first variation of the new move.
void game_notes_keep_cut(Game* game, int ply, Move old);
// The node at `path`, or none.
MoveNode* tree_node(GameNotes* notes, const TreePath& path);
// Plays `move` after the variation node at `path` (one with at least three steps): it becomes the next move of
// that variation when the variation ends there, is passed to when it is the next move already, and starts a
// new variation of the next move otherwise. The path of the node reached, or empty when the move cannot be
// played there (illegal, or past the room of a line). The Game's line is not changed.
TreePath tree_extend(Game* game, const TreePath& path, Move move);
// The variation that node `path` begins becomes the line it is a variation of (for a variation of the main
// line, the main line from that ply on: the Game's Boards and moves are replayed, its ply is left at the
// branch point), and that line's old continuation takes its place among the variations. `path` names the
// first node of a variation (its last step is 0). False when there is no such variation or the new main line
// cannot be played.
bool tree_promote(Game* game, const TreePath& path);
// Deletes the variation whose first node is `path` (its last step is 0). False when there is none.
bool tree_delete(Game* game, const TreePath& path);
// The comment after the move at `path`: the comments after it are replaced by this one (none when empty).
// Text is kept with its white space made single spaces. False when there is no such node.
bool tree_set_comment(Game* game, const TreePath& path, const std::string& text);
// The move's glyph: the NAG among $1..$6 after the move is replaced by `nag` (0 removes it); other NAGs stay.
bool tree_set_glyph(Game* game, const TreePath& path, int nag);

// ---- Text ----
// White space made single spaces, none at the ends: how comments are kept.
std::string note_text(const char* text, size_t size);
// $1..$6 for !, ?, !!, ??, !?, ?! and 0 for anything else.
int glyph_nag(const std::string& glyph);

#endif
