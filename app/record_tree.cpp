#include "app/record_tree.h"

#include <cstdio>

#include "app/board_marks.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

constexpr int ROW_START = 8;  // the main line's numbers
constexpr int WHITE_X = 42, BLACK_X = 122;
constexpr int TEXT_INDENT = 16;  // comments of the main line and the first row of a variation
constexpr int DEPTH_INDENT = 8;  // each level deeper, for the rows a variation wraps onto
constexpr int MAX_INDENT = 64;
constexpr int RIGHT_MARGIN = 4;

RecordItem text_item(RecordItemKind kind, int depth, const std::string& text) {
    RecordItem item{};
    item.kind = kind;
    item.depth = depth;
    item.text = text;
    return item;
}

const char* const GLYPHS[] = {"", "!", "?", "!!", "??", "!?", "?!"};

// The usual signs of the evaluation NAGs; others are written as $n.
std::string nag_sign(int nag) {
    switch (nag) {
        case 10:
        case 11:
        case 12: return "=";
        case 13: return "\xE2\x88\x9E";  // infinity: unclear
        case 14: return "+=";
        case 15: return "=+";
        case 16: return "\xC2\xB1";      // plus-minus
        case 17: return "\xE2\x88\x93";  // minus-plus
        case 18: return "+-";
        case 19: return "-+";
        default: break;
    }
    std::string sign = "$";
    sign += std::to_string(nag);
    return sign;
}

class ItemWriter {
public:
    ItemWriter(Game* game, std::vector<RecordItem>* out) : game_(game), out_(out) {}

    // Notes[from, to); true when a comment or a sign was written (a move of Black after it takes its number).
    bool notes(const std::vector<MoveNote>& notes, size_t from, size_t to, int depth, bool skip_glyph) {
        bool wrote = false;
        bool glyph_seen = false;
        for (size_t i = from; i < to && i < notes.size(); ++i) {
            const MoveNote& n = notes[i];
            if (n.nag) {
                // The first glyph stands with the move itself.
                if (skip_glyph && !glyph_seen && n.nag <= 6) {
                    glyph_seen = true;
                    continue;
                }
                out_->push_back(text_item(RecordItemKind::NAG, depth, n.nag <= 6 ? GLYPHS[n.nag] : nag_sign(n.nag)));
                wrote = true;
                continue;
            }
            const std::string shown = comment_without_marks(n.text);
            if (shown.empty()) continue;
            out_->push_back(text_item(RecordItemKind::COMMENT, depth, shown));
            wrote = true;
        }
        return wrote;
    }

    RecordItem move(const MoveNode& node, int depth, int ply, const TreePath& path) {
        RecordItem item = text_item(RecordItemKind::MOVE, depth, pgn_move_text(game_, node.move));
        for (size_t i = node.before; i < node.notes.size(); ++i)
            if (node.notes[i].nag >= 1 && node.notes[i].nag <= 6) {
                item.text += GLYPHS[node.notes[i].nag];
                break;
            }
        item.number = game_move_number(*game_, game_->ply);
        item.white = side_colour(game_) == WHITE;
        item.ply = ply;
        item.path = path;
        return item;
    }

    // The variations of a node, from the position before its move.
    void variations(const MoveNode& node, const TreePath& path, int depth) {
        for (size_t v = 0; v < node.variations.size(); ++v) {
            out_->push_back(text_item(RecordItemKind::OPEN, depth + 1, "("));
            TreePath start = path;
            start.push_back(int(v));
            line(node.variations[v], start, depth + 1);
            out_->push_back(text_item(RecordItemKind::CLOSE, depth + 1, ")"));
        }
    }

    // A variation from the Game's current position; the Game comes back to it.
    void line(const MoveLine& line, const TreePath& prefix, int depth) {
        std::vector<TriedMove> tried;
        bool numbered = true;
        for (size_t k = 0; k < line.moves.size(); ++k) {
            const MoveNode& node = line.moves[k];
            TreePath path = prefix;
            path.push_back(int(k));
            if (notes(node.notes, 0, node.before, depth, false)) numbered = true;
            RecordItem item = move(node, depth, -1, path);
            item.numbered = numbered || item.white;
            out_->push_back(std::move(item));
            numbered = notes(node.notes, node.before, node.notes.size(), depth, true);
            if (!node.variations.empty()) numbered = true;
            variations(node, path, depth);
            if (game_->ply >= GAME_PLY_LIMIT) break;
            tried.push_back(game_try_move(game_, node.move));
        }
        // A variation read only in part says where and why its text was left.
        if (!line.stop.empty())
            out_->push_back(text_item(RecordItemKind::COMMENT, depth, "(read up to here: " + line.stop + ")"));
        while (!tried.empty()) {
            game_untry_move(game_, tried.back());
            tried.pop_back();
        }
    }

private:
    Game* game_;
    std::vector<RecordItem>* out_;
};

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ULL; }

