#include "app/redraw.h"

#include "app/app_state.h"
#include "app/board_window.h"
#include "app/engine_control.h"
#include "app/engine_play.h"
#include "app/eval_graph_window.h"
#include "app/eval_score.h"
#include "app/eval_window.h"
#include "app/game_archive.h"
#include "app/game_review.h"
#include "app/output_sink.h"
#include "app/record_window.h"
#include "book/book.h"
#include "eval/eval.h"
#include "game/game.h"

namespace {

// The evaluation is not thread-safe: while the engine thinks, the title keeps the score of the shown position
// as it was computed when the search started.
void update_views() {
    // The board as high as its window is now, which the window system may have changed.
    app.view.board_size = al_get_display_height(app.board_display);
    engine_play_update_view(&app.view.engine);
    const std::string review = review_status();
    if (!review.empty()) app.view.engine.status += "\n" + review;
    Game* g = app.game;
    int score = engine_shown_score();
    if (!engine_running()) {
        g->root_board = g->board;
        score = evaluate(g, g->side, -16000, 16000);
    }
    app.view.engine.title_score = score;
    EngineScore last;
    if (engine_last_score(&last)) eval_scores_note(last.key, last.side, last.score);
}

void list_book_moves(Game* g) {
    if (!app.opening_book) return;
    BookEntry* entry = book_probe(app.opening_book, g->board, g->side);
    if (!entry) return;
    output_sink("Book moves: ");
    while (entry) {
        const int from = book_move_from(entry->move), to = book_move_to(entry->move);
        output_sink("%c%c-%c%c (%d) ", 'a' + (from & 7), '1' + (from >> 3), 'a' + (to & 7), '1' + (to >> 3),
                    int(entry->weight));
        book_release(entry);
        entry = book_next(app.opening_book);
    }
    output_sink("\n");
}

}  // namespace

// The game is kept before anything shows it: a move seen on the screen is on the disk.
void redraw_all() {
    keep_current_game(app.game);
    update_views();
    if (draw_board_window(shown_game())) list_book_moves(shown_game());
    if (app.inspector_display) draw_inspector(app.game);
    draw_record_window(app.game);
    draw_graph_window(app.game);
    draw_iterations_window();
}

void redraw_board() {
    keep_current_game(app.game);
    update_views();
    if (draw_board_blink(shown_game())) list_book_moves(shown_game());
}
