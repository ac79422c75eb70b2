#ifndef VELA_APP_STATUS_LINE_H
#define VELA_APP_STATUS_LINE_H

// The status lines under the game record, in words a player reads: the engine's level and time, the side it
// plays, whether analysis runs, how the game ended or which move is shown, and the engine's lines for the shown
// position in short algebraic notation ("d14 +0.61 1. e4 e5 2. Nf3 Nc6"), wrapped to the window's width. The
// texts are made without a display; the record window measures them with its font.

#include <functional>
#include <string>
#include <vector>

#include "app/game_end.h"
#include "board/board.h"

struct StatusFacts {
    std::string white, black;  // the players' names; none when the game gives none
    int level = 0;             // a rating, 0 for full strength
    bool strongest = false;    // the strongest level (its rating 0)
    const char* time = "";     // "5 s a move", "3 min + 2 s"
    int engine_colour = -1;    // the side the engine plays, or -1
    bool analysis = false;
    int analysis_lines = 1;
    bool thinking = false;    // the engine is searching for its move
    GameOutcome outcome;      // of the line
    int ply = 0, length = 0;  // shown and last
    int first_move_number = 1;
    bool first_black = false;  // the line begins with a move of Black
    std::string variation;     // the move of a variation shown ("2... Nc6"); empty on the main line
};

// The status in lines separated by "\n": the names when there are ("Player - Vela (level 1600)"), "Level 1600, 3 min +
// 2 s" (or "Full strength, ...", "Strongest, ..."), "Vela plays Black" (or "Vela plays no side", "Analysis on, 2
// lines"), then the end in full ("Draw by repetition") or the move shown while browsing.
std::string status_text(const StatusFacts& facts);

// One engine line in words: depth, White's score ("+0.61", "-M2") and the moves from the root in short
// algebraic notation with their numbers and check signs. The moves stop at one that is not legal there.
std::string engine_line_text(const Board* root, Side side, int move_number, int depth, int score,
                             const std::vector<Move>& pv);

// Words of `text` on rows no wider than `width` by `measure`; a word wider than that stands alone. "\n" starts
// a row.
std::vector<std::string> wrap_words(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& measure);

#endif
