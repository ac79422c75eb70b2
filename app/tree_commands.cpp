/*
 * Shows and edits the move tree while the Game itself stays on its main line. A shown variation is
 * a path, the moves that lead to it and a separate line replayed from them; the Game's ply waits
 * at the branch. Commands find a node by its path, change the tree through the tree_ functions,
 * then show a position again and regenerate the legal moves. A path is the main line's ply
 * followed by pairs of variation index and move index, so a variation node has an odd length of at
 * least three. Comment editing works on a copied text, written back to the notes on acceptance.
 */
#include "app/tree_commands.h"

#include <algorithm>
#include <cstdio>

#include "app/app_state.h"
#include "app/engine_control.h"
#include "app/engine_play.h"
#include "app/output_sink.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

// Compared with the UTF-8 size of the typed text; the board drawings put back on acceptance are
// not counted.
constexpr size_t COMMENT_LIMIT = 4000;  // bytes: far more than a comment needs, far less than a line may hold

ShownVariation& shown() { return app.tree.shown; }

// The moves from the first Board to the position after node `path` (at least three steps); false when the
// Game's notes have no such node.
bool path_moves(Game* g, const TreePath& path, std::vector<Move>* moves) {
    moves->clear();
    GameNotes* n = g->notes;
    if (!n || path.size() < 3 || path.size() % 2 == 0 || !tree_node(n, path)) return false;
    const int branch = path[0];
    if (branch < 0 || branch >= g->length) return false;
    // The main line's own move at the branch is left out, as the variation's first move replaces
    // it.
    moves->assign(g->move_history, g->move_history + branch);
    const MoveNode* node = &n->main.moves[size_t(branch)];
    for (size_t s = 1; s + 1 < path.size(); s += 2) {
        const MoveLine& line = node->variations[size_t(path[s])];
        const int j = path[s + 1];
        // The last pair includes its move j; an earlier pair stops before j, where the next
        // variation branches. Path {4, 0, 2, 1, 0} gives main moves 0 to 3, moves 0 and 1 of the
        // first variation, then move 0 of the nested one: seven moves.
        const int last = s + 2 == path.size() ? j : j - 1;
        for (int k = 0; k <= last; ++k) moves->push_back(line.moves[size_t(k)].move);
        node = &line.moves[size_t(j)];
    }
    return true;
}

void forget_variation() {
    shown().path.clear();
    shown().moves.clear();
}

// The main line at `ply`, stepped to as take-back and replay do.
bool browse_to(int ply) {
    Game* g = app.game;
    if (ply < 0 || ply > g->length) return false;
    // Announced once, before the first step, and not at all when the ply stays.
    if (ply != g->ply) {
        before_game_change(ply < g->ply ? GameChange::TAKE_BACK : GameChange::REPLAY);
        while (g->ply > ply) game_take_back(g);
        while (g->ply < ply) game_replay_move(g);
    }
    return true;
}

void after_view_change() {
    regenerate_legal_moves();
    // The selected square belonged to the position shown before.
    app.view.selected_square = -1;
}

// Where the position before a variation node stands: a node of a line (a non-empty path) or a ply of the main
// line (*ply).
TreePath before_node(TreePath path, int* ply) {
    for (;;) {
        if (path.size() == 1) {
            *ply = path[0];
            return {};
        }
        if (path.back() > 0) {
            path.back() -= 1;
            return path;
        }
        // A first move has nothing before it in its own line. Dropping the last pair names the
        // move it replaces, and the position before that one is the same: {4, 0, 2, 1, 0} becomes
        // {4, 0, 2}, then {4, 0, 1}. {4, 0, 0} becomes {4}, which is ply 4.
        path.resize(path.size() - 2);
        if (path.size() == 1) {
            *ply = path[0];
            return {};
        }
    }
}

bool show_before(const TreePath& path) {
    int ply = 0;
    // Worked out before forget_variation, since `path` may be the shown path itself, which that
    // call empties.
    const TreePath before = before_node(path, &ply);
    if (before.size() >= 3) return tree_show_node(before);
    forget_variation();
    browse_to(ply);
    after_view_change();
    return true;
}

// The node of the shown move, made on the main line when it has none yet; none at the line's first position.
MoveNode* shown_node(TreePath* path) {
    Game* g = app.game;
    if (!shown().path.empty()) {
        *path = shown().path;
        return tree_node(g->notes, *path);
    }
    // Ply counts moves made, so the move that led here has index ply - 1, and ply 0 has none.
    if (g->ply == 0) return nullptr;
    *path = TreePath{g->ply - 1};
    game_fit_notes(g);
    return game_main_node(g, g->ply - 1);
}

