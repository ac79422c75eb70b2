// The window program: start-up, the one event loop, and the commands it turns events into.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_native_dialog.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/board_input.h"
#include "app/board_window.h"
#include "app/game_archive.h"
#include "app/game_commands.h"
#include "app/key_table.h"
#include "app/clipboard.h"
#include "app/engine_play.h"
#include "app/file_dialog.h"
#include "app/eval_window.h"
#include "app/output_sink.h"
#include "app/redraw.h"
#include "app/record_window.h"
#include "app/app_state.h"
#include "app/window_layout.h"
#include "board/notation.h"
#include "book/book.h"
#include "core/output.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "search/engine.h"
#include "search/random.h"


namespace {

[[noreturn]] void fail(const char* message, int status) {
    std::fputs(message, stderr);
    std::exit(status);
}


Area monitor_around(Point p) {
    ALLEGRO_MONITOR_INFO info;
    const int adapters = al_get_num_video_adapters();
    for (int i = 0; i < adapters; ++i)
        if (al_get_monitor_info(i, &info) && p.x >= info.x1 && p.x < info.x2 && p.y >= info.y1 && p.y < info.y2)
            return Area{info.x1, info.y1, info.x2, info.y2};
    if (adapters > 0 && al_get_monitor_info(0, &info)) return Area{info.x1, info.y1, info.x2, info.y2};
    return Area{p.x - BOARD_LEFT, p.y, p.x + RECORD_W, p.y + 456 + ITERATIONS_H};
}

ALLEGRO_DISPLAY* clear_to_white(ALLEGRO_DISPLAY* d, const char* title) {
    if (!d) return nullptr;
    al_clear_to_color(al_map_rgb_f(1, 1, 1));
    al_flip_display();
    al_set_window_title(d, title);
    return d;
}

void load_single_piece_images() {
    static const char* const names[2][6] = {
        {"gfx/wp.png", "gfx/wn.png", "gfx/wb.png", "gfx/wr.png", "gfx/wq.png", "gfx/wk.png"},
        {"gfx/bp.png", "gfx/bn.png", "gfx/bb.png", "gfx/br.png", "gfx/bq.png", "gfx/bk.png"}};
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 6; ++k) app.piece_bitmaps[c][k] = al_load_bitmap(names[c][k]);
    for (int k = 0; k < 6; ++k) {
        if (!app.piece_bitmaps[0][k] || !app.piece_bitmaps[1][k]) fail("Can't load figurines\n", 1);
        al_convert_mask_to_alpha(app.piece_bitmaps[0][k], al_map_rgb_f(1, 0, 1));
        al_convert_mask_to_alpha(app.piece_bitmaps[1][k], al_map_rgb_f(1, 0, 1));
    }
    app.side_icons[0] = al_clone_bitmap(app.piece_bitmaps[0][KNIGHT]);
    app.side_icons[1] = al_clone_bitmap(app.piece_bitmaps[1][KNIGHT]);
    app.figurine_set = app.figurine_set_max = 0;
}

void first_game(int argc, char** argv) {
    const char* arg = argc > 1 ? argv[1] : nullptr;
    Game* loaded = nullptr;
    if (arg && (std::strstr(arg, ".epd") || std::strstr(arg, ".fen"))) {
        loaded = read_position_file(arg, 0);
        app.has_position_file = true;
        app.position_file_path = arg;
    } else if (arg && std::strstr(arg, ".pgn") && open_pgn_file(arg)) {
        return;
    }
    if (!loaded) loaded = game_create();
    if (!loaded) fail("Can't allocate the game\n", 1);
    app.game = loaded;
}

