#ifndef VELA_GAME_ENGINE_H
#define VELA_GAME_ENGINE_H

// Process-wide engine start-up: output defaults, attack tables, evaluation tables, in that order.
// Call once before any Game is created.
void engine_init();

#endif
