#ifndef VELA_FUZZ_SUPPORT_H
#define VELA_FUZZ_SUPPORT_H

// What every fuzz target shares: engine start-up, silence, and the input as text or as a file.

#include <cstddef>
#include <cstdint>
#include <string>

struct Game;

// Starts the engine once with an output function that prints nothing.
void fuzz_init();
// A Game at the initial position, made once and reused by every run of the target.
Game* fuzz_game();
// The input as a NUL-terminated text (stops at the first NUL byte, as a C reader would).
std::string fuzz_text(const uint8_t* data, size_t size);
// Writes the bytes to this process's scratch file and returns its path.
const char* fuzz_file(const uint8_t* data, size_t size);
// Reports a broken invariant and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fuzz_fail(const char* what, const std::string& detail);

#endif
