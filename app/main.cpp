// The window program: start-up, the one event loop, and the commands it turns events into.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/board_input.h"
#include "app/board_window.h"
#include "app/clipboard.h"
#include "app/engine_levels.h"
#include "app/engine_play.h"
#include "app/eval_graph_window.h"
#include "app/eval_window.h"
#include "app/file_dialog.h"
#include "app/game_archive.h"
#include "app/game_commands.h"
#include "app/game_review.h"
#include "app/key_table.h"
#include "app/menus.h"
#include "app/output_sink.h"
#include "app/record_window.h"
#include "app/redraw.h"
#include "app/settings.h"
#include "app/tree_commands.h"
#include "app/window_layout.h"
#include "board/notation.h"
#include "book/book.h"
#include "core/data_files.h"
#include "core/output.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "search/engine.h"
#include "search/random.h"
#include "search/threads.h"

namespace {

[[noreturn]] void fail(const char* message, int status) {
    std::fputs(message, stderr);
    std::exit(status);
}

// Passes null through, so it can wrap a call that creates a display and leave the check to the
// caller. It clears the current target, which is the new display's backbuffer right after
// al_create_display; called later, it could clear another window.
ALLEGRO_DISPLAY* clear_to_white(ALLEGRO_DISPLAY* d, const char* title) {
    if (!d) return nullptr;
    al_clear_to_color(al_map_rgb_f(1, 1, 1));
    al_flip_display();
    al_set_window_title(d, title);
    return d;
}

// The program's own files, wherever it was installed or started from (core/data_files.h).
ALLEGRO_BITMAP* load_data_bitmap(const char* name) {
    const std::string path = find_data_file(name);
    return path.empty() ? nullptr : al_load_bitmap(path.c_str());
}

void load_single_piece_images() {
    static const char* const names[2][6] = {
        {"gfx/wp.png", "gfx/wn.png", "gfx/wb.png", "gfx/wr.png", "gfx/wq.png", "gfx/wk.png"},
        {"gfx/bp.png", "gfx/bn.png", "gfx/bb.png", "gfx/br.png", "gfx/bq.png", "gfx/bk.png"}};
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 6; ++k) app.piece_bitmaps[c][k] = load_data_bitmap(names[c][k]);
    for (int k = 0; k < 6; ++k) {
        if (!app.piece_bitmaps[0][k] || !app.piece_bitmaps[1][k]) fail("Can't load figurines\n", 1);
        al_convert_mask_to_alpha(app.piece_bitmaps[0][k], al_map_rgb_f(1, 0, 1));
        al_convert_mask_to_alpha(app.piece_bitmaps[1][k], al_map_rgb_f(1, 0, 1));
    }
    app.side_icons[0] = al_clone_bitmap(app.piece_bitmaps[0][KNIGHT]);
    app.side_icons[1] = al_clone_bitmap(app.piece_bitmaps[1][KNIGHT]);
    app.figurine_set = app.figurine_set_max = 0;
}

std::string lower_extension(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash ? slash : path, '.');
    std::string ext = dot ? dot : "";
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The file named on the command line, of any extension case: a PGN file's first game, else a position file's
// first record. One that cannot be read leaves the initial position and says why.
void first_game(const char* arg) {
    Game* loaded = nullptr;
    if (arg && lower_extension(arg) == ".pgn") {
        if (open_pgn_file(arg)) return;
    } else if (arg) {
        loaded = read_position_file(arg, 0);
        app.has_position_file = true;
        app.position_file_path = arg;
        if (!loaded) say(std::string("Could not read a position from ") + arg);
    }
    if (!loaded) loaded = game_create();
    if (!loaded) fail("Can't allocate the game\n", 1);
    app.game = loaded;
}

// The monitors as the settings' check of a saved place wants them.
std::vector<MonitorArea> monitors() {
    std::vector<MonitorArea> all;
    ALLEGRO_MONITOR_INFO info;
    for (int i = 0; i < al_get_num_video_adapters(); ++i)
        if (al_get_monitor_info(i, &info)) all.push_back({info.x1, info.y1, info.x2, info.y2});
    return all;
}

