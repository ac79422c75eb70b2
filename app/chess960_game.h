#ifndef VELA_APP_CHESS960_GAME_H
#define VELA_APP_CHESS960_GAME_H

// A new game from one of the 960 numbered Chess960 start positions (0 to 959 in the standard numbering, 518
// being the standard start): the digits typed on the board make the number, and CTRL+DELETE starts the game,
// from a random start when no digits were typed. The game is tagged Variant "Chess960", so that its PGN says
// so even when its king and rooks stand where the standard start has them.

// A digit typed on the board (0 to 9): the number so far, of which the last three digits count.
bool chess960_digit(int digit);
// CTRL+DELETE: the new game, or a message and no change when the number names no start.
bool new_chess960_game();

#endif
