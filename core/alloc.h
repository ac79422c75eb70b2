#ifndef VELA_CORE_ALLOC_H
#define VELA_CORE_ALLOC_H

// Where a Game's memory comes from: the record, its per-ply arrays and the tables behind it. All of it is
// zero-filled when made and released with std::free. The pointer is std::calloc; a test puts in one that fails
// at a chosen call, to show that a Game is never left half-built.

#include <cstddef>

using ZeroAllocFn = void* (*)(std::size_t count, std::size_t size);
extern ZeroAllocFn game_calloc;

// A zero-filled block for one of the large tables, or none. Blocks of 2 MB and more start on a 2 MB boundary
// (2 MB more are reserved; untouched, they take no memory) and ask the system for huge pages: the search
// probes its tables at random, and with 4 KB pages nearly every probe of a 9 MB cache misses the processor's
// address-translation cache, with 2 MB pages all the tables fit in it. *block receives what std::free takes.
void* table_calloc(std::size_t bytes, void** block);

#endif
