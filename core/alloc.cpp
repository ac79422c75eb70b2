#include "core/alloc.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

ZeroAllocFn game_calloc = std::calloc;

namespace {

constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t(2) << 20;

// A hint that changes no content.
void advise_huge_pages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only whole pages inside the block can be advised.
    constexpr std::uintptr_t PAGE = 4096;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + PAGE - 1) & ~(PAGE - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(PAGE - 1);
    if (block && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace

void* table_calloc(std::size_t bytes, void** block) {
    const bool large = bytes >= HUGE_PAGE;
    // The advice covers whole huge pages, the last one partly beyond the table, so that no end of the table
    // falls back to small pages.
    const std::size_t whole = (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    void* raw = game_calloc(1, large ? whole + HUGE_PAGE : bytes);
    *block = raw;
    if (!raw || !large) return raw;
    void* start = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(raw) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1));
    advise_huge_pages(start, whole);
    return start;
}