void start_up(int argc, char** argv) {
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
    const Area monitor = monitor_around(record);
    const Point fitted = fit_record_position(record, monitor);
    if (fitted.x != record.x || fitted.y != record.y) {
        al_set_window_position(app.record_display, fitted.x, fitted.y);
        record = fitted;
    }

    app.iterations_display = clear_to_white(create_display_at(iterations_position(record), ITERATIONS_W, ITERATIONS_H),
                                        "Vela - Iterations");
    app.board_display = create_display_at(board_position(record), BOARD_W, BOARD_H);
    al_set_new_display_flags(al_get_new_display_flags() ^ ALLEGRO_RESIZABLE);
    app.inspector_place = fit_inspector_position(record, monitor);
    if (!app.board_display) fail("Can't open display\n", 1);
    al_set_window_title(app.board_display, "Vela");
    app.focus_display = app.board_display;

    // Pieces are drawn smaller than the sheet's cells: filter them, with mipmaps for the small sizes.
    const int bitmap_flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(bitmap_flags | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR | ALLEGRO_MIPMAP);
    app.figurine_sheet = al_load_bitmap("gfx/figurines_big.png");
    app.cursor_bitmap = al_load_bitmap("gfx/indicator.png");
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

    app.text_font = al_load_font("gfx/DejaVuSansMono.ttf", 12, ALLEGRO_TTF_NO_KERNING);
    if (!app.text_font) fail("Can't load font\n", 0);
    app.figurine_font = al_load_bitmap_font("gfx/figurines-font.png");
    if (!app.figurine_font) fail("Can't load figurine figurine_font\n", 0);

    std::puts("Initialising Vela engine");
    engine_init();

    std::fputs("Opening opening book...", stdout);
    app.opening_book = book_open("bigbook.bin");
    std::puts(app.opening_book ? "done" : "false");

    set_default_output(output_sink);
    std::puts("Initialising new game");
    app.position_file_record = 0;
    archive_start();
    first_game(argc, argv);
    regenerate_legal_moves();

    app.tick_timer = al_create_timer(0.025);
    app.event_queue = al_create_event_queue();
    al_register_event_source(app.event_queue, al_get_mouse_event_source());
    al_register_event_source(app.event_queue, al_get_keyboard_event_source());
    al_register_event_source(app.event_queue, al_get_display_event_source(app.board_display));
    al_register_event_source(app.event_queue, al_get_display_event_source(app.record_display));
    if (app.iterations_display) al_register_event_source(app.event_queue, al_get_display_event_source(app.iterations_display));
    al_register_event_source(app.event_queue, al_get_timer_event_source(app.tick_timer));
    engine_play_init();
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
            if (event.mouse.display == app.record_display && event.mouse.dz != 0) return scroll_record(event.mouse.dz);
            if (event.mouse.display == app.board_display && board_mouse_move(event.mouse.x, event.mouse.y))
                request_board_redraw();
            return app.focus_display == app.iterations_display && event.mouse.dz != 0 && scroll_iterations(event.mouse.dz);
        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
            if (app.focus_display != app.board_display || event.mouse.display != app.board_display) return false;
            return board_mouse_down(event.mouse.x, event.mouse.y, event.mouse.button);
        case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
            if (event.mouse.display == app.record_display && event.mouse.button == 1)
                return click_record(event.mouse.x, event.mouse.y);
            // Only a release over one of the 64 squares of the board window counts; the margins do nothing.
            if (app.focus_display != app.board_display || event.mouse.display != app.board_display) return false;
            return board_mouse_up(event.mouse.x, event.mouse.y, event.mouse.button);
        case ALLEGRO_EVENT_DISPLAY_EXPOSE: return true;
        case ALLEGRO_EVENT_DISPLAY_RESIZE:
            // The new viewport goes to the current drawing context: the resized display's must be current.
            al_set_target_backbuffer(event.display.source);
            al_acknowledge_resize(event.display.source);
            // Keeps the board square; a resize to that shape asks for nothing more, so this cannot repeat.
            if (event.display.source == app.board_display) resize_board_window(event.display.width, event.display.height);
            if (event.display.source == app.inspector_display) resize_inspector(event.display.width, event.display.height);
            return true;
        case ALLEGRO_EVENT_DISPLAY_CLOSE:
            if (event.display.source != app.inspector_display) leave_program();
            al_unregister_event_source(app.event_queue, al_get_display_event_source(app.inspector_display));
            al_destroy_display(app.inspector_display);
            app.inspector_display = nullptr;
            return true;
        case ALLEGRO_EVENT_DISPLAY_SWITCH_IN: app.focus_display = event.display.source; return false;
        case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT: app.focus_display = nullptr; return false;
        default:
            if (event.type == DIALOG_DONE_EVENT && app.active_dialog && event.any.source == &app.active_dialog->event_source)
                return handle_dialog_done();
            if (event.type == ENGINE_EVENT) return engine_play_event(event);
            return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Tests and scripts read the console through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The README's table of keys, as the key table makes it; no window opens.
    if (argc == 2 && std::strcmp(argv[1], "--key-table") == 0) {
        std::fputs(key_table_markdown().c_str(), stdout);
        return 0;
    }
    start_up(argc, argv);
    bool redraw = false;
    for (;;) {
        ALLEGRO_EVENT event;
        al_wait_for_event(app.event_queue, &event);
        if (handle_event(event)) redraw = true;
        if (engine_play_react()) redraw = true;
        if (redraw && al_is_event_queue_empty(app.event_queue)) {
            redraw_all();
            redraw = false;
        } else if (!redraw && al_is_event_queue_empty(app.event_queue) && take_board_redraw()) {
            redraw_board();
        }
    }
}
