#ifndef VELA_APP_RECORD_TREE_H
#define VELA_APP_RECORD_TREE_H

// The game record as text: the main line with its glyphs, the comments under the moves they follow, and the
// variations in parentheses under the move they replace, nested to any depth. record_items reads the Game into
// items in the order of the move text; layout_record puts them in rows of the record window, the main line two
// half-moves to a row as it always was (record_rows.h), everything beside it as wrapped text. No display is
// needed here: the caller measures the text.

#include <functional>
#include <string>
#include <vector>

#include "game/move_tree.h"

struct Game;

enum class RecordItemKind { MOVE, COMMENT, NAG, OPEN, CLOSE };

struct RecordItem {
    RecordItemKind kind;
    int depth = 0;     // 0: the main line and its comments; 1: a variation of it, and so on
    std::string text;  // MOVE: the move with its glyph ("Nf3!"); COMMENT: as shown (board drawings taken out)
    int number = 0;    // MOVE: its move number
    bool white = false;
    bool numbered = false;  // MOVE of a variation: written with its number ("2." or "2...")
    int ply = -1;           // MOVE of the main line: the ply after it, 1 for the first move
    TreePath path;          // MOVE of a variation: its node
};

// The items of the Game's whole tree. The Game is walked to each position and left as it was found.
std::vector<RecordItem> record_items(Game* game);
// A check sum of the line and everything beside it: the items are made again when it changes.
uint64_t record_tree_key(Game* game);
// `h` mixed with everything beside the main line (none: unchanged): a game whose notes changed is another one.
uint64_t mix_notes_key(uint64_t h, const GameNotes* notes);

enum class RecordPieceKind { NUMBER, MOVE, COMMENT, NAG, PAREN };

struct RecordPiece {
    RecordPieceKind kind;
    int row;
    int x, width;
    std::string text;
    int item;  // the item it shows (a number: the move it numbers)
};

struct RecordLayout {
    std::vector<RecordPiece> pieces;
    int rows = 0;  // rows taken; the result goes on the row below (the second row when there is nothing)
};

// The text's width in pixels, in the moves' font or in the comments'.
using MeasureText = std::function<int(const std::string& text, bool move_font)>;
RecordLayout layout_record(const std::vector<RecordItem>& items, int width, const MeasureText& measure);

// The first row to show of `total` in a window of `rows` rows, so that rows `shown` to `last` (the shown move
// and its comments; as many as fit with it) and the one below them are in view, moving as little as possible
// from the `top` shown before.
int record_top_row(int top, int shown, int last, int total, int rows);

// Whether a move stands on the way from the first Board to the shown position: main-line moves by ply, a
// variation's moves by path. `shown` is empty when the main line is shown at ply `shown_ply` (which is not read
// otherwise).
bool record_move_played(const RecordItem& item, const TreePath& shown, int shown_ply);

#endif