// The record and Iterations windows beside the board window as it is now, so that it covers neither.
// At start-up the board window is put beside the record window as the first layout has it, its inside level
// with the record window's.
void align_board_to_record() {
    Point record;
    measure_board_frame();
    al_get_window_position(app.record_display, &record.x, &record.y);
    const Point board = board_position(record);
    al_set_window_position(app.board_display, board.x - app.frame_offset.x, board.y - app.frame_offset.y);
}

// The menu bar takes its height from the board window's drawing surface, which the window system reports in
// a resize event: the window is made that much taller again, so that the board keeps its size.
void attach_menus() {
    if (!menus_attach(app.board_display)) return;
    ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
    if (!queue) return;
    al_register_event_source(queue, al_get_display_event_source(app.board_display));
    ALLEGRO_EVENT event;
    const double until = al_get_time() + 2;
    while (al_get_time() < until) {
        if (!al_wait_for_event_timed(queue, &event, 0.1f) || event.type != ALLEGRO_EVENT_DISPLAY_RESIZE) continue;
        al_acknowledge_resize(app.board_display);
        app.menu_height = BOARD_H - event.display.height;
        break;
    }
    al_destroy_event_queue(queue);
    if (app.menu_height < 0 || app.menu_height > 200) app.menu_height = 0;
    al_resize_display(app.board_display, BOARD_W, BOARD_H);
    al_set_target_backbuffer(app.board_display);
    al_acknowledge_resize(app.board_display);
}

// ---- Settings ----

WindowPlace place_of(ALLEGRO_DISPLAY* d) {
    WindowPlace place;
    if (!d) return place;
    place.known = true;
    al_get_window_position(d, &place.x, &place.y);
    return place;
}

void move_to_place(ALLEGRO_DISPLAY* d, const WindowPlace& place, int width) {
    if (d && window_place_usable(place, width, monitors())) al_set_window_position(d, place.x, place.y);
}

void load_kept_settings() {
    app.settings_file = settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    std::string reason;
    if (!app.settings_file.empty() && !load_settings(app.settings_file, &app.settings, &reason))
        app.settings_problem = "The settings file " + app.settings_file + " cannot be read (" + reason +
                               "): the defaults are used, and replace it at the next change";
    app.settings_written = app.settings;
}

// What the state holds now, copied into the settings; the file is written whole when they changed.
void keep_settings() {
    Settings& s = app.settings;
    s.level = app.play.level;
    s.time_control = app.play.time_setting;
    s.threads = app.play.threads;
    s.piece_set = app.figurine_set < 0 ? 0 : app.figurine_set;
    s.turned = app.view.flipped;
    s.bar_hidden = app.view.bar_hidden;
    s.board_size = app.view.board_size;
    s.board = place_of(app.board_display);
    s.record = place_of(app.record_display);
    if (app.iterations_display) s.iterations = place_of(app.iterations_display);
    if (app.inspector_display) s.inspector = place_of(app.inspector_display);
    if (app.settings_file.empty() || settings_text(s) == settings_text(app.settings_written)) return;
    if (!save_settings(app.settings_file, s) && !app.settings_unwritable) {
        app.settings_unwritable = true;
        say("Could not write the settings to " + app.settings_file);
    }
    app.settings_written = s;
}

void apply_settings() {
    const Settings& s = app.settings;
    if (s.level < ENGINE_LEVEL_COUNT) app.play.level = s.level;
    if (s.time_control < engine_time_setting_count()) app.play.time_setting = s.time_control;
    app.play.clock_restart = true;
    app.play.threads = usable_search_threads(s.threads);
    app.view.flipped = s.turned;
    app.view.bar_hidden = s.bar_hidden;
    if (s.piece_set <= app.figurine_set_max && app.figurine_sheet) cut_figurine_set(app.figurine_set = s.piece_set);
    align_board_to_record();
    if (s.board_size != BOARD_H) set_board_size(s.board_size);
    // Saved places count where they still lie on a monitor.
    move_to_place(app.board_display, s.board, al_get_display_width(app.board_display));
    move_to_place(app.record_display, s.record, RECORD_W);
    move_to_place(app.iterations_display, s.iterations, ITERATIONS_W);
    if (s.inspector.known && window_place_usable(s.inspector, INSPECTOR_W, monitors()))
        app.inspector_place = Point{s.inspector.x, s.inspector.y};
}

