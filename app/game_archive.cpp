#include "app/game_archive.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/archive_files.h"
#include "app/output_sink.h"
#include "app/record_tree.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

uint64_t mix_text(uint64_t h, const char* text) {
    for (const char* c = text ? text : ""; *c; ++c) h = (h ^ uint8_t(*c)) * 0x100000001B3ULL;
    return (h ^ 0xFF) * 0x100000001B3ULL;
}

// A game: its tags, its first position and every move to the end of the line. A result given to a game changes
// it; a game begun here is another game whatever its moves (archive_note_new_game).
uint64_t line_signature(const Game* g) {
    uint64_t h = g->board_stack[0].key ^ (uint64_t(g->length) << 1) ^ 0x51ED270B27A3C4D5ULL;
    for (int i = 0; i < g->length; ++i) h = (h ^ g->move_history[i]) * 0x100000001B3ULL;
    for (int i = 0; i < g->tag_count; ++i) h = mix_text(mix_text(h, g->tags[i].name), g->tags[i].value);
    // A comment, a mark or a variation made changes the game too.
    h = mix_notes_key(h, g->notes);
    return h | 1;
}

bool worth_keeping(const Game* g) { return g && g->length > 0 && line_signature(g) != app.archive.kept_line; }

void not_kept(const std::string& why) {
    if (app.archive.warned) return;
    app.archive.warned = true;
    say("Games are not being kept: " + why);
}

std::string archive_path() { return app.archive.folder + "/" + ARCHIVE_NAME; }

void remove_current() {
    app.archive.current.remove();
    app.archive.current_line = 0;
}

// The games set aside earlier go to the archive first, in their order; the first that cannot stops the rest.
void archive_set_aside() {
    while (!app.archive.aside.empty()) {
        CurrentFile& file = app.archive.aside.front();
        std::string text;
        if (!read_whole_file(file.path(), &text, false) || !append_game(archive_path(), text)) return;
        file.remove();
        app.archive.aside.erase(app.archive.aside.begin());
    }
}

// The archive cannot take the game: its current file moves aside and keeps it, so that the next game has a
// current file of its own and the next start (or the next archiving) finds this one.
void set_game_aside(Game* g, const std::string& text) {
    not_kept("cannot write " + archive_path());
    const uint64_t line = line_signature(g);
    if (app.archive.current_line != line && app.archive.current.write(text)) app.archive.current_line = line;
    CurrentFile aside;
    if (app.archive.current_line == line && app.archive.current.set_aside(&aside)) {
        say("The game stays in " + aside.path() + ": cannot write " + archive_path());
        app.archive.aside.push_back(std::move(aside));
        app.archive.current_line = 0;
        app.archive.kept_line = line;
        return;
    }
    if (!app.archive.current.exists()) {
        say("The game cannot be kept: cannot write " + archive_path() + " nor " + app.archive.current.path());
        return;
    }
    // The file could not move: it stays as it is, and no later game is written over it.
    say("The game stays in " + app.archive.current.path() + ": cannot write " + archive_path());
    app.archive.aside.push_back(std::move(app.archive.current));
    app.archive.current = CurrentFile{};
    app.archive.current_line = 0;
    app.archive.kept_line = line;
}

}  // namespace

void archive_start() {
    const std::string folder = archive_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
        not_kept("no data folder (neither XDG_DATA_HOME nor HOME is set)");
        return;
    }
    if (!make_folders(folder)) {
        not_kept("cannot make or write " + folder);
        return;
    }
    app.archive.folder = folder;
    RecoveredGames found;
    recover_current(folder, &found);
    for (int i = 0; i < found.kept; ++i)
        say("The game of a run that did not end normally was kept in " + archive_path());
    for (int i = 0; i < found.kept_aside; ++i)
        say("A game that could not be archived before was kept in " + archive_path());
    if (!found.stuck.empty()) not_kept("cannot write " + archive_path());
    for (const std::string& path : found.stuck) say("The game stays in " + path + ": cannot write " + archive_path());
    app.archive.current.name_in(folder, long(getpid()));
}

void archive_game(Game* g) {
    if (app.archive.folder.empty()) return;
    archive_set_aside();
    if (!worth_keeping(g)) return;
    const std::string text = pgn_text(g);
    if (!append_game(archive_path(), text)) {
        set_game_aside(g, text);
        return;
    }
    // Only now that the archive holds the game may its current file go.
    remove_current();
    app.archive.kept_line = line_signature(g);
}

void archive_at_exit(Game* g) {
    archive_game(g);
    // A current file still there holds a game the archive could not take: it stays for the next start.
}

void keep_current_game(Game* g) {
    if (app.archive.folder.empty()) return;
    if (!worth_keeping(g)) {
        remove_current();
        return;
    }
    const uint64_t line = line_signature(g);
    if (line == app.archive.current_line) return;
    if (!app.archive.current.write(pgn_text(g))) {
        not_kept("cannot write " + app.archive.current.path());
        return;
    }
    app.archive.current_line = line;
}

void archive_note_loaded(const Game* g) { app.archive.kept_line = g ? line_signature(g) : 0; }

void archive_note_new_game() { app.archive.kept_line = 0; }

bool archive_has_games(std::string* path) {
    if (app.archive.folder.empty()) {
        say("There is no archive of games: they are not being kept");
        return false;
    }
    std::string text;
    if (!read_whole_file(archive_path(), &text, true) || text.empty()) {
        say("The archive " + archive_path() + " holds no games yet");
        return false;
    }
    *path = archive_path();
    return true;
}
