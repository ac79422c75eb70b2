#ifndef VELA_UCI_BOOK_CHOICE_H
#define VELA_UCI_BOOK_CHOICE_H

// The OwnBook option: a move from the opening book instead of a search.

#include "board/board.h"

struct Game;
struct Session;

// A book move of the Game's position, chosen at random in proportion to the weights; 0 when the book has none.
// The book is opened on first use; when it cannot be, an "info string" says so once (until BookFile changes)
// and every move is searched.
Move book_choice(Session* s, Game* game);
void close_book(Session* s);

#endif
