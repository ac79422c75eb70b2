#ifndef VELA_CORE_STAMPED_TABLE_H
#define VELA_CORE_STAMPED_TABLE_H

// What the engine's hashed tables (the transposition table, the pawn hash, the piece-square caches) share:
// a header record with `entries`, `stamp` and `block`, and a zero-filled array of slots from table_calloc. A
// table is emptied by advancing its stamp: a slot whose stamp differs reads as empty until it is written again,
// so emptying touches no slot. Each table keeps its own layout, its slot count and its reading rules.

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/alloc.h"

// The header (zero-filled, entries and block set) with `slots` zero-filled slots, or none when either cannot
// be allocated; the header comes first, as the allocation tests count.
template <typename Table>
Table* stamped_table_create(std::size_t slots) {
    using Slot = std::remove_pointer_t<decltype(Table::entries)>;
    auto* table = static_cast<Table*>(game_calloc(1, sizeof(Table)));
    if (!table) return nullptr;
    table->entries = static_cast<Slot*>(table_calloc(slots * sizeof(Slot), &table->block));
    if (!table->entries) {
        std::free(table);
        return nullptr;
    }
    return table;
}

template <typename Table>
void stamped_table_free(Table* table) {
    if (!table) return;
    std::free(table->block);
    std::free(table);
}

// A new stamp empties every slot at once. Only when the stamp comes round to 0, which slots that were never
// written since the table was made still hold, is every one of the `slots` written.
template <typename Table>
void stamped_table_clear(Table* table, std::size_t slots) {
    if (!table) return;
    table->stamp = decltype(table->stamp)(table->stamp + 1);
    if (table->stamp == 0) std::memset(static_cast<void*>(table->entries), 0, slots * sizeof(*table->entries));
}

#endif
