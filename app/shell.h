#ifndef VELA_APP_SHELL_H
#define VELA_APP_SHELL_H

// The window program's state, in namespace shell so that no engine header's parameter named `game` shadows it.
// Everything here belongs to the event-loop thread; the file-dialog thread touches only its own request
// (file_dialog.h).

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>

#include "app/window_layout.h"
#include "board/movegen.h"

struct Game;
struct OpeningBook;
struct FileDialogRequest;

namespace shell {

extern Game* game;
extern MoveList legal_moves;

extern ALLEGRO_DISPLAY* board_display;
extern ALLEGRO_DISPLAY* record_display;
extern ALLEGRO_DISPLAY* iterations_display;
extern ALLEGRO_DISPLAY* inspector_display;
extern ALLEGRO_DISPLAY* focus_display;
extern ALLEGRO_EVENT_QUEUE* event_queue;
extern ALLEGRO_TIMER* tick_timer;

extern int cursor_square;
extern int selected_square;
extern int blink_ticks;
extern int inspector_mode;  // 0 knight, 1 bishop, 2 rook, 3 queen, 4 king
extern Point inspector_place;  // where the inspector opens, fitted to the monitor at start-up

extern ALLEGRO_BITMAP* piece_bitmaps[2][6];  // [colour][kind]
extern ALLEGRO_BITMAP* side_icons[2];
extern ALLEGRO_BITMAP* cursor_bitmap;
extern ALLEGRO_BITMAP* figurine_sheet;
extern int figurine_set;
extern int figurine_set_max;
extern ALLEGRO_FONT* text_font;
extern ALLEGRO_FONT* figurine_font;
extern OpeningBook* opening_book;

extern bool has_position_file;
extern std::string position_file_path;
extern int position_file_record;
extern int position_file_games;  // games of the remembered PGN file; 0 when it is not read as one
extern bool has_last_dialog_path;
extern std::string last_dialog_path;
extern FileDialogRequest* active_dialog;

// ---- Shared steps of the event loop ----
void regenerate_legal_moves();
// Makes `next` the shown Game, frees the old one and gives the record window its plain title back; the old one
// is kept, title and all, when there is no new one.
bool replace_game(Game* next);
void set_side_icon();
// After a move or a search: the line ends at the shown ply, the legal moves, the icon, no selection.
void after_move();
void redraw_all();
// A new display of w x h pixels whose inside is at p, with or without a window manager's frame.
ALLEGRO_DISPLAY* create_display_at(Point p, int w, int h);
// ESC and a closed window: the search ends, the game is kept, and the program ends.
[[noreturn]] void leave_program();

}  // namespace shell

#endif
