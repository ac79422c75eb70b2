#include "app/file_dialog.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/archive_files.h"
#include "app/game_archive.h"
#include "app/game_commands.h"
#include "app/output_sink.h"
#include "app/redraw.h"
#include "book/book.h"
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
// Extensions count in any case: GAME.PGN is a PGN file.
bool names_pgn(const char* path) {
    ALLEGRO_PATH* p = al_create_path(path);
    std::string ext = p ? al_get_path_extension(p) : "";
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool pgn = std::strstr(".pgn", ext.c_str()) != nullptr;
    al_destroy_path(p);
    return pgn;
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// The folder of a path as the chooser wants it, with its trailing slash.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the dialogs open: the folder last used, else the home folder.
std::string start_folder() {
    if (!app.settings.last_folder.empty()) return app.settings.last_folder + "/";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/" : std::string();
}

// Another opening book for the windows: kept when it can be read, and from then on in the settings.
bool choose_book(const std::string& path) {
    OpeningBook* book = book_open(path.c_str());
    if (!book) {
        show_error(("Could not read the opening book " + path).c_str());
        return false;
    }
    if (app.opening_book) book_close(app.opening_book);
    app.opening_book = book;
    app.settings.book_file = path;
    say("Opening book: " + path);
    return true;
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
        (app.game->white_name ? app.game->white_name : "?") + " - " +
        (app.game->black_name ? app.game->black_name : "?") + " (" + plies_text(app.game->length) + ")");
    if (!r.reason.empty()) show_partial_game(r.reason);
    return true;
}

// F6 onto a PGN file that holds games: the player chooses what becomes of them; the file is written whole.
// False when nothing was written (cancelled, or the file could not be written, which an error box says).
bool save_onto_pgn_file(const std::string& path, const std::string& old_text) {
    const std::vector<size_t> offsets = pgn_game_offsets(old_text);
    const std::string game = pgn_text(app.game);
    const std::string count = std::to_string(offsets.size()) + (offsets.size() == 1 ? " game" : " games");
    // The game shown came from this file: it may take its own place in it.
    const bool from_here = app.has_position_file && app.position_file_path == path && app.position_file_games > 0 &&
                           size_t(app.position_file_games) == offsets.size() &&
                           app.position_file_record < app.position_file_games;
    const std::string number = std::to_string(app.position_file_record + 1);
    std::string buttons = "Append this game";
    if (from_here) buttons += "|Replace game " + number;
    buttons += "|Replace the whole file (" + count + ")|Cancel";
    const std::string heading = path + " holds " + count;
    std::string text = "Append this game to them (kept as they are)";
    if (from_here) text += ", put it in the place of game " + number + " (read from there)";
    text += ", or replace the whole file with it, losing the " + count + "?";
    const int answer = al_show_native_message_box(app.board_display, "Save the game", heading.c_str(), text.c_str(),
                                                  buttons.c_str(), ALLEGRO_MESSAGEBOX_QUESTION);
    const int replace_game_button = from_here ? 2 : 0;
    const int replace_file_button = from_here ? 3 : 2;
    std::string written;
    std::string said;
    if (answer == 1) {
        written = pgn_appended(old_text, game);
        said = "Appended the game (" + plies_text(app.game->length) + ") to " + path + " as game " +
               std::to_string(offsets.size() + 1);
    } else if (answer == replace_game_button && answer > 0) {
        written = pgn_replaced(old_text, offsets, size_t(app.position_file_record), game);
        said = "Saved the game in the place of game " + number + " of " + path;
    } else if (answer == replace_file_button) {
        written = game;
        said = "Replaced " + path + " (" + count + ") with the game";
    } else {
        say("Nothing was saved");
        return false;
    }
    if (!write_whole_file(path, written)) {
        show_error("Could not write the selected file... sorry :(");
        return false;
    }
    say(said);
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
    // The patterns take the extensions in any case.
    const std::string folder = initial_path ? folder_of(initial_path) : start_folder();
    const char* start = folder.empty() ? nullptr : folder.c_str();
    if (mode == DIALOG_BOOK)
        request->chooser = al_create_native_file_dialog(start, "Choose the opening book", "*.[bB][iI][nN];*",
                                                        ALLEGRO_FILECHOOSER_FILE_MUST_EXIST);
    else if (mode & DIALOG_LOAD)
        request->chooser =
            al_create_native_file_dialog(start, "Open EPD/FEN/PGN file", "*.[pP][gG][nN];*.[eE][pP][dD];*.[fF][eE][nN]",
                                         ALLEGRO_FILECHOOSER_FILE_MUST_EXIST);
    else
        request->chooser = al_create_native_file_dialog(start, "Save position or game", "*.[eE][pP][dD];*.[pP][gG][nN]",
                                                        ALLEGRO_FILECHOOSER_SAVE);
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
    const std::string folder = folder_of(path);
    if (folder.size() > 1) app.settings.last_folder = folder.substr(0, folder.size() - 1);
    if (mode == DIALOG_BOOK) {
        choose_book(path);
        return true;
    }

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
    std::string old_text;
    if (pgn && read_whole_file(path, &old_text, true) && !pgn_game_offsets(old_text).empty()) {
        save_onto_pgn_file(path, old_text);
        return false;
    }
    const bool saved = pgn ? write_pgn_file(app.game, path.c_str()) : write_position_file(app.game, path.c_str());
    if (!saved)
        show_error("Could not write the selected file... sorry :(");
    else if (pgn)
        say("Saved the game (" + plies_text(app.game->length) + ") to " + path);
    else
        say("Saved the position to " + path);
    return false;
}

bool step_position_file(int delta) {
    // The games of a PGN file are stepped through up to its last; the records of other files as lines.
    if (app.has_position_file && app.position_file_games > 0) {
        const int record = app.position_file_record + delta;
        if (record < 0 || record >= app.position_file_games) {
            say("game " + std::to_string(app.position_file_record + 1) + " of " +
                std::to_string(app.position_file_games) + (delta > 0 ? " is the last" : " is the first"));
            return true;
        }
        app.position_file_record = record;
        load_pgn_game(record + 1, false);
        return true;
    }
    if (delta > 0)
        app.position_file_record += 1;
    else if (app.position_file_record > 0)
        app.position_file_record -= 1;
    if (!app.has_position_file) return false;
    replace_game(read_position_file(app.position_file_path.c_str(), app.position_file_record));
    return true;
}
