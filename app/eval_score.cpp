/*
 * Remembers the scores that searches gave in one table shared by the whole file, and turns a score
 * into a bar share or a text. Scores are turned to White's side when noted, so the readers never
 * need to flip them. Entries stay until eval_scores_clear, and a new score for the same position
 * replaces the old one.
 */
#include "app/eval_score.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "game/game.h"
#include "search/search.h"

namespace {

// At most one entry per position searched in this game, which stays small.
std::unordered_map<uint64_t, int> scores;

// The side is mixed into the key, so one board keeps a separate score for each side to move.
uint64_t entry_key(uint64_t key, int side) { return key ^ (side ? 0x9E3779B97F4A7C15ULL : 0); }

bool is_mate(int score) { return score > 15000 || score < -15000; }

}  // namespace

void eval_scores_note(uint64_t key, int side, int score) { scores[entry_key(key, side)] = side ? -score : score; }

void eval_scores_clear() { scores.clear(); }

bool eval_scores_lookup(const Game* game, int* white_score) {
    for (int back = 0; back <= 1 && back <= game->ply; ++back) {
        // One ply back the other side was to move.
        const int side = back % 2 ? game->side ^ SIDE_BLACK : game->side;
        const auto it = scores.find(entry_key(game->board_stack[game->ply - back].key, side));
        if (it != scores.end()) {
            *white_score = it->second;
            return true;
        }
    }
    return false;
}

bool eval_scores_find(uint64_t key, int side, int* white_score) {
    const auto it = scores.find(entry_key(key, side));
    if (it == scores.end()) return false;
    *white_score = it->second;
    return true;
}

double eval_white_share(int white_score) {
    if (is_mate(white_score)) return white_score > 0 ? 1.0 : 0.0;
    // A score of 200 gives 0.5 + 0.5 * tanh(0.5), about 0.73.
    return 0.5 + 0.5 * std::tanh(white_score / 400.0);
}

std::string eval_text(int white_score) {
    char text[16];
    if (is_mate(white_score)) {
        // The mated side stands at height MATE - |score| above the root's replies.
        const int height = MATE - (white_score > 0 ? white_score : -white_score);
        // Plies become moves: height 4 prints M3, while heights 3 and 2 both print M2.
        std::snprintf(text, sizeof text, "%sM%d", white_score > 0 ? "" : "-", height / 2 + 1);
    } else if (white_score == 0) {
        std::snprintf(text, sizeof text, "0.00");
    } else {
        std::snprintf(text, sizeof text, "%+.2f", white_score / 100.0);
    }
    return text;
}
