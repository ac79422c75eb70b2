#ifndef VELA_APP_APP_STATE_H
#define VELA_APP_APP_STATE_H

// The window program's state in one record, `app`: the shown Game, the displays and the resources they draw
// with, the files last used, and the view state. Everything here belongs to the event-loop thread; the
// file-dialog thread touches only its own request (file_dialog.h).
//
// The view state is what the windows show besides the Game: the input handlers and the engine's driver write it,
// the drawing code only reads it. The drawing code reads the Game and this record and calls no command.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>

#include "app/board_view.h"
#include "app/edited_position.h"
#include "app/window_layout.h"
#include "board/movegen.h"

struct Game;
struct OpeningBook;
struct FileDialogRequest;

// The piece under the pointer while it is dragged; from is -1 when none is.
struct BoardDrag {
    int from = -1;
    int x = 0, y = 0;
    bool moved = false;  // the pointer has left the square it was pressed on
};

// The chooser of a promotion's piece (promotion_chooser.h).
struct ChooserState {
    bool open = false;
    Move move = NULL_MOVE;  // any of the four promotions; its squares and mover
};

// The position editor (position_editor.h).
struct EditorState {
    bool open = false;
    EditedPosition position{};
    int picked = 0;  // a palette entry
};

// What the engine's driver adds to the board window, brought up to date before each drawing.
struct EngineView {
    Move mark = NULL_MOVE;  // the analysis' best move or the hint
    bool mark_is_hint = false;
    bool clocks = false;       // a game with clocks is played
    char clock_text[2][16] = {};
    int clock_running = -1;    // the colour whose clock runs, or -1
    int time_loser = -1;       // the colour that lost on time when the shown position is where its flag fell
    int title_score = 0;       // the shown position's evaluation for the title, in centipawns
};

struct ViewState {
    bool flipped = false;  // Black at the bottom
    int board_size = DEFAULT_BOARD_SIZE;  // the height the board window was last given
    int cursor_square = 28;  // e4
    int selected_square = -1;
    int blink_ticks = 0;
    BoardDrag drag;
    bool help_shown = false;
    ChooserState chooser;
    EditorState editor;
    int inspector_mode = 0;  // 0 knight, 1 bishop, 2 rook, 3 queen, 4 king
    EngineView engine;
};

struct App {
    Game* game = nullptr;
    MoveList legal_moves;

    ALLEGRO_DISPLAY* board_display = nullptr;
    ALLEGRO_DISPLAY* record_display = nullptr;
    ALLEGRO_DISPLAY* iterations_display = nullptr;
    ALLEGRO_DISPLAY* inspector_display = nullptr;
    ALLEGRO_DISPLAY* focus_display = nullptr;
    ALLEGRO_EVENT_QUEUE* event_queue = nullptr;
    ALLEGRO_TIMER* tick_timer = nullptr;
    Point inspector_place = {0, 0};  // where the inspector opens, fitted to the monitor at start-up

    ALLEGRO_BITMAP* piece_bitmaps[2][6] = {};  // [colour][kind]
    ALLEGRO_BITMAP* side_icons[2] = {};
    ALLEGRO_BITMAP* cursor_bitmap = nullptr;
    ALLEGRO_BITMAP* figurine_sheet = nullptr;
    int figurine_set = 0;
    int figurine_set_max = 0;
    ALLEGRO_FONT* text_font = nullptr;
    ALLEGRO_FONT* figurine_font = nullptr;
    OpeningBook* opening_book = nullptr;

    bool has_position_file = false;
    std::string position_file_path;
    int position_file_record = 0;
    int position_file_games = 0;  // games of the remembered PGN file; 0 when it is not read as one
    bool has_last_dialog_path = false;
    std::string last_dialog_path;
    FileDialogRequest* active_dialog = nullptr;

    ViewState view;
};

extern App app;

// ---- Steps on the record alone ----
void regenerate_legal_moves();
void set_side_icon();
// After a move or a search: the line ends at the shown ply, the legal moves, the icon, no selection.
void after_move();
// A new display of w x h pixels whose inside is at p, with or without a window manager's frame.
ALLEGRO_DISPLAY* create_display_at(Point p, int w, int h);
// Replaces the piece images and side icons with set n of the figurine sheet; nothing without a sheet.
void cut_figurine_set(int n);
// The board window's geometry as it is now drawn.
inline BoardView current_board_view() { return board_view(app.view.board_size, app.view.flipped); }

#endif
