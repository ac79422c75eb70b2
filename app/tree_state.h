#ifndef VELA_APP_TREE_STATE_H
#define VELA_APP_TREE_STATE_H

// What the windows show of the move tree (game/move_tree.h) besides the main line: the variation position shown,
// and the comment being typed. tree_commands.h changes it; the views read it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/record_tree.h"
#include "game/move_tree.h"

struct Game;

struct ShownVariation {
    // The variation node after which the shown position stands; empty when the main line is shown at the Game's
    // ply. While it is set, the Game's ply is the ply it branches from (path[0]).
    TreePath path;
    // The moves from the first Board to the shown position, and that Board's key: a tree changed under the path
    // (a variation deleted or promoted, a new game) no longer gives them, and the main line is shown again.
    std::vector<Move> moves;
    uint64_t start_key = 0;
    // The shown position as a line of its own, from the first Board: what the board draws and takes moves on.
    Game* line = nullptr;
    std::string label;  // the shown move as the status names it: "2... Nc6"
};

// The comment after the shown move, as it is typed over the board.
struct CommentEntry {
    bool open = false;
    std::string text;   // UTF-8
    size_t caret = 0;   // a byte offset at the start of a character
    TreePath path;      // the move it is for: a variation's node, or {ply - 1} of the main line; none: the start
    std::string title;  // "Comment after 12. Nf3"
};

// What the game record keeps for its own drawing (record_tree_view.h): the items of the tree and their rows,
// made again when the tree or the window's width changes, and the first row shown.
struct RecordTreeCache {
    uint64_t key = 0;
    int width = -1;
    std::vector<RecordItem> items;
    RecordLayout layout;
    int top = 0;
    int list_top = 0;  // the window's y of the first row shown
};

struct TreeViewState {
    ShownVariation shown;
    CommentEntry comment;
    RecordTreeCache record;
};

#endif
