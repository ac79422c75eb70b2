#ifndef VELA_APP_GAME_REVIEW_H
#define VELA_APP_GAME_REVIEW_H

// G: the engine reviews the shown game in the background (search/game_analysis.h), every position of its
// line from the end to the start, on a thread of its own beside the engine's, so that the windows never wait
// for it. The worker searches a copy of the line and reports through REVIEW_EVENT; the event loop writes the
// result into the shown Game's tree (evaluations, marks, better lines, the accuracy), where the record and the
// archive take it. G again stops it: the positions done are written all the same. A review of a game that is
// no longer shown (another was opened, or its line was changed before the reviewed moves' end) stops, and
// writes nothing.

#include <allegro5/allegro.h>

#include <string>

constexpr unsigned REVIEW_EVENT = ALLEGRO_GET_EVENT_TYPE('r', 'V', 'W', '1');

// Registers the review's event source with the event queue.
void review_init();
// G: starts the review of the shown game, or stops the one running. True when the windows must be redrawn.
bool review_key();
// REVIEW_EVENT: progress, or the worker's end. True when the windows must be redrawn.
bool review_event(const ALLEGRO_EVENT& event);
// The progress line under the record while a review runs ("Game analysis: 12 of 41 positions, 0:15 left");
// empty otherwise.
std::string review_status();
// Another game replaces the shown one: a running review stops, and its work is dropped when it ends.
void review_game_replaced();
// Before the program ends: a running review is stopped, joined and what it did written into the game.
void review_quit();

#endif
