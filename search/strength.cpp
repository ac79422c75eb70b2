#include "search/strength.h"

#include <cmath>
#include <iterator>

#include "search/search.h"

namespace {

// Calibrated against a peer engine's own rating scale with short matches at a fast clock (tools/uci_match.py),
// by rating asked: the moves per move and the largest bonus. Between two rows the moves go geometrically and
// the bonus linearly. Above about 1750 on that scale more moves add little at such a clock: the top rows are
// what the engine has.
struct Row {
    int elo;
    double nodes;
    int bonus_cp;
};
constexpr Row ROWS[] = {
    {1000, 1000, 150}, {1200, 1800, 100}, {1400, 2900, 60},  {1600, 4000, 0},
    {1800, 9000, 0},   {2000, 80000, 0},  {2200, 400000, 0},
};
static_assert(ROWS[0].elo == STRENGTH_ELO_MIN && ROWS[std::size(ROWS) - 1].elo == STRENGTH_ELO_MAX);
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
    if (elo < STRENGTH_ELO_MIN) elo = STRENGTH_ELO_MIN;
    if (elo > STRENGTH_ELO_MAX) elo = STRENGTH_ELO_MAX;
    size_t i = 0;
    while (i + 2 < std::size(ROWS) && elo > ROWS[i + 1].elo) ++i;
    const Row& low = ROWS[i];
    const Row& high = ROWS[i + 1];
    const double t = double(elo - low.elo) / double(high.elo - low.elo);
    StrengthLevel level;
    level.nodes = uint32_t(low.nodes * std::pow(high.nodes / low.nodes, t));
    level.bonus_cp = int(low.bonus_cp + (high.bonus_cp - low.bonus_cp) * t);
    level.lines = level.bonus_cp > 0 ? BONUS_LINES : 1;
    return level;
}

StrengthLevel strength_level_for(int elo) { return elo > 0 ? strength_level(elo) : StrengthLevel{0, 1, 0}; }

uint64_t strength_node_limit(uint64_t nodes, const StrengthLevel& level) {
    if (level.nodes == 0) return nodes;
    return nodes == 0 || level.nodes < nodes ? level.nodes : nodes;
}

int strength_choice(const std::vector<SearchLine>& lines, uint64_t key, int elo, int bonus_cp) {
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
