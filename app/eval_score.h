#ifndef VELA_APP_EVAL_SCORE_H
#define VELA_APP_EVAL_SCORE_H

// The evaluation bar's arithmetic, without a display: the scores searches gave, by position, from White's
// view; the share of the bar that is White's; and the text at its end.

#include <cstdint>
#include <string>

struct Game;

// Keeps the score a search gave the position (Board key and side to move); `score` is for the side to move.
void eval_scores_note(uint64_t key, int side, int score);
// Forgets every score (a new game).
void eval_scores_clear();
// White's score of the shown position, or, when it was not searched, of the position before the last move
// (the search that played that move); false when neither was searched.
bool eval_scores_lookup(const Game* game, int* white_score);

// White's share of the bar, 0..1: even at 0, nearly all at a few pawns, all of it for a mate.
double eval_white_share(int white_score);
// "+0.51", "-1.20", "0.00", "M3" (White mates in 3), "-M2" (Black mates in 2).
std::string eval_text(int white_score);

#endif
