/*
 * Supplies the swappable zero-filling allocator and a huge-page hint that does nothing where
 * MADV_HUGEPAGE is missing.
 */
#include "game/alloc.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

ZeroAllocFn game_calloc = std::calloc;

void advise_huge_pages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only whole pages inside the block can be advised.
    constexpr std::uintptr_t PAGE = 4096;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + PAGE - 1) & ~(PAGE - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(PAGE - 1);
    // 16 bytes at 0x1010 give start 0x2000 and end 0x1000, so the unsigned length would wrap; a
    // failed madvise is ignored.
    if (block && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}
