#ifndef VELA_SEARCH_CONSTANTS_H
#define VELA_SEARCH_CONSTANTS_H

// The search's named constants: score bounds, the depths at which its rules apply, the root's ordering bonuses
// and the futility margins. Depths are in eighths of a ply (ONE_PLY), scores in centipawns for the side to move.

#include <cstdint>

#include "search/search.h"

// ---- Scores ----
// Beyond ±MATE_BOUND a score is a mate (is_mate_score).
constexpr int MATE_BOUND = 15000;
static_assert(is_mate_score(MATE_BOUND + 1) && !is_mate_score(MATE_BOUND));
// A score above it is a mate or the bound itself: it makes a cut move a mate killer.
constexpr int MATE_FOUND = MATE_BOUND - 1;
// The highest beta an aspiration window still widens from: below a mate at the root.
constexpr int BETA_LIMIT = MATE - 1;
// A root move that leaves the king attacked: behind every legal one under every root ordering.
constexpr int ILLEGAL = -48000;

// ---- Depths at which the rules of a node apply ----
constexpr int RAZOR_MAX_DEPTH = 31;        // razoring below four plies
constexpr int FUTILITY_MAX_DEPTH = 32;     // futility reductions up to four plies
constexpr int IID_MIN_DEPTH = 32;          // an internal search for a move above four plies, without one
constexpr int MATE_THREAT_MAX_DEPTH = 40;  // the extension for a mate threat up to five plies
static_assert(RAZOR_MAX_DEPTH < 4 * ONE_PLY && FUTILITY_MAX_DEPTH == 4 * ONE_PLY &&
              MATE_THREAT_MAX_DEPTH == 5 * ONE_PLY);

// A stored result cuts a node only while the half-move count is at most this: nearer the fifty-move limit it may
// hide the coming draw.
constexpr int TT_CUT_FIFTY_LIMIT = 79;

// ---- The root's first ordering, added to the move's quiescence score ----
constexpr int ROOT_PROMOTION_BONUS = 1050;  // and the promoted piece's value
constexpr int ROOT_CAPTURE_BONUS = 950;     // and the exchange's value
constexpr int ROOT_QUIET_BONUS = 500;

// ---- Futility ----
// The margins by depth / ONE_PLY in whole plies: a move whose evaluation plus the margin stays below alpha is
// searched reduced.
inline constexpr int32_t futility_margin[6] = {0, 0, 300, 500, 900, 1500};

#endif
