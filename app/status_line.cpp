/*
 * Builds the text shown for the game and the engine, and splits text into rows by a width the
 * caller measures. status_text works from a plain struct of facts. engine_line_text replays an
 * engine's moves from the root on board copies, so each move is written against the position it is
 * played in. Nothing is kept between calls, and the caller's board is not changed.
 */
#include "app/status_line.h"

#include "app/eval_score.h"
#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"

namespace {

// Any value but 0 gives Black, -1 included, so status_text tests for a side before it asks.
const char* colour_name(int colour) { return colour ? "Black" : "White"; }

// The legal moves of a position, by making each.
void legal_moves(const Board* b, Side side, MoveList* legal) {
    MoveList all;
    generate_moves(&all, b, side);
    legal->count = 0;
    for (int i = 0; i < all.count; ++i) {
        Board child;
        board_make_move(b, &child, all.moves[i]);
        // The king tested is that of the side that just moved: a generated move that leaves it
        // attacked is dropped.
        if (!king_attacked(&child, colour_of(side))) legal->moves[legal->count++] = all.moves[i];
    }
}

bool listed(const MoveList& list, Move m) {
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == m) return true;
    return false;
}

}  // namespace

std::string status_text(const StatusFacts& f) {
    std::string out;
    if (!f.white.empty() || !f.black.empty())
        out.append(f.white.empty() ? "?" : f.white).append(" - ").append(f.black.empty() ? "?" : f.black).append("\n");
    if (f.strongest)
        out.append("Strongest");
    else if (f.level)
        out.append("Level ").append(std::to_string(f.level));
    else
        out.append("Full strength");
    out.append(", ").append(f.time).append("\n");
    if (f.engine_colour >= 0)
        out += std::string(f.thinking ? "Vela thinks for " : "Vela plays ") + colour_name(f.engine_colour);
    else if (f.thinking)
        out += "Vela thinks about a move";
    else
        out += "Vela plays no side";
    if (f.analysis) {
        out.append(", analysis on");
        if (f.analysis_lines > 1) out.append(" (").append(std::to_string(f.analysis_lines)).append(" lines)");
    }
    // A shown variation goes first, because the ply is then just the place it branches from.
    if (!f.variation.empty()) {
        out.append("\nShown: ").append(f.variation).append(" in a variation (END returns)");
    } else if (f.ply < f.length) {
        // A position before the line's end: which one, counted in moves as the record numbers them.
        const int b = f.first_black ? 1 : 0;
        // With White first from move 1, ply 3 gives (3 - 1 + 0) / 2 + 1 = 2, White's second move.
        // When Black begins, b shifts the pairs: ply 2 gives (2 - 1 + 1) / 2 + 1 = 2.
        const int shown = f.ply == 0 ? 0 : (f.ply - 1 + b) / 2 + f.first_move_number;
        const int last = (f.length - 1 + b) / 2 + f.first_move_number;
        out += "\n";
        // "the start of 13" would read as a count: the start says where END goes instead.
        if (f.ply == 0)
            out.append("Shown: the start (END goes to move ").append(std::to_string(last)).append(")");
        else
            out.append("Shown: move ")
                .append(std::to_string(shown))
                .append(" of ")
                .append(std::to_string(last))
                .append(" (END returns)");
    }
    if (f.outcome.end != GameEnd::NONE) out.append("\n").append(outcome_text(f.outcome));
    return out;
}

std::string engine_line_text(const Board* root, Side side, int move_number, int depth, int score,
                             const std::vector<Move>& pv) {
    // The score counts for the side to move at the root: -61 with Black to move becomes 61 for
    // White.
    const int white_score = side == SIDE_BLACK ? -score : score;
    std::string out;
    out.append("d").append(std::to_string(depth)).append(" ").append(eval_text(white_score));
    // Two boards are enough for a line of any length: each move is made from one into the other,
    // then they swap roles.
    Board boards[2] = {*root, *root};
    int at = 0;
    for (size_t i = 0; i < pv.size(); ++i) {
        const Board* b = &boards[at];
        MoveList legal;
        legal_moves(b, side, &legal);
        // Tested before anything is appended, so no move number is left without its move.
        if (!listed(legal, pv[i])) break;
        if (side == SIDE_WHITE)
            out.append(" ").append(std::to_string(move_number)).append(".");
        else if (i == 0)
            out.append(" ").append(std::to_string(move_number)).append("...");
        char san[MOVE_TEXT_SIZE];
        move_to_san(pv[i], &legal, san);
        Board* child = &boards[at ^ 1];
        board_make_move(b, child, pv[i]);
        out += " ";
        out += san;
        const Side next = opponent(side);
        // `next` is in check here; without a legal reply it is mate.
        if (king_attacked(child, colour_of(next))) {
            MoveList replies;
            legal_moves(child, next, &replies);
            out += replies.count ? "+" : "#";
        }
        if (side == SIDE_BLACK) ++move_number;
        side = next;
        at ^= 1;
    }
    return out;
}

std::vector<std::string> wrap_words(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> rows;
    size_t start = 0;
    // With <= an empty text still gives one empty row, and a "\n" at the end gives an empty last
    // row.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string para = text.substr(start, end - start);
        std::string row;
        size_t i = 0;
        while (i < para.size()) {
            size_t j = para.find(' ', i);
            if (j == std::string::npos) j = para.size();
            const std::string word = para.substr(i, j - i);
            i = j + 1;
            // Runs of spaces give empty words; skipping them joins the words with one space.
            if (word.empty()) continue;
            const std::string wider = row.empty() ? word : row + " " + word;
            // With a measure of one per character and width 5, "ab cd ef" gives "ab cd" and "ef".
            // The test for an empty row lets a word that is too wide stand alone.
            if (!row.empty() && measure(wider) > width) {
                rows.push_back(row);
                row = word;
            } else {
                row = wider;
            }
        }
        rows.push_back(row);
        start = end + 1;
    }
    return rows;
}
