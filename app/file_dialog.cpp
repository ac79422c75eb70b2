#include "app/file_dialog.h"

#include <cstring>
#include <string>

#include "app/game_archive.h"
#include "app/output_sink.h"
#include "app/app_state.h"
#include "app/game_commands.h"
#include "app/redraw.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

void* dialog_thread(ALLEGRO_THREAD*, void* arg) {
    // The displays' drawing contexts stay with the event-loop thread; the chooser needs only its parent window.
    FileDialogRequest* request = static_cast<FileDialogRequest*>(arg);
    al_show_native_file_dialog(app.board_display, request->chooser);
    ALLEGRO_EVENT event;
    std::memset(&event, 0, sizeof event);
    event.user.type = DIALOG_DONE_EVENT;
    al_emit_user_event(&request->event_source, &event, nullptr);
    return nullptr;
}

// The type test looks for the name's extension inside ".pgn", so a name without one, or ending in ".", ".p" or
// ".pg", also counts as a PGN file.
bool names_pgn(const char* path) {
    ALLEGRO_PATH* p = al_create_path(path);
    const char* ext = p ? al_get_path_extension(p) : "";
    const bool pgn = std::strstr(".pgn", ext) != nullptr;
    al_destroy_path(p);
    return pgn;
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

const char* const LOAD_FAILED = "Could not import the selected file... sorry :(";

// Game `number` of the remembered PGN file, shown with the count of its games; false when it cannot be had.
bool load_pgn_game(int number, bool count_games) {
    const PgnImport r = import_pgn_file(app.position_file_path.c_str(), number, count_games);
    if (count_games) app.position_file_games = r.games;
    if (!r.game) {
        show_error((std::string(LOAD_FAILED) + "\n" + r.reason).c_str());
        return false;
    }
    replace_game(r.game);
    archive_note_loaded(app.game);
    say("game " + std::to_string(number) + " of " + std::to_string(app.position_file_games) + ": " +
        (app.game->white_name ? app.game->white_name : "?") + " - " + (app.game->black_name ? app.game->black_name : "?") + " (" +
        std::to_string(app.game->length) + " moves)");
    if (!r.reason.empty()) show_partial_game(r.reason);
    return true;
}

}  // namespace

void show_error(const char* text) {
    al_show_native_message_box(app.board_display, "Error", "", text, nullptr, ALLEGRO_MESSAGEBOX_ERROR);
}

void show_partial_game(const std::string& reason) {
    // The box blocks the event loop: the game is drawn first, as far as it was read.
    say("The game stops early: " + reason);
    redraw_all();
    al_show_native_message_box(app.board_display, "Warning", "The game was read as far as it could be", reason.c_str(),
                               nullptr, ALLEGRO_MESSAGEBOX_WARN);
}

bool open_pgn_file(const char* path) { return open_pgn_file_at(path, 1); }

bool open_pgn_file_at(const char* path, int number) {
    app.has_position_file = true;
    app.position_file_path = path;
    app.position_file_record = 0;
    app.position_file_games = 0;
    if (number < 0) {
        // The last game: the games are counted first.
        const PgnImport counted = import_pgn_file(path, 1, true);
        game_free(counted.game);
        app.position_file_games = counted.games;
        if (app.position_file_games < 1) return load_pgn_game(1, true);
        app.position_file_record = app.position_file_games - 1;
        return load_pgn_game(app.position_file_games, false);
    }
    return load_pgn_game(number, true);
}

FileDialogRequest* open_file_dialog(const char* initial_path, int mode) {
    FileDialogRequest* request = new FileDialogRequest{};
    if (mode & DIALOG_LOAD)
        request->chooser = al_create_native_file_dialog(initial_path, "Open EPD/FEN/PGN file", ".;*.pgn;*.epd;*.fen",
                                                        ALLEGRO_FILECHOOSER_FILE_MUST_EXIST);
    else
        request->chooser =
            al_create_native_file_dialog(initial_path, "Save position or game", "*.epd;*.pgn", ALLEGRO_FILECHOOSER_SAVE);
    al_init_user_event_source(&request->event_source);
    request->mode = mode;
    al_register_event_source(app.event_queue, &request->event_source);
    request->thread = request->chooser ? al_create_thread(dialog_thread, request) : nullptr;
    if (!request->thread) {
        free_file_dialog(request);
        return nullptr;
    }
    al_start_thread(request->thread);
    return request;
}

void free_file_dialog(FileDialogRequest* request) {
    if (!request) return;
    if (request->thread) al_destroy_thread(request->thread);
    al_unregister_event_source(app.event_queue, &request->event_source);
    al_destroy_user_event_source(&request->event_source);
    if (request->chooser) al_destroy_native_file_dialog(request->chooser);
    delete request;
}

bool handle_dialog_done() {
    FileDialogRequest* request = app.active_dialog;
    app.active_dialog = nullptr;
    al_unregister_event_source(app.event_queue, &request->event_source);
    if (al_get_native_file_dialog_count(request->chooser) < 1) {
        free_file_dialog(request);
        return false;
    }
    // The path is copied, so the request can go at once.
    const std::string path = al_get_native_file_dialog_path(request->chooser, 0);
    int mode = request->mode;
    free_file_dialog(request);
    app.has_last_dialog_path = true;
    app.last_dialog_path = path;

    if (mode & DIALOG_LOAD) {
        if (names_pgn(path.c_str())) {
            open_pgn_file(path.c_str());
            return true;
        }
        app.has_position_file = true;
        app.position_file_path = path;
        app.position_file_record = 0;
        app.position_file_games = 0;
        if (!replace_game(read_position_file(path.c_str(), 0))) show_error(LOAD_FAILED);
        return true;
    }
    // A save: a name ending in ".pgn" gets the whole game as PGN, any other name the shown position as EPD.
    const bool pgn = ends_with(path, ".pgn");
    const bool saved = pgn ? write_pgn_file(app.game, path.c_str()) : write_position_file(app.game, path.c_str());
    if (!saved) show_error("Could not write the selected file... sorry :(");
    else if (pgn) say("Saved the game (" + std::to_string(app.game->length) + " moves) to " + path);
    else say("Saved the position to " + path);
    return false;
}

bool step_position_file(int delta) {
    // The games of a PGN file are stepped through up to its last; the records of other files as lines.
    if (app.has_position_file && app.position_file_games > 0) {
        const int record = app.position_file_record + delta;
        if (record < 0 || record >= app.position_file_games) {
            say("game " + std::to_string(app.position_file_record + 1) + " of " + std::to_string(app.position_file_games) +
                (delta > 0 ? " is the last" : " is the first"));
            return true;
        }
        app.position_file_record = record;
        load_pgn_game(record + 1, false);
        return true;
    }
    if (delta > 0) app.position_file_record += 1;
    else if (app.position_file_record > 0) app.position_file_record -= 1;
    if (!app.has_position_file) return false;
    replace_game(read_position_file(app.position_file_path.c_str(), app.position_file_record));
    return true;
}
