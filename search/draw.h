#ifndef VELA_SEARCH_DRAW_H
#define VELA_SEARCH_DRAW_H

// Draws by repetition and by insufficient material. The Game's repetition_count is a cheap filter by the low
// 16 bits of the key; the scan back through the board stack compares full keys and stops at the last
// irreversible move (a capture, a pawn move, or a null move, whose word reads as a pawn move).

struct Game;
struct Board;

// Earlier positions of the current line identical to the current one, since the last irreversible move.
int repetition_scan(const Game* game);
// The current position occurred at least twice before on the line.
bool is_threefold(const Game* game);
// No pawn, rook or queen, and at most one knight or bishop in all.
bool insufficient_material(const Board* board);

#endif
