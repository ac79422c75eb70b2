#ifndef VELA_SEARCH_ENGINE_H
#define VELA_SEARCH_ENGINE_H

// Process-wide engine start-up: output defaults, attack tables, evaluation tables, then the functions that
// make the tables each Game holds (game_set_table_functions), in that order.
// Call once before any Game is created.
void engine_init();

#endif