void start_up(const char* file) {
    if (!al_init()) fail("Couldn't initialise Allegro\n", 1);
    al_install_mouse();
    al_install_keyboard();
    al_init_primitives_addon();
    al_init_image_addon();
    al_init_font_addon();
    al_init_ttf_addon();
    al_init_native_dialog_addon();
    random_seed(uint32_t(std::time(nullptr)));

    al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 1, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_SAMPLES, 4, ALLEGRO_SUGGEST);
    // Without expose events a window uncovered by a dialog or another program stays as the cover left it.
    al_set_new_display_flags(al_get_new_display_flags() | ALLEGRO_RESIZABLE | ALLEGRO_GENERATE_EXPOSE_EVENTS);

    app.record_display = clear_to_white(al_create_display(RECORD_W, RECORD_H), "Vela");
    if (!app.record_display) fail("Can't open display\n", 1);
    Point record;
    al_get_window_position(app.record_display, &record.x, &record.y);
    const Area monitor =
        monitor_at(record, Area{record.x - BOARD_LEFT, record.y, record.x + RECORD_W, record.y + 456 + ITERATIONS_H});
    // Room for a menu bar of the usual height above the board; attach_menus learns the real one.
    const Point fitted = fit_record_position(record, monitor, 25);
    if (fitted.x != record.x || fitted.y != record.y) {
        al_set_window_position(app.record_display, fitted.x, fitted.y);
        record = fitted;
    }

    app.iterations_display = clear_to_white(
        create_display_at(iterations_position(record, 25), ITERATIONS_W, ITERATIONS_H), "Vela - Iterations");
    // The menus want a GTK window of their own on X.
    al_set_new_display_flags(al_get_new_display_flags() | ALLEGRO_GTK_TOPLEVEL);
    app.board_display = create_display_at(board_position(record), BOARD_W, BOARD_H);
    al_set_new_display_flags(al_get_new_display_flags() & ~(ALLEGRO_RESIZABLE | ALLEGRO_GTK_TOPLEVEL));
    app.inspector_place = fit_inspector_position(record, monitor);
    if (!app.board_display) fail("Can't open display\n", 1);
    al_set_window_title(app.board_display, "Vela");
    app.focus_display = app.board_display;
    attach_menus();

    // Pieces are drawn smaller than the sheet's cells: filter them, with mipmaps for the small sizes.
    const int bitmap_flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(bitmap_flags | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR | ALLEGRO_MIPMAP);
    app.figurine_sheet = load_data_bitmap("gfx/figurines_big.png");
    app.cursor_bitmap = load_data_bitmap("gfx/indicator.png");
    al_set_new_bitmap_flags(bitmap_flags);
    if (app.figurine_sheet) {
        const int cell = al_get_bitmap_width(app.figurine_sheet) / 6;
        const int sets = cell > 0 ? al_get_bitmap_height(app.figurine_sheet) / (2 * cell) : 0;
        app.figurine_set_max = sets - 1;
        app.figurine_set = app.figurine_set_max < 0 ? app.figurine_set_max : 0;
        if (app.figurine_set_max < 0) {
            // Less than one whole set: use the single images instead.
            al_destroy_bitmap(app.figurine_sheet);
            app.figurine_sheet = nullptr;
        }
    }
    if (app.figurine_sheet) {
        cut_figurine_set(app.figurine_set);
    } else {
        std::puts("Can't load");
        load_single_piece_images();
    }

    app.text_font = al_load_font(find_data_file("gfx/DejaVuSansMono.ttf").c_str(), 12, ALLEGRO_TTF_NO_KERNING);
    if (!app.text_font) fail("Can't load font\n", 0);
    app.figurine_font = al_load_bitmap_font(find_data_file("gfx/figurines-font.png").c_str());
    if (!app.figurine_font) fail("Can't load figurine figurine_font\n", 0);

    std::puts("Initialising Vela engine");
    engine_init();

    std::fputs("Opening opening book...", stdout);
    // The book the settings name, else the one the program ships.
    const std::string book = app.settings.book_file.empty() ? find_data_file("bigbook.bin") : app.settings.book_file;
    app.opening_book = book.empty() ? nullptr : book_open(book.c_str());
    std::puts(app.opening_book ? "done" : "false");

    set_default_output(output_sink);
    if (!app.settings_problem.empty()) say(app.settings_problem);
    std::puts("Initialising new game");
    app.position_file_record = 0;
    archive_start();
    first_game(file);
    regenerate_legal_moves();
    apply_settings();

    app.tick_timer = al_create_timer(0.025);
    app.event_queue = al_create_event_queue();
    al_register_event_source(app.event_queue, al_get_mouse_event_source());
    al_register_event_source(app.event_queue, al_get_keyboard_event_source());
    al_register_event_source(app.event_queue, al_get_display_event_source(app.board_display));
    al_register_event_source(app.event_queue, al_get_display_event_source(app.record_display));
    if (app.iterations_display)
        al_register_event_source(app.event_queue, al_get_display_event_source(app.iterations_display));
    al_register_event_source(app.event_queue, al_get_timer_event_source(app.tick_timer));
    al_register_event_source(app.event_queue, al_get_default_menu_event_source());
    engine_play_init();
    review_init();
    al_start_timer(app.tick_timer);

    app.view.blink_ticks = 0;
    redraw_board();
    set_side_icon();
}

