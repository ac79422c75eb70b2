#ifndef VELA_APP_ENGINE_LEVELS_H
#define VELA_APP_ENGINE_LEVELS_H

// The engine's levels in the order L steps through them. The settings keep a level by its place here, so a level
// is only ever added at the end: a file written before it still means the same levels.
//
// Full strength and the ratings search with the classic search, a rating by the node limit of the UCI front end's
// calibrated scale (search/strength.h). The strongest level plays the moves the engine makes for its side with
// the Strong search style (search/strong/); SPACE, analysis and hints search there as at full strength.

#include "app/settings.h"

struct EngineLevel {
    int elo;           // a rating; 0: none
    bool strongest;    // the Strong search style
    const char* said;  // after "Level: " when L chooses it
    const char* item;  // in the Level submenu and the status line
};

constexpr EngineLevel ENGINE_LEVELS[] = {
    {0, false, "full strength", "Full strength"}, {2000, false, "2000", "About 2000"},
    {1800, false, "1800", "About 1800"},          {1600, false, "1600", "About 1600"},
    {1400, false, "1400", "About 1400"},          {1200, false, "1200", "About 1200"},
    {1000, false, "1000", "About 1000"},          {0, true, "strongest", "Strongest"},
};
constexpr int ENGINE_LEVEL_COUNT = int(sizeof ENGINE_LEVELS / sizeof ENGINE_LEVELS[0]);
constexpr int STRONGEST_LEVEL = ENGINE_LEVEL_COUNT - 1;

static_assert(ENGINE_LEVELS[0].elo == 0 && !ENGINE_LEVELS[0].strongest, "level 0, the default, is full strength");
static_assert(ENGINE_LEVELS[STRONGEST_LEVEL].strongest && ENGINE_LEVELS[STRONGEST_LEVEL].elo == 0,
              "the strongest level is the last and searches at full strength (the Strong style takes no rating)");
static_assert(ENGINE_LEVEL_COUNT - 1 <= SETTINGS_MAX_LEVEL, "the settings can keep every level");

#endif
