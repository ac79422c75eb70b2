#include "search/random.h"

#include <mutex>

namespace {

constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t MATRIX_A = 0x9908b0dfu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7fffffffu;

// Searches on different Games may run at once (a game analysed by positions in parallel): one draws at a time.
std::mutex state_mutex;
uint32_t state[N];
int state_index = N + 1;  // never seeded

void regenerate() {
    for (int i = 0; i < N; ++i) {
        const uint32_t y = (state[i] & UPPER_MASK) | (state[(i + 1) % N] & LOWER_MASK);
        // From i = 227 on, the index i + M wraps round to words already renewed in this pass.
        state[i] = state[(i + M) % N] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
    }
    state_index = 0;
}

void seed_state(uint32_t seed) {
    state[0] = seed;
    for (int i = 1; i < N; ++i) state[i] = 69069u * state[i - 1];
    state_index = N;
}

}  // namespace

void random_seed(uint32_t seed) {
    const std::lock_guard<std::mutex> lock(state_mutex);
    seed_state(seed);
}

uint32_t random_next() {
    const std::lock_guard<std::mutex> lock(state_mutex);
    if (state_index > N) seed_state(4357);
    if (state_index >= N) regenerate();
    uint32_t y = state[state_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}