uint64_t hash_notes(uint64_t h, const std::vector<MoveNote>& notes) {
    for (const MoveNote& n : notes) {
        h = mix(h, n.nag + 1);
        for (char c : n.text) h = mix(h, uint8_t(c));
    }
    return h;
}

uint64_t hash_line(uint64_t h, const MoveLine& line) {
    h = mix(h, line.moves.size() + 0x51);
    for (const MoveNode& node : line.moves) {
        h = mix(mix(h, node.move), node.before);
        h = hash_notes(h, node.notes);
        h = mix(h, node.variations.size() + 0x77);
        for (const MoveLine& v : node.variations) h = hash_line(h, v);
    }
    return h;
}

}  // namespace

std::vector<RecordItem> record_items(Game* g) {
    std::vector<RecordItem> items;
    ItemWriter w(g, &items);
    const GameNotes* notes = game_fit_notes(g);
    const int ply = g->ply;
    while (g->ply > 0) game_take_back(g);
    if (notes) w.notes(notes->start, 0, notes->start.size(), 0, false);
    for (int i = 0; i < g->length; ++i) {
        const bool has = notes && i < int(notes->main.moves.size());
        MoveNode plain;
        plain.move = g->move_history[i];
        const MoveNode& shown = has ? notes->main.moves[size_t(i)] : plain;
        items.push_back(w.move(shown, 0, i + 1, TreePath{}));
        w.notes(shown.notes, shown.before, shown.notes.size(), 0, true);
        w.variations(shown, TreePath{i}, 0);
        game_replay_move(g);
    }
    while (g->ply > ply) game_take_back(g);
    return items;
}

uint64_t record_tree_key(Game* g) {
    uint64_t h = mix(g->board_stack[0].key, uint64_t(g->length) + 0x9E37);
    h = mix(h, uint64_t(game_move_number(*g, 0)));
    for (int i = 0; i < g->length; ++i) h = mix(h, g->move_history[i]);
    return mix_notes_key(h, game_fit_notes(g)) | 1;
}

uint64_t mix_notes_key(uint64_t h, const GameNotes* n) {
    if (!n || (n->start.empty() && n->main.moves.empty())) return h;
    return hash_line(hash_notes(mix(h, 0xA5), n->start), n->main);
}

