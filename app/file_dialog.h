#ifndef VELA_APP_FILE_DIALOG_H
#define VELA_APP_FILE_DIALOG_H

// The load (F5) and save (F6) dialogs. The native chooser blocks the thread that shows it, so it runs on a
// thread of its own, which reports back only through DIALOG_DONE_EVENT on the request's event source.

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <string>

constexpr int DIALOG_SAVE_EPD = 1;
constexpr int DIALOG_LOAD_EPD = 2;
constexpr int DIALOG_SAVE_PGN = 4;
constexpr int DIALOG_LOAD_PGN = 8;
constexpr int DIALOG_LOAD = DIALOG_LOAD_EPD | DIALOG_LOAD_PGN;
constexpr int DIALOG_SAVE = DIALOG_SAVE_EPD | DIALOG_SAVE_PGN;
constexpr int DIALOG_BOOK = 16;  // CTRL+B: the opening book
static_assert(DIALOG_LOAD == 10 && DIALOG_SAVE == 5);

constexpr unsigned DIALOG_DONE_EVENT = ALLEGRO_GET_EVENT_TYPE('e', 'N', 'F', '1');

struct FileDialogRequest {
    ALLEGRO_FILECHOOSER* chooser;
    ALLEGRO_EVENT_SOURCE event_source;
    ALLEGRO_THREAD* thread;
    int mode;
};

// `initial_path` may be none: the dialog opens in the folder last used, else in the home folder. The request's event
// source is registered with the event queue before the thread starts.
FileDialogRequest* open_file_dialog(const char* initial_path, int mode);
// The event loop's handling of DIALOG_DONE_EVENT; true when the windows must be redrawn.
bool handle_dialog_done();
void free_file_dialog(FileDialogRequest* request);
// N (+1) and P (-1); true when the windows must be redrawn. After a PGN file they step through its games.
bool step_position_file(int delta);
// Remembers the PGN file and shows its first game, or the reason in an error box; false when there is none.
bool open_pgn_file(const char* path);
// The same at game `number` (from 1), or at the last game when number is -1.
bool open_pgn_file_at(const char* path, int number);

// The error box, with the text as it stands (never a format).
void show_error(const char* text);
// A game read in part: the reason in the Iterations window and in a warning box.
void show_partial_game(const std::string& reason);

#endif
