#ifndef VELA_GAME_ALLOC_H
#define VELA_GAME_ALLOC_H

// Where a Game's memory comes from: the record, its per-ply arrays and the tables behind it. All of it is
// zero-filled when made and released with std::free. The pointer is std::calloc; a test puts in one that fails
// at a chosen call, to show that a Game is never left half-built.

#include <cstddef>

using ZeroAllocFn = void* (*)(std::size_t count, std::size_t size);
extern ZeroAllocFn game_calloc;

#endif
