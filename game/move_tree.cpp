/*
 * Keeps and edits the comments, glyphs and variations that hang beside a Game's main line. The
 * editing calls that take a path first cut the notes back to what still mirrors move_history
 * (game_fit_notes), then resolve the path with line_of, directly or through tree_node.
 * tree_promote rewrites the Game's own line, while tree_extend only moves the Game about through a
 * Walk, whose destructor puts it back. Nodes live in nested vectors, so a node pointer is good
 * only until its vector grows or is cut.
 */
#include "game/move_tree.h"

#include <algorithm>
#include <new>
#include <utility>

#include "board/movegen.h"
#include "game/game.h"

namespace {

// Unlike isspace, this does not depend on the locale and takes negative char values, so the bytes
// of non-ASCII UTF-8 letters count as text.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// All three marks must agree: the same position set up with another move number counts as another
// game.
bool notes_match_start(const GameNotes& n, const Game* game) {
    const Board& first = game->board_stack[0];
    // The sides differ in bit 128 and alternate with each ply, so at ply 3 the bit is flipped to
    // get the first side, and at ply 4 the current side is it.
    const uint8_t first_side = uint8_t(game->side ^ (game->ply & 1 ? 128 : 0));
    return n.start_key == first.key && n.start_number == game_move_number(*game, 0) && n.start_side == first_side;
}

void mark_start(GameNotes& n, const Game* game) {
    n.start_key = game->board_stack[0].key;
    n.start_number = game_move_number(*game, 0);
    n.start_side = uint8_t(game->side ^ (game->ply & 1 ? 128 : 0));
}

// Puts the Game at the position before the move of node `path`, and takes it back to where it was: the Game's
// own line is only walked (take-back, and tried moves that are untried again), never changed.
class Walk {
public:
    explicit Walk(Game* game) : game_(game), ply_(game->ply) {}
    ~Walk() {
        // Tried moves lie on top of the main line, so they are undone first and in reverse order;
        // taking back or replaying the Game's own moves is right only once they are gone.
        while (!tried_.empty()) {
            game_untry_move(game_, tried_.back());
            tried_.pop_back();
        }
        while (game_->ply > ply_) game_take_back(game_);
        while (game_->ply < ply_) game_replay_move(game_);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // The node at `path` in `notes`, with the Game at the position before its move; none when the path names
    // no node (the Game may then stand anywhere on the way).
    MoveNode* to(GameNotes* notes, const TreePath& path) {
        // A path is one index followed by pairs of variation and move, so its length is odd. The
        // Walk must hold no tried moves when this is called, because the loops below step along
        // the Game's own line.
        if (path.empty() || path.size() % 2 == 0) return nullptr;
        const int i = path[0];
        // Move i itself is not played, so i may equal the Game's length.
        if (i < 0 || i >= int(notes->main.moves.size()) || i > game_->length) return nullptr;
        while (game_->ply > i) game_take_back(game_);
        while (game_->ply < i) game_replay_move(game_);
        MoveNode* node = &notes->main.moves[size_t(i)];
        // A variation starts before its owner's move, so no step is needed to enter it. For {4, 0,
        // 2} the Game goes to ply 4, plays moves 0 and 1 of variation 0, and stops before move 2.
        for (size_t s = 1; s + 1 < path.size(); s += 2) {
            const int v = path[s], j = path[s + 1];
            if (v < 0 || v >= int(node->variations.size())) return nullptr;
            MoveLine& line = node->variations[size_t(v)];
            if (j < 0 || j >= int(line.moves.size())) return nullptr;
            for (int k = 0; k < j; ++k)
                if (!play(line.moves[size_t(k)].move)) return nullptr;
            node = &line.moves[size_t(j)];
        }
        return node;
    }

    // Plays a legal move on the walk; false when it is not legal here or the line has no room for it.
    bool play(Move move) {
        // Tried moves use the same ply count as the main line, so the limit covers the plies
        // before the branch and the variation's moves together.
        if (game_->ply >= GAME_PLY_LIMIT || !is_legal(move)) return false;
        tried_.push_back(game_try_move(game_, move));
        return true;
    }

    bool is_legal(Move move) const {
        MoveList list;
        game_legal_moves(game_, &list);
        return std::find(list.moves, list.moves + list.count, move) != list.moves + list.count;
    }

private:
    Game* game_;
    int ply_;
    std::vector<TriedMove> tried_;
};

// The line that holds node `path`, and the node's index in it.
MoveLine* line_of(GameNotes* notes, const TreePath& path, int* index) {
    if (path.empty() || path.size() % 2 == 0) return nullptr;
    MoveLine* line = &notes->main;
    // s stays on even positions and the length is odd, so whenever the loop goes on, path[s + 1]
    // and path[s + 2] exist. Only indexes are checked here, not the legality of the moves.
    for (size_t s = 0;; s += 2) {
        const int j = path[s];
        if (j < 0 || j >= int(line->moves.size())) return nullptr;
        if (s + 1 == path.size()) {
            *index = j;
            return line;
        }
        MoveNode& node = line->moves[size_t(j)];
        const int v = path[s + 1];
        if (v < 0 || v >= int(node.variations.size())) return nullptr;
        line = &node.variations[size_t(v)];
    }
}

}  // namespace

GameNotes* game_notes_for_writing(Game* game) {
    if (!game->notes) {
        game->notes = new (std::nothrow) GameNotes;
        if (!game->notes) return nullptr;
        mark_start(*game->notes, game);
    }
    return game->notes;
}

const GameNotes* game_fit_notes(Game* game) {
    GameNotes* n = game->notes;
    if (!n) return nullptr;
    if (!notes_match_start(*n, game)) {
        // The record is emptied but not replaced, so callers that read game->notes before this
        // call can go on using their pointer.
        game_clear_notes(game);
        return n;
    }
    size_t kept = 0;
    // The common prefix stays: with notes A B C and a line A D, one node is kept. The length test
    // keeps entries of move_history past the end of the line from being compared.
    while (kept < n->main.moves.size() && int(kept) < game->length &&
           n->main.moves[kept].move == game->move_history[kept])
        ++kept;
    n->main.moves.resize(kept);
    return n;
}

void game_clear_notes(Game* game) {
    GameNotes* n = game->notes;
    if (!n) return;
    n->start.clear();
    n->main.moves.clear();
    n->main.stop.clear();
    // Marking the emptied record for the current first Board lets it pass the next match test and
    // take new notes.
    mark_start(*n, game);
}

bool game_copy_notes(Game* to, const Game* from) {
    if (!from->notes) {
        game_clear_notes(to);
        return true;
    }
    // The start marks are copied too, so the notes fit `to` only if it begins from the same first
    // Board as `from`.
    if (!to->notes) to->notes = new (std::nothrow) GameNotes;
    if (!to->notes) return false;
    *to->notes = *from->notes;
    return true;
}

void game_trim_notes(Game* game, int ply) {
    // The size test matters because resize would otherwise add blank nodes when the notes are
    // already shorter. A negative ply drops every node.
    if (game->notes && ply < int(game->notes->main.moves.size()))
        game->notes->main.moves.resize(size_t(std::max(ply, 0)));
}

MoveNode* game_main_node(Game* game, int ply) {
    GameNotes* n = game_notes_for_writing(game);
    if (!n) return nullptr;
    std::vector<MoveNode>& moves = n->main.moves;
    // Each added node takes its move from move_history, which keeps the mirror intact, so ply must
    // be at least 0 and below the Game's length. With 2 nodes and ply 4, nodes 2, 3 and 4 are
    // added.
    while (int(moves.size()) <= ply) {
        moves.emplace_back();
        moves.back().move = game->move_history[moves.size() - 1];
    }
    return &moves[size_t(ply)];
}

// Must run while game->length and the history after `ply` still describe the old line, with only
// move_history[ply] already overwritten.
void game_notes_keep_cut(Game* game, int ply, Move old) {
    GameNotes* n = game->notes;
    if (!n || !notes_match_start(*n, game)) {
        game_clear_notes(game);
        return;
    }
    // The old continuation is the old move and the main line's moves after it, up to the end of the line.
    MoveLine kept;
    std::vector<MoveNode>& main = n->main.moves;
    for (int i = ply; i < game->length; ++i) {
        if (i < int(main.size())) {
            kept.moves.push_back(std::move(main[size_t(i)]));
        } else {
            kept.moves.emplace_back();
        }
        // At ply 3 of a six-move line this gives `old`, then history entries 4 and 5; entry 3
        // already holds the new move, which is why the old one is passed in.
        kept.moves.back().move = i == ply ? old : game->move_history[i];
    }
    if (kept.moves.empty()) return;
    // The old move's variations are alternatives to the new move as well: they stay with the ply.
    std::vector<MoveLine> others = std::move(kept.moves[0].variations);
    kept.moves[0].variations.clear();
    // Nodes from ply on were moved from and are dropped, so game_main_node makes a fresh one for
    // the new move, and fills any gap before it.
    if (int(main.size()) > ply) main.resize(size_t(ply));
    MoveNode* node = game_main_node(game, ply);
    if (!node) return;
    node->move = game->move_history[ply];
    node->variations.clear();
    node->variations.push_back(std::move(kept));
    for (MoveLine& other : others) node->variations.push_back(std::move(other));
}

MoveNode* tree_node(GameNotes* notes, const TreePath& path) {
    int index = 0;
    MoveLine* line = notes ? line_of(notes, path, &index) : nullptr;
    return line ? &line->moves[size_t(index)] : nullptr;
}

TreePath tree_extend(Game* game, const TreePath& path, Move move) {
    GameNotes* n = game->notes;
    // Paths under three steps name main line moves, which cannot be extended here.
    if (!n || path.size() < 3 || !game_fit_notes(game)) return {};
    int index = 0;
    MoveLine* line = line_of(n, path, &index);
    if (!line) return {};
    Walk walk(game);
    const MoveNode* node = walk.to(n, path);
    // walk.to stops before the node's move, so that move is played too before `move` is tested.
    // Each return from here on lets the Walk restore the Game.
    if (!node || !walk.play(node->move) || !walk.is_legal(move) || game->ply >= GAME_PLY_LIMIT) return {};
    TreePath reached = path;
    // From {4, 0, 2}, a move that ends or matches the variation gives {4, 0, 3}; a differing one
    // gives {4, 0, 3, v, 0}, reusing a variation that already starts with it.
    const size_t next = size_t(index) + 1;
    if (next == line->moves.size()) {
        line->moves.emplace_back();
        line->moves.back().move = move;
        reached.back() += 1;
        return reached;
    }
    MoveNode& after = line->moves[next];
    reached.back() += 1;
    if (after.move == move) return reached;
    for (size_t v = 0; v < after.variations.size(); ++v) {
        MoveLine& other = after.variations[v];
        if (!other.moves.empty() && other.moves[0].move == move) {
            reached.push_back(int(v));
            reached.push_back(0);
            return reached;
        }
    }
    after.variations.emplace_back();
    after.variations.back().moves.emplace_back();
    after.variations.back().moves.back().move = move;
    reached.push_back(int(after.variations.size()) - 1);
    reached.push_back(0);
    return reached;
}

bool tree_promote(Game* game, const TreePath& path) {
    GameNotes* n = game->notes;
    if (!n || path.size() < 3 || path.back() != 0 || !game_fit_notes(game)) return false;
    const TreePath owner_path(path.begin(), path.end() - 2);
    const bool main = owner_path.size() == 1;
    const int branch = owner_path[0];
    // The main line's continuation is swapped whole: plain nodes where the notes held none.
    if (main && (branch >= game->length || !game_main_node(game, game->length - 1))) return false;
    int index = 0;
    MoveLine* owner_line = line_of(n, owner_path, &index);
    if (!owner_line) return false;
    const int v = path[path.size() - 2];
    std::vector<MoveLine>& variations = owner_line->moves[size_t(index)].variations;
    if (v < 0 || v >= int(variations.size()) || variations[size_t(v)].moves.empty()) return false;
    // Tested before anything is moved, so a refusal leaves both lines whole. A branch at ply 2
    // with a three-move variation needs room for 5 plies.
    if (main && branch + int(variations[size_t(v)].moves.size()) > GAME_PLY_LIMIT) return false;

    // The owner's line from the owner on and the variation swap places; the owner's other variations stay
    // with the first node of the new continuation.
    MoveLine old;
    old.moves.assign(std::make_move_iterator(owner_line->moves.begin() + index),
                     std::make_move_iterator(owner_line->moves.end()));
    // This destroys the owner node, and the `variations` reference with it; from here on its list
    // is reached through `others`.
    owner_line->moves.resize(size_t(index));
    old.stop = std::move(owner_line->stop);
    std::vector<MoveLine> others = std::move(old.moves[0].variations);
    old.moves[0].variations.clear();
    MoveLine promoted = std::move(others[size_t(v)]);
    others[size_t(v)] = std::move(old);
    for (MoveNode& node : promoted.moves) owner_line->moves.push_back(std::move(node));
    owner_line->moves[size_t(index)].variations = std::move(others);
    owner_line->stop = std::move(promoted.stop);
    if (!main) return true;

    // The Game's line follows: back to the branch, then the new moves, legal as the variation's were.
    while (game->ply > branch) game_take_back(game);
    while (game->ply < branch) game_replay_move(game);
    // The length is cut to the branch and then grows with each move played, so it never counts a
    // move of the old line.
    game->length = branch;
    for (size_t i = size_t(branch); i < n->main.moves.size(); ++i) {
        if (!game_play_move(game, n->main.moves[i].move)) break;
        game->length = game->ply;
    }
    // If a move was refused, the nodes after it go, so that the notes are no longer than the line.
    n->main.moves.resize(size_t(game->length));
    while (game->ply > branch) game_take_back(game);
    return true;
}

bool tree_delete(Game* game, const TreePath& path) {
    GameNotes* n = game->notes;
    if (!n || path.size() < 3 || path.back() != 0 || !game_fit_notes(game)) return false;
    MoveNode* owner = tree_node(n, TreePath(path.begin(), path.end() - 2));
    const int v = path[path.size() - 2];
    if (!owner || v < 0 || v >= int(owner->variations.size())) return false;
    owner->variations.erase(owner->variations.begin() + v);
    return true;
}

bool tree_set_comment(Game* game, const TreePath& path, const std::string& text) {
    if (!game_fit_notes(game)) return false;
    MoveNode* node = tree_node(game->notes, path);
    if (!node) return false;
    std::vector<MoveNote>& notes = node->notes;
    size_t at = notes.size();
    // Going backwards keeps the indexes still to be visited valid after an erase. `at` ends as the
    // place of the first old comment, or the end when there was none, so the new text keeps its
    // order among the NAGs.
    for (size_t i = notes.size(); i-- > node->before;) {
        if (notes[i].nag != 0) continue;
        notes.erase(notes.begin() + long(i));
        at = i;
    }
    const std::string kept = note_text(text.data(), text.size());
    if (!kept.empty()) notes.insert(notes.begin() + long(std::min(at, notes.size())), MoveNote{kept, 0});
    return true;
}

bool tree_set_glyph(Game* game, const TreePath& path, int nag) {
    if (nag < 0 || nag > 6 || !game_fit_notes(game)) return false;
    MoveNode* node = tree_node(game->notes, path);
    if (!node) return false;
    std::vector<MoveNote>& notes = node->notes;
    // The scan starts at `before`, so notes standing ahead of the move are untouched and `before`
    // stays a valid place to insert.
    for (size_t i = node->before; i < notes.size();) {
        if (notes[i].nag >= 1 && notes[i].nag <= 6)
            notes.erase(notes.begin() + long(i));
        else
            ++i;
    }
    // A glyph stands right after its move.
    if (nag) notes.insert(notes.begin() + node->before, MoveNote{std::string(), uint8_t(nag)});
    return true;
}

std::string note_text(const char* text, size_t size) {
    std::string kept;
    kept.reserve(size);
    bool gap = false;
    for (size_t i = 0; i < size; ++i) {
        if (is_space(text[i])) {
            // A gap is only remembered here and written when more text follows, which drops white
            // space at both ends: "  a \t b " becomes "a b", and blank text becomes empty.
            gap = !kept.empty();
            continue;
        }
        if (gap) kept += ' ';
        gap = false;
        kept += text[i];
    }
    return kept;
}

int glyph_nag(const std::string& glyph) {
    static const char* const GLYPHS[] = {"!", "?", "!!", "??", "!?", "?!"};
    // The table's order is the NAG order less one: "!!" at index 2 gives 3.
    for (int i = 0; i < 6; ++i)
        if (glyph == GLYPHS[i]) return i + 1;
    return 0;
}
