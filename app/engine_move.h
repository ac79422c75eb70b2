#ifndef VELA_APP_ENGINE_MOVE_H
#define VELA_APP_ENGINE_MOVE_H

struct Game;

constexpr int ENGINE_TIME_MS = 5000;
constexpr int ENGINE_MAX_DEPTH = 60;

// The engine thinks for at most ENGINE_TIME_MS and plays its move on the Game; false when it played none.
bool engine_move(Game* game);

#endif
