/*
 * Edits a copy of the shown position held in the shared view state, so the running game stays
 * untouched until the copy is accepted. Opening fills the copy from the game's board, keys and
 * clicks change it in place, and accepting writes it out as text and loads that as a new game.
 */
#include "app/position_editor.h"

#include "app/app_state.h"
#include "app/game_commands.h"
#include "app/output_sink.h"
#include "app/promotion_chooser.h"
#include "board/board.h"
#include "board/castling.h"
#include "formats/fen.h"
#include "game/game.h"

namespace {

// A cell holds -1 when empty, the piece kind for White and the kind plus 6 for Black. Cells run
// rank by rank from White's back rank, so 48 to 55 are Black's pawns.
void set_initial(EditedPosition* p) {
    constexpr int back[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int& c : p->cells) c = -1;
    for (int f = 0; f < 8; ++f) {
        p->cells[f] = back[f];
        p->cells[8 + f] = PAWN;
        p->cells[48 + f] = 6 + PAWN;
        p->cells[56 + f] = 6 + back[f];
    }
    p->side = 0;
    p->castle_homes = 0;
}

void from_board(EditedPosition* p, const Board* b, int side) {
    for (int s = 0; s < 64; ++s) {
        p->cells[s] = -1;
        if (!(occupied(b) & square_bit[s])) continue;
        p->cells[s] = ((b->by_colour[BLACK] & square_bit[s]) ? 6 : 0) + kind_on(b, s);
    }
    p->side = side;
    p->castle_homes = 0;
    for (const Colour colour : {WHITE, BLACK})
        for (const bool queen_side : {false, true}) {
            const Square rook = castle_rook_of(b, colour, queen_side);
            // Adds the rook's square and, if it is still in unmoved, that colour's king; a
            // negative rook square adds neither. A king with two such rooks is set twice, to the
            // same effect.
            if (rook >= 0) p->castle_homes |= bit(rook) | (pieces_of(b, colour, KING) & b->unmoved);
        }
}

void accept() {
    const std::string text = edited_position_text(app.view.editor.position);
    const char* reason = nullptr;
    Game* loaded = load_position_text(text.c_str(), &reason);
    // On refusal the editor stays open with its cells as they were, so the position can be
    // corrected and accepted again.
    if (!loaded) {
        say(std::string("The position cannot be played: ") + (reason ? reason : "it is refused"));
        return;
    }
    app.view.editor.open = false;
    replace_game(loaded);
    say("A new game from the edited position: " + text);
}

}  // namespace

void open_position_editor() {
    // Drops a pending promotion and the selected square, which belong to the game's board and not
    // to the edited one.
    close_promotion_chooser();
    app.view.editor.open = true;
    from_board(&app.view.editor.position, app.game->board, app.game->side);
    say("Editing the position: pick a piece beside the board, click squares (right click clears); W/B side to "
        "move, C clear, I initial; ENTER accepts, ESC cancels");
}

bool position_editor_side_to_move(int side) {
    app.view.editor.position.side = side;
    return true;
}

// The side to move is kept here, whereas the initial position resets it to White.
bool position_editor_clear() {
    for (int& c : app.view.editor.position.cells) c = -1;
    app.view.editor.position.castle_homes = 0;
    return true;
}

bool position_editor_initial() {
    set_initial(&app.view.editor.position);
    return true;
}

bool position_editor_accept() {
    accept();
    return true;
}

bool position_editor_leave() {
    app.view.editor.open = false;
    say("The position editor was left; the game is as it was");
    return true;
}

bool position_editor_click(const BoardView& v, int x, int y, int button) {
    // The palette is tried before the board, and either button picks from it; the pick then serves
    // every later left click until another is made.
    const int entry = editor_palette_at(v, x, y);
    if (entry >= 0) {
        app.view.editor.picked = entry;
        return true;
    }
    const int s = view_square_at(v, x, y);
    if (s < 0) return false;
    app.view.editor.position.cells[s] = button == 2 ? -1 : palette_cell(app.view.editor.picked);
    return true;
}
