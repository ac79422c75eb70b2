#ifndef VELA_APP_MENUS_H
#define VELA_APP_MENUS_H

// The board window's menu bar: Game, Moves, Engine, View and Help. Every item names one binding of the key
// table (key_table.h) by its keys, shows those keys and, clicked, runs that binding as the key would, so an
// item and its key cannot disagree. Checked items show the level, the time control, the side the engine plays,
// the analysis and the turned board.

#include <allegro5/allegro.h>

#include <string>

// Attaches the menu bar to the display; false when the system has no menus (the keys still work).
bool menus_attach(ALLEGRO_DISPLAY* display);
// ALLEGRO_EVENT_MENU_CLICK with the item's id; true when the windows must be redrawn.
bool menus_click(int id);
// After every event: the checked items and the captions that carry a value, changed only where they differ.
void menus_update();
// The menus as text, one item a line ("Game > New game  Ctrl+N"), for `vela --menus`; every item whose keys no
// binding of the table has, and every row of the board's keys that no item stands for, is named on a line
// starting with "missing:".
std::string menus_text();

#endif