bool engine_or_clock_busy() { return app.play.engine_colour >= 0 || app.play.clock.on; }

// "12. Nf3" or "12... Nf6": the move that led to the position of `line`, which has one.
std::string move_label(Game* line) {
    // Taken back so that the side to move, the number and the notation are those of the position
    // before the move; replaying it leaves the line as it was. The line must have a ply of at
    // least 1.
    game_take_back(line);
    const bool white = side_colour(line) == WHITE;
    const int number = game_move_number(*line, line->ply);
    const std::string san = pgn_move_text(line, line->move_history[line->ply]);
    game_replay_move(line);
    return std::to_string(number) + (white ? ". " : "... ") + san;
}

// The comments after a node, marks taken out, joined; its board drawings, to keep with an edited text.
void comment_parts(const std::vector<MoveNote>& notes, size_t from, std::string* text, std::string* marks) {
    // Starting at `from` leaves out the notes that stand before the move. Text and drawings are
    // collected apart, so the player edits the words without seeing the drawing commands.
    for (size_t i = from; i < notes.size(); ++i) {
        if (notes[i].nag) continue;
        const std::string shown_text = comment_without_marks(notes[i].text);
        const std::string commands = board_mark_commands(notes[i].text);
        if (!shown_text.empty()) *text += (text->empty() ? "" : " ") + shown_text;
        if (!commands.empty()) *marks += (marks->empty() ? "" : " ") + commands;
    }
}

std::string kept_marks_of_target(Game* g, const CommentEntry& c) {
    // Read from the notes when the entry is accepted, so the drawings are those the target has at
    // that time.
    std::string text, marks;
    if (c.path.empty()) {
        if (g->notes) comment_parts(g->notes->start, 0, &text, &marks);
    } else if (const MoveNode* node = tree_node(g->notes, c.path)) {
        comment_parts(node->notes, node->before, &text, &marks);
    }
    return marks;
}

void set_start_comment(Game* g, const std::string& text) {
    GameNotes* n = game_notes_for_writing(g);
    if (!n) return;
    game_fit_notes(g);
    std::vector<MoveNote>& notes = n->start;
    size_t at = notes.size();
    // Going backwards keeps the indexes still to be visited valid after an erase. `at` ends at the
    // first comment's place: with glyph, text, glyph, text, entries 3 and 1 go and the new text is
    // inserted at 1. Without an old comment it goes to the end.
    for (size_t i = notes.size(); i-- > 0;) {
        if (notes[i].nag) continue;
        notes.erase(notes.begin() + long(i));
        at = i;
    }
    const std::string kept = note_text(text.data(), text.size());
    if (!kept.empty()) notes.insert(notes.begin() + long(std::min(at, notes.size())), MoveNote{kept, 0});
}

// Steps over continuation bytes (10xxxxxx) to the first byte of the character, so the caret stays
// on a character boundary.
size_t utf8_back(const std::string& s, size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && (uint8_t(s[at]) & 0xC0) == 0x80);
    return at;
}

size_t utf8_forward(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    do ++at;
    while (at < s.size() && (uint8_t(s[at]) & 0xC0) == 0x80);
    return at;
}

