#ifndef VELA_EVAL_TABLES_H
#define VELA_EVAL_TABLES_H

struct PawnHashTable;
struct PstCache;

PawnHashTable* pawn_table_create(int count);
void pawn_table_free(PawnHashTable* table);
PstCache* pst_cache_create(int count);
void pst_cache_free(PstCache* cache);

#endif
