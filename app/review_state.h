#ifndef VELA_APP_REVIEW_STATE_H
#define VELA_APP_REVIEW_STATE_H

// The state of the game review (game_review.h) and of the evaluation graph's window (eval_graph_window.h).
// The event loop's thread owns all of it; the review's worker thread touches only `stop` and the record it
// was given, which the event loop reads again only after joining it.

#include <allegro5/allegro.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "search/game_analysis.h"

struct ReviewState {
    bool running = false;
    std::atomic<bool> stop{false};
    std::thread worker;
    std::unique_ptr<GameAnalysis> pending;  // the worker's result: written by it, read after the join
    // The latest progress the worker reported.
    int done = 0, total = 0;
    int64_t ms_left = 0;
    // The line under review (its first Board and moves): a shown game whose line no longer begins so stops it.
    uint64_t start_key = 0;
    std::vector<Move> moves;
    // The last analysis written into the shown game, which the graph draws while the game's line begins with
    // its moves.
    GameAnalysis written;
    bool has_written = false;
    ALLEGRO_EVENT_SOURCE source;  // the worker wakes the event loop through it
};

#endif