// Expects a code point already checked by comment_entry_type. For example 0xE9 takes two bytes:
// 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
std::string utf8_of(int c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

void tree_view_check() {
    ShownVariation& s = shown();
    if (s.path.empty()) return;
    std::vector<Move> moves;
    // The path alone proves nothing: after a deletion the same indexes may name another node. The
    // branch ply, the first position's key and the whole move list must all agree.
    const bool same = app.game->ply == s.path[0] && app.game->board_stack[0].key == s.start_key &&
                      path_moves(app.game, s.path, &moves) && moves == s.moves;
    if (same) return;
    forget_variation();
    regenerate_legal_moves();
}

bool tree_show_node(const TreePath& path) {
    std::vector<Move> moves;
    // The path is checked before the view or the Game's ply changes, so a bad one leaves both as
    // they were.
    if (!game_fit_notes(app.game) || !path_moves(app.game, path, &moves)) return false;
    ShownVariation& s = shown();
    // Allocated at the first variation shown and used again for later ones.
    if (!s.line) s.line = game_alloc_line();
    if (!s.line) return false;
    // tree_view_check drops a variation whose branch is not the Game's ply.
    browse_to(path[0]);
    game_copy_line(s.line, app.game, 0);
    // The moves before the branch are already in the copied line, so playing starts at index
    // path[0].
    for (size_t i = size_t(path[0]); i < moves.size(); ++i) {
        // When a move cannot be played, the main line at the branch is shown instead.
        if (!game_play_move(s.line, moves[i])) {
            forget_variation();
            after_view_change();
            return true;
        }
        // Ends the line at the move just played, so it stops at the shown position.
        s.line->length = s.line->ply;
    }
    s.path = path;
    s.moves = std::move(moves);
    s.start_key = app.game->board_stack[0].key;
    s.label = move_label(s.line);
    after_view_change();
    return true;
}

bool tree_show_ply(int ply) {
    if (ply < 0 || ply > app.game->length) return false;
    // Nothing would change, and the caller learns this from false.
    if (shown().path.empty() && ply == app.game->ply) return false;
    forget_variation();
    browse_to(ply);
    after_view_change();
    return true;
}

bool tree_leave_variation() {
    if (shown().path.empty()) return false;
    // No stepping is needed, because the Game's ply is already the branch.
    forget_variation();
    after_view_change();
    return true;
}

bool tree_step(int delta) {
    const ShownVariation& s = shown();
    // On the main line the whole delta counts; in a variation just its sign does, one move at a
    // time.
    if (s.path.empty()) return tree_show_ply(app.game->ply + delta);
    if (delta > 0) {
        TreePath next = s.path;
        next.back() += 1;
        // Past the variation's last move there is no such node, and the step returns false.
        return tree_node(app.game->notes, next) && tree_show_node(next);
    }
    return show_before(s.path);
}

bool tree_take_move(Move move) {
    Game* g = app.game;
    if (!shown().path.empty()) {
        const TreePath reached = tree_extend(g, shown().path, move);
        if (reached.empty()) {
            say("The move cannot be played in the variation");
            // Still reported as taken: otherwise the caller could play the move on the main line,
            // which stands at the branch and not at the shown position.
            after_view_change();
            return true;
        }
        tree_show_node(reached);
        return true;
    }
    // At the end of the main line there is nothing to follow, so the move is left to the caller.
    if (g->ply >= g->length) return false;
    if (g->move_history[g->ply] == move) {
        tree_show_ply(g->ply + 1);
        return true;
    }
    const GameNotes* n = game_fit_notes(g);
    if (!n || g->ply >= int(n->main.moves.size())) return false;
    const std::vector<MoveLine>& variations = n->main.moves[size_t(g->ply)].variations;
    // Variations kept at this ply's move are alternatives to it, so they start from the position
    // shown now.
    for (size_t v = 0; v < variations.size(); ++v)
        if (!variations[v].moves.empty() && variations[v].moves[0].move == move)
            return tree_show_node(TreePath{g->ply, int(v), 0});
    return false;
}

bool tree_keeps_engine_off() {
    if (shown().path.empty() || engine_running()) return false;
    say("The engine works on the main line: show a position of it first");
    return true;
}

namespace {

// The first move of the variation the shown move stands in, or false (and why, to the player) when the shown
// move is the main line's.
bool shown_variation_start(const TreePath& path, TreePath* first) {
    if (path.empty()) {
        say("No variation is shown: click a move of one in the record first");
        return false;
    }
    // Replaces the last move index by 0: {4, 0, 2, 1, 3} becomes {4, 0, 2, 1, 0}.
    first->assign(path.begin(), path.end() - 1);
    first->push_back(0);
    return true;
}

}  // namespace

bool tree_promote_shown() {
    // A copy, because forget_variation empties the shown path and the indexes are still needed
    // afterwards.
    const TreePath path = shown().path;
    TreePath first;
    if (!shown_variation_start(path, &first)) return false;
    // Three elements mean a variation directly on the main line, whose promotion changes the moves
    // the engine and the clocks work with.
    const bool of_main = path.size() == 3;
    if (of_main && engine_or_clock_busy()) {
        say("The main line stays while the engine plays a side or a clock runs");
        return false;
    }
    if (of_main) before_game_change(GameChange::TAKE_BACK);
    if (!tree_promote(app.game, first)) {
        say("The variation cannot become the line it belongs to");
        return false;
    }
    forget_variation();
    if (of_main) {
        // The shown move is now the main line's move at ply path[0] + path[2].
        browse_to(path[0] + path[2] + 1);
        after_view_change();
        say("The variation is now the main line");
        return true;
    }
    TreePath now(path.begin(), path.end() - 3);
    // The promoted moves take the places from the branch on, so the same move keeps its position
    // under a new path: {4, 0, 2, 1, 3} becomes {4, 0, 5}, as 2 + 3 = 5.
    now.push_back(path[path.size() - 3] + path.back());
    tree_show_node(now);
    say("The variation now stands in the line it belonged to");
    return true;
}

bool tree_delete_shown() {
    const TreePath path = shown().path;
    TreePath first;
    if (!shown_variation_start(path, &first)) return false;
    int ply = 0;
    // Found while the variation still exists. As `first` is its first move, the result lies in the
    // line it branches from, which the deletion leaves standing.
    const TreePath before = before_node(first, &ply);
    if (!tree_delete(app.game, first)) return false;
    forget_variation();
    if (before.size() >= 3)
        tree_show_node(before);
    else
        browse_to(ply);
    after_view_change();
    say("The variation was deleted");
    return true;
}

bool tree_glyph_shown(int nag) {
    TreePath path;
    MoveNode* node = shown_node(&path);
    if (!node) {
        say("No move is shown to mark");
        return false;
    }
    bool has = false;
    // The search starts after the notes that precede the move. Asking for a glyph already there
    // sends 0, which takes it off.
    for (size_t i = node->before; i < node->notes.size(); ++i) has |= node->notes[i].nag == nag;
    tree_set_glyph(app.game, path, has ? 0 : nag);
    return true;
}

bool comment_entry_open() {
    CommentEntry& c = app.tree.comment;
    TreePath path;
    const MoveNode* node = shown_node(&path);
    Game* g = app.game;
    // Starts from a fresh entry, so an empty path means the comment before the first move.
    c = CommentEntry{};
    std::string text, marks;
    if (node) {
        comment_parts(node->notes, node->before, &text, &marks);
        c.path = path;
        c.title = "Comment after " + move_label(shown_game());
    } else {
        if (g->notes) comment_parts(g->notes->start, 0, &text, &marks);
        c.title = "Comment before the first move";
    }
    c.open = true;
    c.text = text;
    c.caret = text.size();
    return true;
}

bool comment_entry_accept() {
    CommentEntry& c = app.tree.comment;
    if (!c.open) return false;
    c.open = false;
    Game* g = app.game;
    const std::string marks = kept_marks_of_target(g, c);
    // The drawings go in front of the words. Clearing the words alone therefore keeps the
    // drawings, and the comment goes when both are empty.
    const std::string text = marks.empty() ? c.text : c.text.empty() ? marks : marks + " " + c.text;
    if (c.path.empty())
        set_start_comment(g, text);
    else if (!tree_set_comment(g, c.path, text))
        say("The move the comment was for is gone");
    return true;
}

bool comment_entry_cancel() {
    app.tree.comment.open = false;
    return true;
}

bool comment_entry_type(int unichar) {
    CommentEntry& c = app.tree.comment;
    // Refuses control characters, DEL, surrogates and values above the Unicode range, which
    // utf8_of does not check.
    if (unichar < 32 || unichar == 127 || unichar > 0x10FFFF || (unichar >= 0xD800 && unichar < 0xE000)) return false;
    const std::string s = utf8_of(unichar);
    // The limit is in bytes: at 3999 a one-byte character still fits and a two-byte one is
    // refused.
    if (c.text.size() + s.size() > COMMENT_LIMIT) return false;
    c.text.insert(c.caret, s);
    c.caret += s.size();
    return true;
}

bool comment_entry_erase(int direction) {
    CommentEntry& c = app.tree.comment;
    if (direction < 0) {
        // At the start of the text the range is empty and nothing is erased; the forward case does
        // the same at the end.
        const size_t from = utf8_back(c.text, c.caret);
        c.text.erase(from, c.caret - from);
        c.caret = from;
    } else {
        c.text.erase(c.caret, utf8_forward(c.text, c.caret) - c.caret);
    }
    return true;
}

bool comment_entry_caret(int delta) {
    CommentEntry& c = app.tree.comment;
    if (delta == -2)
        c.caret = 0;
    else if (delta == 2)
        c.caret = c.text.size();
    else
        c.caret = delta < 0 ? utf8_back(c.text, c.caret) : utf8_forward(c.text, c.caret);
    return true;
}

BoardMarks shown_board_marks() {
    Game* g = app.game;
    GameNotes* n = g->notes;
    if (!n) return {};
    if (!shown().path.empty()) {
        // The path is looked up again, and a node that is gone gives no marks.
        const MoveNode* node = tree_node(n, shown().path);
        return node ? board_marks_of(node->notes, node->before, node->notes.size()) : BoardMarks{};
    }
    if (g->ply == 0) return board_marks_of(n->start, 0, n->start.size());
    // Notes that no longer fit the line are not read here: game_fit_notes belongs to the commands.
    if (g->ply - 1 >= int(n->main.moves.size()) ||
        n->main.moves[size_t(g->ply - 1)].move != g->move_history[g->ply - 1])
        return {};
    const MoveNode& node = n->main.moves[size_t(g->ply - 1)];
    return board_marks_of(node.notes, node.before, node.notes.size());
}
