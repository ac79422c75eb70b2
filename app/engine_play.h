#ifndef VELA_APP_ENGINE_PLAY_H
#define VELA_APP_ENGINE_PLAY_H

// What the engine does for the player, on the engine thread (engine_control.h), driven by the event loop:
// SPACE (a move; during a search, move now), M (move now), E (the engine plays a side), L (strength), T (time
// and clocks), A (analysis), ? (a hint). Everything here runs on the event-loop thread.

#include <allegro5/allegro.h>

#include <string>

#include "app/app_state.h"
#include "app/game_end.h"
#include "board/board.h"

constexpr int ENGINE_TIME_MS = 5000;
constexpr int ENGINE_MAX_DEPTH = 60;
constexpr int HINT_TIME_MS = 1000;

constexpr unsigned ENGINE_EVENT = ALLEGRO_GET_EVENT_TYPE('e', 'N', 'G', '1');

// Registers the engine's event source with the event queue.
void engine_play_init();
// The engine's commands (key_table.h binds them to keys); true when the windows must be redrawn.
bool engine_key_space();              // SPACE: a move; during a search, move now
bool engine_key_move_now();           // M
bool engine_key_side();               // E
bool engine_key_level();              // L
bool engine_key_time();               // T
int engine_time_setting_count();      // how many times T steps through (the settings' time_control below it)
bool engine_key_analysis();           // A
bool engine_key_hint();               // ?
bool engine_key_threads(int change);  // + and -
bool engine_key_lines();              // V: the lines analysis shows, 1 to 3
// ENGINE_EVENT: the search printed something, found a better move or ended. True when the windows must be
// redrawn.
bool engine_play_event(const ALLEGRO_EVENT& event);
// Each tick of the timer: the clocks. True when the board window must be redrawn.
bool engine_play_tick();
// After every event: starts the search that is due (the engine's side to move, analysis of a new position).
// True when the windows must be redrawn.
bool engine_play_react();

enum class GameChange { MOVE, TAKE_BACK, REPLAY, NEW_GAME };
// Before a command changes the game: a running search ends without playing its move. A move is reported again
// afterwards, through after_game_move.
void before_game_change(GameChange change);
// After any move played on the shown Game: the clocks and the end of the game. `mover` is a colour.
void after_game_move(int mover);
// A flag's fall or a resignation ends the game: the search ends without its move, the clocks stop, the engine
// stops playing, and the end is written into the game.
void engine_play_declare_end(const GameOutcome& outcome);
// Before the editor or a dialog opens: a running search ends without its move (nothing starts while they are
// open).
void engine_play_stop_search();
// The side to move is the engine's: it plays that side, or thinks about the move it will play for it.
bool engine_owns_side_to_move();
// "Vela (level 1600)", "Vela (strongest)", or "Vela" at full strength.
std::string engine_player_name();
// "180+2" for a clock setting, "" for a time per move.
std::string engine_time_control_tag();
// Before the program ends: the search is ended and joined.
void engine_play_quit();

// Before each drawing: what the board window and the record show of the engine's work (app_state.h).
void engine_play_update_view(EngineView* view);

#endif
