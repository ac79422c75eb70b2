#ifndef VELA_APP_APP_STATE_H
#define VELA_APP_APP_STATE_H

// The window program's state in one record, `app`: the shown Game, the displays and the resources they draw
// with, the files last used, the view state, and the state of each part (the engine's driver, the archive, and
// what each window keeps for its drawing). Everything here belongs to the event-loop thread; the
// file-dialog thread touches only its own request (file_dialog.h).
//
// The view state is what the windows show besides the Game: the input handlers and the engine's driver write it,
// the drawing code only reads it. The drawing code reads the Game and this record and calls no command.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/archive_files.h"
#include "app/board_view.h"
#include "app/edited_position.h"
#include "app/game_clock.h"
#include "app/game_end.h"
#include "app/output_lines.h"
#include "app/review_state.h"
#include "app/settings.h"
#include "app/tree_state.h"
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
    bool clocks = false;          // a game with clocks is played
    char clock_text[2][24] = {};  // "White 2:58"
    int clock_running = -1;       // the colour whose clock runs, or -1
    int title_score = 0;          // the shown position's evaluation for the title, in centipawns
    GameOutcome outcome;          // how the line ended (at its end), NONE while it goes on
    bool at_line_end = true;      // the shown position is the line's last
    // The status line under the record: the level, the time, who the engine plays, analysis, the end.
    std::string status;
    // The engine's latest lines for the shown position, readable: "d14 +0.61 1. e4 e5 2. Nf3 ...", best first.
    std::vector<std::string> engine_lines;
    bool has_bar_score = false;  // the bar shows the engine's latest score for the shown position
};

struct ViewState {
    bool flipped = false;                 // Black at the bottom
    bool bar_hidden = false;              // CTRL+E: the evaluation bar's place beside the board left empty
    int board_size = DEFAULT_BOARD_SIZE;  // the height the board window was last given
    int cursor_square = 28;               // e4
    int selected_square = -1;
    int blink_ticks = 0;
    BoardDrag drag;
    bool help_shown = false;
    ChooserState chooser;
    EditorState editor;
    int inspector_mode = 0;  // 0 knight, 1 bishop, 2 rook, 3 queen, 4 king
    EngineView engine;
};

// ---- The state of each part, which only that part's file changes ----

constexpr int INSPECTOR_START_SIZE = 480;

enum class EngineTask { NONE, MOVE, ANALYSIS, HINT };

// The engine's driver (engine_play.h): what it plays, how, and what it has found.
struct PlayState {
    EngineTask task = EngineTask::NONE;
    int engine_colour = -1;  // the side E plays, or -1
    int level = 0;           // index into ENGINE_LEVELS (engine_levels.h)
    int threads = 1;         // for the engine's moves and hints, + and - set it; analysis takes all processors but one
    int time_setting = 0;
    GameClock clock;
    bool clock_restart = false;  // a new game was shown: its clocks start afresh
    char shown_clock[2][16] = {};

    bool analysis_on = false;
    int serial = 0;            // counts the changes of the game
    int analysed_serial = -1;  // the change the last analysis was started after
    Move mark = NULL_MOVE;
    bool mark_is_hint = false;

    // A declared end (a flag's fall, a resignation) and the line it ended (game_line_key); it holds while the
    // line is that one.
    GameOutcome declared;
    uint64_t declared_line = 0;
    // The end of the line as last worked out, and the line it is for.
    GameOutcome outcome;
    uint64_t outcome_line = 0;
    bool engine_waits = false;  // a take-back against the engine: it answers only after the player's move
    bool own_tags = false;      // the names, date and time were given here, at the game's first move
    int analysis_lines = 1;     // the lines analysis shows, 1 to 3

    ALLEGRO_EVENT_SOURCE engine_source;  // the engine thread wakes the event loop through it
};