RecordLayout layout_record(const std::vector<RecordItem>& items, int width, const MeasureText& measure) {
    RecordLayout out;
    const int right = width - RIGHT_MARGIN;
    const int space = measure(" ", false);
    int row = -1;          // the row being filled
    int x = 0;             // where the next piece of flowing text goes on it
    int column = 0;        // the main line on this row: 0 nothing yet, 1 White's move, 2 Black's too (or a break)
    int move_number = -1;  // the number of White's move on this row
    bool flowing = false;  // the row holds text (comments, variations) rather than the main line's columns

    const auto new_row = [&](int start) {
        ++row;
        x = start;
        column = 0;
    };
    const auto indent = [](int depth) {
        const int i = TEXT_INDENT + DEPTH_INDENT * (depth > 1 ? depth - 1 : 0);
        return i < MAX_INDENT ? i : MAX_INDENT;
    };
    // One piece of flowing text: it goes on the row when it fits, else on the next one.
    const auto flow = [&](RecordPieceKind kind, const std::string& text, int item, bool move_font, int depth,
                          bool glued) {
        const int w = measure(text, move_font);
        // Whatever follows an opening parenthesis stands right after it.
        if (!out.pieces.empty() && out.pieces.back().kind == RecordPieceKind::PAREN && out.pieces.back().text == "(")
            glued = true;
        const int gap = glued ? 0 : space;
        const int start = indent(depth);
        if (!flowing || row < 0) {
            new_row(start);
            flowing = true;
        } else if (x > start && !glued && x + gap + w > right) {
            new_row(start);
        } else if (x > start) {
            x += gap;
        }
        out.pieces.push_back(RecordPiece{kind, row, x, w, text, item});
        x += w;
    };

    for (size_t i = 0; i < items.size(); ++i) {
        const RecordItem& it = items[i];
        const int index = int(i);
        if (it.depth == 0 && it.kind == RecordItemKind::MOVE) {
            char number[16];
            std::snprintf(number, sizeof number, "% 3d.", it.number);
            const bool beside = !it.white && !flowing && row >= 0 && column == 1 && move_number == it.number;
            if (!beside) {
                new_row(ROW_START);
                flowing = false;
                out.pieces.push_back(
                    RecordPiece{RecordPieceKind::NUMBER, row, ROW_START, measure(number, true), number, index});
            }
            const int at = it.white ? WHITE_X : BLACK_X;
            out.pieces.push_back(RecordPiece{RecordPieceKind::MOVE, row, at, measure(it.text, true), it.text, index});
            column = it.white ? 1 : 2;
            move_number = it.number;
            continue;
        }
        if (it.depth == 0) {
            // The main line's comments and signs: text rows of their own under the move.
            if (it.kind == RecordItemKind::NAG && !flowing && row >= 0) {
                // A sign beside the move it follows, when it fits.
                const RecordPiece& last = out.pieces.back();
                const int w = measure(it.text, false);
                if (last.x + last.width + space + w <= (column == 1 ? BLACK_X - 2 : right)) {
                    out.pieces.push_back(
                        RecordPiece{RecordPieceKind::NAG, row, last.x + last.width + space, w, it.text, index});
                    continue;
                }
            }
            size_t at = 0;
            while (at < it.text.size()) {
                size_t end = it.text.find(' ', at);
                if (end == std::string::npos) end = it.text.size();
                flow(it.kind == RecordItemKind::NAG ? RecordPieceKind::NAG : RecordPieceKind::COMMENT,
                     it.text.substr(at, end - at), index, false, 1, false);
                at = end + 1;
            }
            continue;
        }
        // A variation: a new row at its start, its text flowing after.
        switch (it.kind) {
            case RecordItemKind::OPEN:
                if (it.depth == 1) flowing = false;
                flow(RecordPieceKind::PAREN, it.text, index, false, it.depth, false);
                break;
            case RecordItemKind::CLOSE: flow(RecordPieceKind::PAREN, it.text, index, false, it.depth, true); break;
            case RecordItemKind::MOVE: {
                if (it.numbered) {
                    const std::string number = std::to_string(it.number) + (it.white ? "." : "...");
                    flow(RecordPieceKind::NUMBER, number, index, true, it.depth, false);
                }
                flow(RecordPieceKind::MOVE, it.text, index, true, it.depth, false);
                break;
            }
            case RecordItemKind::NAG: flow(RecordPieceKind::NAG, it.text, index, false, it.depth, false); break;
            case RecordItemKind::COMMENT: {
                size_t at = 0;
                while (at < it.text.size()) {
                    size_t end = it.text.find(' ', at);
                    if (end == std::string::npos) end = it.text.size();
                    flow(RecordPieceKind::COMMENT, it.text.substr(at, end - at), index, false, it.depth, false);
                    at = end + 1;
                }
                break;
            }
        }
    }
    out.rows = row + 1;
    return out;
}

int record_top_row(int top, int shown, int last, int total, int rows) {
    if (total <= rows || rows <= 0) return 0;
    if (shown < 0) shown = 0;
    if (last < shown) last = shown;
    if (last > shown + rows - 2) last = shown + rows - 2;
    if (shown < top) top = shown;
    if (last + 1 > top + rows - 1) top = last + 2 - rows;
    if (top > total - rows) top = total - rows;
    return top < 0 ? 0 : top;
}

bool record_move_played(const RecordItem& item, const TreePath& shown, int shown_ply) {
    if (item.kind != RecordItemKind::MOVE) return false;
    // A variation replaces the main line's move at its first step: the moves before that one were played.
    if (item.path.empty()) return item.ply <= (shown.empty() ? shown_ply : shown[0]);
    const size_t n = item.path.size();
    if (n > shown.size()) return false;
    for (size_t s = 0; s + 1 < n; ++s)
        if (item.path[s] != shown[s]) return false;
    return n == shown.size() ? item.path[n - 1] <= shown[n - 1] : item.path[n - 1] < shown[n - 1];
}