bool handle_event(const ALLEGRO_EVENT& event) {
    switch (event.type) {
        case ALLEGRO_EVENT_KEY_CHAR:
            return handle_key(event.keyboard.keycode, event.keyboard.modifiers, event.keyboard.unichar);
        case ALLEGRO_EVENT_TIMER:
            app.view.blink_ticks += 1;
            // The blinking selection redraws the board window alone.
            board_window_tick();
            inspector_tick(app.game);
            return engine_play_tick();
        case ALLEGRO_EVENT_MOUSE_AXES:
            // The wheel over the record steps along the shown line: up towards its start.
            if (event.mouse.display == app.record_display && event.mouse.dz != 0)
                return !app.tree.comment.open && tree_step(event.mouse.dz > 0 ? -1 : +1);
            if (event.mouse.display == app.board_display && board_mouse_move(event.mouse.x, event.mouse.y))
                request_board_redraw();
            return app.focus_display == app.iterations_display && event.mouse.dz != 0 &&
                   scroll_iterations(event.mouse.dz);
        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
            // (see the release)
            if (event.mouse.display == app.board_display) app.focus_display = app.board_display;
            if (app.focus_display != app.board_display || event.mouse.display != app.board_display) return false;
            return board_mouse_down(event.mouse.x, event.mouse.y, event.mouse.button);
        case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
            if (event.mouse.display == app.record_display && event.mouse.button == 1)
                return click_record(event.mouse.x, event.mouse.y);
            if (event.mouse.display == app.graph_display && app.graph_display && event.mouse.button == 1)
                return graph_window_click(event.mouse.x, event.mouse.y);
            // Only a release over one of the 64 squares of the board window counts; the margins do nothing. Its
            // focus events may come late through the GTK frame: a press or release on it is the focus.
            if (event.mouse.display == app.board_display) app.focus_display = app.board_display;
            if (app.focus_display != app.board_display || event.mouse.display != app.board_display) return false;
            return board_mouse_up(event.mouse.x, event.mouse.y, event.mouse.button);
        case ALLEGRO_EVENT_MENU_CLICK: return menus_click(int(event.user.data1));
        case ALLEGRO_EVENT_DISPLAY_EXPOSE: return true;
        case ALLEGRO_EVENT_DISPLAY_RESIZE:
            // The new viewport goes to the current drawing context: the resized display's must be current.
            al_set_target_backbuffer(event.display.source);
            al_acknowledge_resize(event.display.source);
            // Keeps the board square; a resize to that shape asks for nothing more, so this cannot repeat.
            if (event.display.source == app.board_display) {
                resize_board_window(event.display.width, event.display.height);
                place_windows_around_board();
            }
            if (event.display.source == app.inspector_display)
                resize_inspector(event.display.width, event.display.height);
            return true;
        case ALLEGRO_EVENT_DISPLAY_CLOSE:
            if (app.graph_display && event.display.source == app.graph_display) {
                graph_window_close();
                return true;
            }
            if (event.display.source != app.inspector_display) leave_program();
            al_unregister_event_source(app.event_queue, al_get_display_event_source(app.inspector_display));
            al_destroy_display(app.inspector_display);
            app.inspector_display = nullptr;
            return true;
        case ALLEGRO_EVENT_DISPLAY_SWITCH_IN: app.focus_display = event.display.source; return false;
        // The board window's toolkit may tell of its focus lost after another window told of its focus won.
        case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
            if (app.focus_display == event.display.source) app.focus_display = nullptr;
            return false;
        default:
            if (event.type == DIALOG_DONE_EVENT && app.active_dialog &&
                event.any.source == &app.active_dialog->event_source)
                return handle_dialog_done();
            if (event.type == ENGINE_EVENT) return engine_play_event(event);
            if (event.type == REVIEW_EVENT) return review_event(event);
            return false;
    }
}

}  // namespace

