#ifndef VELA_APP_GAME_END_H
#define VELA_APP_GAME_END_H

// The end of a game by the rules the driver knows, as the game record shows it: checkmate and stalemate, a
// threefold repetition, the fifty-move rule (100 plies without a capture or a pawn move) and material that
// cannot mate. A mate on the hundredth ply is a mate. Draws are declared after a move, never in a position
// as it was read (the line's first Board). A flag's fall and a resignation are declared by the driver; they
// end the game as the rules do.

#include <string>

struct Game;

enum class GameEnd { NONE, CHECKMATE, STALEMATE, REPETITION, FIFTY_MOVES, MATERIAL, TIME_FORFEIT, RESIGNATION };

// How a game ended, and who lost it: the mated, flagged or resigning colour (0 White, 1 Black), -1 for a draw.
struct GameOutcome {
    GameEnd end = GameEnd::NONE;
    int loser = -1;
};

GameEnd game_end(Game* game);
// The outcome of the rules at the Game's current position (the mated side loses).
GameOutcome game_rule_outcome(Game* game);
// A declared end: the loser's colour.
inline GameOutcome declared_outcome(GameEnd end, int loser) { return GameOutcome{end, loser}; }

// The game record's title for it ("Vela - draw by repetition"); "Vela" for NONE.
const char* game_end_title(GameEnd end);
// "1-0", "0-1" or "½-½" (UTF-8); side_to_move 0 White, 128 Black; "" for NONE.
const char* game_end_result(GameEnd end, int side_to_move);

// The PGN Result of an outcome: "1-0", "0-1", "1/2-1/2", or "*" for NONE.
const char* outcome_pgn_result(const GameOutcome& outcome);
// The record's result: as the PGN one, with "½-½" (UTF-8); "" for NONE.
const char* outcome_record_result(const GameOutcome& outcome);
// The PGN Termination tag: "normal" for the rules and a resignation, "time forfeit" for a flag; "" for NONE.
const char* outcome_termination(const GameOutcome& outcome);
// In full, for the status line and the PGN comment after the last move: "Checkmate: Black wins", "Stalemate",
// "Draw by repetition", "Draw by the fifty-move rule", "Draw by insufficient material", "White lost on time",
// "Black resigns"; "" for NONE.
std::string outcome_text(const GameOutcome& outcome);

// Writes the end into the Game: the Result and Termination tags, the end in full as the comment after the last
// move (unless a comment stands there), and the line marked as the one the tags describe, so that they hold
// until the line changes.
void write_outcome(Game* game, const GameOutcome& outcome);

#endif
