/*
 * Keeps one Game and one scratch file per process for all runs, so start-up is paid once; the Game
 * comes back as the last run left it, and a target loads its own position first.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/output.h"
#include "game/game.h"
#include "search/engine.h"

namespace {

int quiet(const char*, ...) { return 0; }

// Empty until fuzz_file first names the file, so the removal is registered only once.
char scratch_path[64];
void remove_scratch() { unlink(scratch_path); }

}  // namespace

void fuzz_init() {
    static bool done = false;
    if (done) return;
    done = true;
    engine_init();
    set_default_output(quiet);
}

Game* fuzz_game() {
    static Game* game = nullptr;
    if (!game) {
        fuzz_init();
        game = game_alloc();
        if (!game) std::abort();
        game->tt_size = 1024;                    // the fuzz targets never search deeply; a small table keeps runs fast
        if (!game_new_game(game)) std::abort();  // a target cannot run without its Game
    }
    return game;
}

std::string fuzz_text(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Without a NUL, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

const char* fuzz_file(const uint8_t* data, size_t size) {
    char* path = scratch_path;
    if (!path[0]) {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        // The process id keeps parallel fuzzing processes off each other's file.
        std::snprintf(path, sizeof scratch_path, "%s/vela-fuzz-%ld", dir, long(getpid()));
        std::atexit(remove_scratch);
    }
    // "wb" truncates, so a short input leaves no tail of a longer earlier one.
    FILE* f = std::fopen(path, "wb");
    if (!f) fuzz_fail("cannot write the scratch file", path);
    if (size && std::fwrite(data, 1, size, f) != size) fuzz_fail("cannot write the scratch file", path);
    std::fclose(f);
    return path;
}

void fuzz_fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}