// The archive of games (game_archive.h).
struct ArchiveState {
    std::string folder;  // "" until archive_start found one that can be written
    bool warned = false;
    uint64_t kept_line = 0;     // a line kept already: read from a file, archived, or set aside
    CurrentFile current;        // this program's current file
    uint64_t current_line = 0;  // the line it holds; 0 when there is none
    // Games that could not be archived, each in a current file of its own, archived at the next chance.
    std::vector<CurrentFile> aside;
};

// The board window as last drawn without the selected piece, so that its blinking draws only that piece again.
struct BlinkCache {
    ALLEGRO_BITMAP* bitmap = nullptr;
    bool valid = false;
    int whole_frames = 0;  // blinking frames still to copy the whole bitmap rather than the selected square
};

// The labels', the bar's and H's fonts at the board's size; at the default size the labels use the text font.
struct ScaledFonts {
    int size = 0;
    ALLEGRO_FONT* labels = nullptr;
    ALLEGRO_FONT* bar = nullptr;
    ALLEGRO_FONT* help = nullptr;  // H's table: every row within the window's height
};
// What the board window keeps for its own drawing (board_window.h).
struct BoardWindowCache {
    BlinkCache blink_cache;
    bool board_redraw_due = false;
    // Frames drawn before the window system has given the drawing surface its new size are shown where the old
    // size put them: the ticks after a resize draw the board again.
    int redraws_after_resize = 0;
    ScaledFonts fonts;
};

// The numbers' font at the cells' size; at the default size the text font itself.
struct NumberFont {
    int cell = 0;
    ALLEGRO_FONT* font = nullptr;
};
// What the evaluation inspector keeps for its own drawing (eval_window.h).
struct InspectorCache {
    int inspector_size = INSPECTOR_START_SIZE;  // the side the window was last given
    // Frames drawn before the window system has given the drawing surface its new size are shown where the old
    // size put them: the ticks of the next half second draw the inspector again.
    int redraws_after_resize = 0;
    NumberFont numbers;
};

// The Iterations window's lines (output_sink.h).
struct IterationsState {
    std::unique_ptr<OutputLines> output_lines;
    bool drawing_held = false;
    bool draw_due = false;
};

// What the game record keeps for its own drawing (record_window.h); its list keeps its own (tree_state.h).
struct RecordCache {
    int panel_rows = 0;  // the status rows under the list, as last drawn
};

struct App {
    Game* game = nullptr;
    MoveList legal_moves;

    ALLEGRO_DISPLAY* board_display = nullptr;
    ALLEGRO_DISPLAY* record_display = nullptr;
    ALLEGRO_DISPLAY* iterations_display = nullptr;
    ALLEGRO_DISPLAY* inspector_display = nullptr;
    ALLEGRO_DISPLAY* graph_display = nullptr;  // the evaluation graph (eval_graph_window.h), when open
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

    PlayState play;
    ArchiveState archive;
    BoardWindowCache board_window;
    InspectorCache inspector;
    IterationsState iterations;
    RecordCache record;
    TreeViewState tree;
    ReviewState review;

    // The settings: those the rest of the state does not hold (the last folder, the book, the player's name)
    // are kept here, the rest is copied in from the state after every event; main.cpp writes the file whole
    // (settings_file, "" when no place for it is known) whenever they differ from what it last wrote.
    Settings settings;
    Settings settings_written;
    std::string settings_file;
    std::string settings_problem;  // why the file could not be read, said once in the Iterations window
    bool settings_unwritable = false;
    int menu_height = 0;  // what the menu bar takes above the board window's drawing surface
    // The board window is a GTK window (for its menus), whose place is its frame's; the other windows' places are
    // their insides'. The frame's corner lies this far above and left of the inside (0, 0 without a window manager).
    Point frame_offset = {0, 0};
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
// The position the board shows and takes moves on: a variation's (tree_state.h), or the shown Game's own.
inline Game* shown_game() { return app.tree.shown.path.empty() ? app.game : app.tree.shown.line; }
// The board window's geometry as it is now drawn.
inline BoardView current_board_view() { return board_view(app.view.board_size, app.view.flipped); }

#endif
