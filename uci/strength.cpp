#include "uci/strength.h"

#include <cmath>

#include "search/search.h"
#include "uci/options.h"

namespace {

// Calibrated against a peer engine's own rating scale with short matches at a fast clock (tools/uci_match.py):
// the moves per move at UCI_ELO_MIN, doubling every ELO_PER_DOUBLING points.
constexpr double NODES_AT_MIN = 300;
constexpr double ELO_PER_DOUBLING = 130;
// Below this rating the bonus grows by one centipawn for every BONUS_ELO_PER_CP points.
constexpr int BONUS_FROM_ELO = 1600;
constexpr int BONUS_ELO_PER_CP = 2;
constexpr int BONUS_LINES = 4;

// A fixed mix of the bits (the finaliser of splitmix64).
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

StrengthLevel strength_level(int elo) {
    if (elo < UCI_ELO_MIN) elo = UCI_ELO_MIN;
    if (elo > UCI_ELO_MAX) elo = UCI_ELO_MAX;
    StrengthLevel level;
    level.nodes = uint32_t(NODES_AT_MIN * std::exp2(double(elo - UCI_ELO_MIN) / ELO_PER_DOUBLING));
    level.bonus_cp = elo < BONUS_FROM_ELO ? (BONUS_FROM_ELO - elo) / BONUS_ELO_PER_CP : 0;
    level.lines = level.bonus_cp > 0 ? BONUS_LINES : 1;
    return level;
}

int strength_choice(const std::vector<Iteration>& lines, uint64_t key, int elo, int bonus_cp) {
    int pick = 0;
    int64_t pick_value = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].pv.empty()) continue;
        const uint64_t draw = mix(key ^ mix(uint64_t(lines[i].pv[0]) << 20 ^ uint64_t(elo)));
        // A mate stays a mate: the bonus only reorders lines that are not decided.
        const int bonus = is_mate_score(lines[i].score) ? 0 : int(draw % uint64_t(bonus_cp + 1));
        const int64_t value = int64_t(lines[i].score) + bonus;
        if (i == 0 || value > pick_value) {
            pick = int(i);
            pick_value = value;
        }
    }
    return pick;
}
