#ifndef VELA_APP_GAME_END_H
#define VELA_APP_GAME_END_H

// The end of a game by the rules the driver knows, as the game record shows it: checkmate and stalemate, a
// threefold repetition, the fifty-move rule (100 plies without a capture or a pawn move) and material that
// cannot mate. A mate on the hundredth ply is a mate. Draws are declared after a move, never in a position
// as it was read (the line's first Board).

struct Game;

enum class GameEnd { NONE, CHECKMATE, STALEMATE, REPETITION, FIFTY_MOVES, MATERIAL };

GameEnd game_end(Game* game);
// The game record's title for it ("Vela - draw by repetition"); "Vela" for NONE.
const char* game_end_title(GameEnd end);
// "1-0", "0-1" or "½-½" (UTF-8); side_to_move 0 White, 128 Black; "" for NONE.
const char* game_end_result(GameEnd end, int side_to_move);

#endif
