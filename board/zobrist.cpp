#include <algorithm>
#include <array>

#include "board/board.h"

namespace {

// SplitMix64: a fixed, well mixed sequence. Nothing outside the process depends on these values.
constexpr uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct Keys {
    std::array<uint64_t, 768> piece{};
    std::array<uint64_t, 64> ep{};
    std::array<uint64_t, 4> castle{};
    uint64_t side = 0;
};

constexpr Keys make_keys() {
    Keys k;
    uint64_t state = 0x56454C41ULL;
    for (auto& v : k.piece) v = splitmix(state);
    for (int s = 0; s < 64; ++s) {
        uint64_t v = splitmix(state);
        if (rank_of(s) == 2 || rank_of(s) == 5) k.ep[s] = v;  // only ranks 3 and 6 can hold a target
    }
    for (auto& v : k.castle) v = splitmix(state);
    k.side = splitmix(state);
    return k;
}

constexpr Keys keys = make_keys();

// Every key that can enter a position's key differs from every other (and none is 0), checked on a sorted copy:
// comparing all pairs costs more compile-time steps than clang allows by default.
constexpr bool keys_distinct() {
    std::array<uint64_t, 768 + 16 + 4 + 1> all{};
    size_t n = 0;
    for (uint64_t v : keys.piece) all[n++] = v;
    for (uint64_t v : keys.ep)
        if (v != 0) all[n++] = v;
    for (uint64_t v : keys.castle) all[n++] = v;
    all[n++] = keys.side;
    if (n != all.size()) return false;
    std::sort(all.begin(), all.end());
    if (all[0] == 0) return false;
    for (size_t i = 1; i < n; ++i)
        if (all[i] == all[i - 1]) return false;
    return true;
}
static_assert(keys_distinct());
static_assert(keys.ep[0] == 0 && keys.ep[16] != 0 && keys.ep[40] != 0 && keys.ep[63] == 0);

}  // namespace

const std::array<uint64_t, 768> zobrist_piece = keys.piece;
const std::array<uint64_t, 64> zobrist_ep = keys.ep;
const std::array<uint64_t, 4> zobrist_castle = keys.castle;
const uint64_t zobrist_side = keys.side;
