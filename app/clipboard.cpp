#include "app/clipboard.h"

#include <allegro5/allegro.h>

#include <string>

#include "app/app_state.h"
#include "app/file_dialog.h"
#include "app/game_commands.h"
#include "app/output_sink.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

bool put_text(const std::string& text) {
    if (al_set_clipboard_text(app.board_display, text.c_str())) return true;
    show_error("Could not copy to the clipboard");
    return false;
}

std::string moves_of(const Game* g) { return plies_text(g->length); }

std::string fen_of(const Game* g) {
    std::string fen = position_text(g);
    while (!fen.empty() && fen.back() == '\n') fen.pop_back();
    return fen;
}

// The text without white space at either end.
std::string trimmed(const char* text) {
    const std::string s = text;
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Allegro's X11 clipboard asks the clipboard's owner for the text and reads the answer before it has come, so
// one call gives what the previous call asked for. The first call asks; after a pause the second reads it.
std::string clipboard_text() {
    if (char* stale = al_get_clipboard_text(app.board_display)) al_free(stale);
    al_rest(0.1);
    char* clip = al_get_clipboard_text(app.board_display);
    const std::string text = clip ? trimmed(clip) : "";
    if (clip) al_free(clip);
    return text;
}

}  // namespace

bool copy_position() {
    const std::string fen = fen_of(shown_game());
    if (put_text(fen)) say("Copied the position to the clipboard: " + fen);
    return false;
}

bool copy_game() {
    if (put_text(pgn_text(app.game))) say("Copied the game (" + moves_of(app.game) + ") to the clipboard as PGN");
    return false;
}

bool paste_clipboard() {
    const std::string text = clipboard_text();
    if (text.empty()) {
        say("Nothing pasted: the clipboard holds no text");
        show_error("Could not paste: the clipboard holds no text");
        return false;
    }
    const char* fen_reason = nullptr;
    if (text.find('\n') == std::string::npos && text[0] != '[') {
        if (Game* loaded = load_position_text(text.c_str(), &fen_reason)) {
            replace_game(loaded);
            say("Pasted the position from the clipboard: " + fen_of(app.game));
            return true;
        }
    }
    const PgnImport r = import_pgn_text(text.data(), text.size());
    if (!r.game) {
        // A line that looks like a FEN is told why it is no position; other text why it is no game.
        const bool fen_like = fen_reason && text.find('/') != std::string::npos;
        const std::string reason =
            fen_like ? std::string("no position: ") + fen_reason : std::string("no game: ") + r.reason;
        say("Nothing pasted: the clipboard holds " + reason);
        show_error(("Could not paste the clipboard: it holds " + reason).c_str());
        return false;
    }
    replace_game(r.game);
    say("Pasted the game (" + moves_of(app.game) + ") from the clipboard");
    if (!r.reason.empty()) show_partial_game(r.reason);
    return true;
}
