/*
 * Keeps played games on disk, with one shared record of what has been written. A game is reduced
 * to a signature of its line, and comparing that with the line last kept and the line in
 * current.pgn decides whether a file is touched. archive_start must come first, since an empty
 * folder name turns writing off. Failures are told once through not_kept, and the program goes on.
 */
#include "app/game_archive.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/archive_files.h"
#include "app/file_dialog.h"
#include "app/output_sink.h"
#include "app/shell.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

struct Archive {
    std::string folder;  // "" until archive_start found one that can be written
    bool warned = false;
    uint64_t kept_line = 0;      // a line kept already: read from a file, or archived
    uint64_t current_line = 0;   // the line current.pgn holds; 0 when there is no current.pgn
};
Archive archive;

// A game's line: its first position and every move to the end of the line.
uint64_t line_signature(const Game* g) {
    // Player names are not mixed in, so a change to them alone does not make a new line.
    uint64_t h = g->board_stack[0].key ^ (uint64_t(g->length) << 1) ^ 0x51ED270B27A3C4D5ULL;
    for (int i = 0; i < g->length; ++i) h = (h ^ g->move_history[i]) * 0x100000001B3ULL;
    // The lowest bit is forced on, so no signature is ever 0, the value that stands for no line.
    return h | 1;
}

bool worth_keeping(const Game* g) { return g && g->length > 0 && line_signature(g) != archive.kept_line; }

void not_kept(const std::string& why) {
    if (archive.warned) return;
    archive.warned = true;
    say("Games are not being kept: " + why);
}

std::string path_of(const char* name) { return archive.folder + "/" + name; }

void remove_current() {
    // current_line is set only after this run wrote current.pgn, so a file it did not write is not
    // removed here.
    if (archive.folder.empty() || !archive.current_line) return;
    std::remove(path_of(CURRENT_NAME).c_str());
    archive.current_line = 0;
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
    // Set only once the folder is known to be usable, because the other functions take a non-empty
    // name as leave to write.
    archive.folder = folder;
    bool recovered = false;
    if (!recover_current(folder, &recovered)) not_kept("cannot write " + path_of(ARCHIVE_NAME));
    else if (recovered) say("The game of a run that did not end normally was kept in " + path_of(ARCHIVE_NAME));
}

void archive_game(Game* g) {
    if (!worth_keeping(g) || archive.folder.empty()) return;
    if (!append_game(path_of(ARCHIVE_NAME), pgn_text(g))) {
        not_kept("cannot write " + path_of(ARCHIVE_NAME));
        return;
    }
    // The working copy goes only after the append succeeded; a failed append has returned above
    // and leaves it in place.
    remove_current();
    archive.kept_line = line_signature(g);
}

void archive_at_exit(Game* g) {
    archive_game(g);
    remove_current();
}

void keep_current_game(Game* g) {
    if (archive.folder.empty()) return;
    // A game without moves, or one kept already, needs no working copy, so one left by an earlier
    // line is removed.
    if (!worth_keeping(g)) {
        remove_current();
        return;
    }
    const uint64_t line = line_signature(g);
    if (line == archive.current_line) return;
    if (!write_whole_file(path_of(CURRENT_NAME), pgn_text(g))) {
        not_kept("cannot write " + path_of(CURRENT_NAME));
        return;
    }
    archive.current_line = line;
}

void archive_note_loaded(const Game* g) { archive.kept_line = g ? line_signature(g) : 0; }

bool open_archive() {
    if (archive.folder.empty()) {
        say("There is no archive of games: they are not being kept");
        return false;
    }
    std::string text;
    if (!read_whole_file(path_of(ARCHIVE_NAME), &text, true) || text.empty()) {
        say("The archive " + path_of(ARCHIVE_NAME) + " holds no games yet");
        return false;
    }
    // The shown game first, so that the archive ends with it.
    archive_game(shell::game);
    return open_pgn_file_at(path_of(ARCHIVE_NAME).c_str(), -1);
}
