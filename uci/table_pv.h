#ifndef VELA_UCI_TABLE_PV_H
#define VELA_UCI_TABLE_PV_H

// Lines checked against the current position, and lines that the table can carry on.

#include <vector>

#include "board/board.h"

struct Session;

// Keeps the line's moves that are legal in turn from the current position (it is cut at the first that is
// not). With `extend`, the line then goes on with the moves the table remembers, as the search's own final
// report does: legal moves only, no further than a position's second repetition, at most 30 moves in all.
void check_line(Session* s, std::vector<Move>* line, bool extend);

#endif
