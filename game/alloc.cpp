#include "game/alloc.h"

#include <cstdlib>

ZeroAllocFn game_calloc = std::calloc;