const char* const USAGE =
    "usage: vela [FILE]\n"
    "The chess program's windows: a board, the game record and the engine's report.\n"
    "  FILE          a game (.pgn) or a position file (.epd, .fen) to open, in any case of the extension\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "  --key-table   the table of keys, in Markdown\n"
    "  --menus       the menus' items and their keys\n"
    "Settings are kept in $XDG_CONFIG_HOME/vela/settings.ini (else ~/.config/vela/settings.ini).\n"
    "The menus and the H key list every key.\n";

int main(int argc, char** argv) {
    // Tests and scripts read the console through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::fputs("vela " VELA_VERSION "\n", stdout);
            return 0;
        }
        // The README's table of keys, as the key table makes it; no window opens.
        if (std::strcmp(arg, "--key-table") == 0) {
            std::fputs(key_table_markdown().c_str(), stdout);
            return 0;
        }
        if (std::strcmp(arg, "--menus") == 0) {
            const std::string text = menus_text();
            std::fputs(text.c_str(), stdout);
            return text.find("missing: ") == std::string::npos ? 0 : 1;
        }
        if (arg[0] == '-' && arg[1] != 0) {
            std::fprintf(stderr, "vela: unknown option %s\n%s", arg, USAGE);
            return 2;
        }
        if (file) {
            std::fprintf(stderr, "vela: one file at a time\n%s", USAGE);
            return 2;
        }
        file = arg;
    }
    load_kept_settings();
    start_up(file);
    bool redraw = false;
    int ticks = 0;
    for (;;) {
        ALLEGRO_EVENT event;
        al_wait_for_event(app.event_queue, &event);
        if (handle_event(event)) redraw = true;
        if (engine_play_react()) redraw = true;
        // Window moves send no event: the timer looks once a second.
        if (event.type != ALLEGRO_EVENT_TIMER || ++ticks % 40 == 0) {
            keep_settings();
            menus_update();
        }
        tree_view_check();
        if (redraw && al_is_event_queue_empty(app.event_queue)) {
            redraw_all();
            redraw = false;
        } else if (!redraw && al_is_event_queue_empty(app.event_queue) && take_board_redraw()) {
            redraw_board();
        }
    }
}
