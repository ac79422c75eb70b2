#include "formats/pgn.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "formats/fen.h"
#include "game/game.h"

namespace {

// A physical line is read with room for 65,535 characters; a longer one arrives as several lines.
constexpr size_t LINE_SIZE = 65536;

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Cuts the line at its first line break and drops trailing white space.
void strip(char* line) {
    if (char* end = std::strchr(line, '\n')) *end = '\0';
    size_t n = std::strlen(line);
    while (n > 0 && is_space(line[n - 1])) line[--n] = '\0';
}

bool ends_with_bracket(const char* text) {
    const size_t n = std::strlen(text);
    return n > 0 && text[n - 1] == ']';
}

// A tag may run over several lines: they are joined without a separator until it ends with "]", the file
// ends or the buffer is full.
void join_tag_lines(char* tag, char* next, FILE* file) {
    size_t used = std::strlen(tag);
    while (!ends_with_bracket(tag) && used < LINE_SIZE - 1 && std::fgets(next, int(LINE_SIZE), file)) {
        strip(next);
        const size_t n = std::strlen(next), room = LINE_SIZE - 1 - used;
        const size_t taken = n < room ? n : room;
        std::memcpy(tag + used, next, taken);
        used += taken;
        tag[used] = '\0';
    }
}

char* copy_text(const char* text, size_t n) {
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

// Applies one tag line; false when a FEN tag names a position that cannot be played.
bool read_tag(Game* game, char* tag, const char** reason) {
    const char* name = tag + 1;
    size_t name_length = 0;
    while (name[name_length] && !is_space(name[name_length]) && name[name_length] != '"' && name[name_length] != ']')
        ++name_length;
    char* open = std::strchr(tag + 1 + name_length, '"');
    char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close) return true;
    *close = '\0';
    const char* value = open + 1;
    const auto named = [&](const char* wanted) {
        return name_length == std::strlen(wanted) && std::strncmp(name, wanted, name_length) == 0;
    };
    if (named("FEN")) {
        const char* problem = "unplayable position";
        if (load_position(game, value, &problem)) return true;
        if (reason) *reason = problem;
        return false;
    }
    char** slot = named("White") ? &game->white_name : named("Black") ? &game->black_name : nullptr;
    if (slot) {
        std::free(*slot);
        *slot = copy_text(value, std::strlen(value));
    }
    return true;
}

// Plays the moves of one line of move text; false once a token names no move that can be played. Comments
// ({...}, nested, spanning lines) are tracked in *depth across calls.
bool read_move_text(Game* game, char* line, int* depth) {
    char* p = line;
    while (*p) {
        if (*depth > 0) {
            if (*p == '{') *depth += 1;
            if (*p == '}') *depth -= 1;
            ++p;
        } else if (is_space(*p)) {
            ++p;
        } else if (*p == '{') {
            *depth = 1;
            ++p;
        } else if (std::isdigit(static_cast<unsigned char>(*p))) {
            // A move number (12. or 12...); digits without a dot are a result, and the rest of the line goes.
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
            if (*p != '.') return true;
            while (*p == '.') ++p;
        } else {
            char* end = p;
            while (*end && !is_space(*end) && *end != '{') ++end;
            const char kept = *end;
            *end = '\0';
            const Move move = parse_move(game, p);
            *end = kept;
            // The generator's list holds moves that leave the own king attacked; the game refuses those, and
            // any move once the line is out of room.
            if (move == NULL_MOVE || !game_play_move(game, move)) return false;
            game->length = game->ply;
            p = end;
        }
    }
    return true;
}

}  // namespace

Game* import_pgn(const char* path, const char** reason) {
    FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file) {
        if (reason) *reason = "the file cannot be opened";
        return nullptr;
    }
    char* line = static_cast<char*>(std::malloc(LINE_SIZE));
    char* next = static_cast<char*>(std::malloc(LINE_SIZE));
    Game* game = line && next ? game_create() : nullptr;
    if (!game && reason) *reason = "out of memory";

    bool in_move_text = false, playing = true, any_tag = false;
    int depth = 0;
    while (game && playing && std::fgets(line, int(LINE_SIZE), file)) {
        strip(line);
        if (line[0] == '\0') {
            in_move_text = true;
        } else if (line[0] == '[') {
            any_tag = true;
            join_tag_lines(line, next, file);
            if (!read_tag(game, line, reason)) {
                game_free(game);
                game = nullptr;
            }
        } else if (in_move_text) {
            playing = read_move_text(game, line, &depth);
        }
    }
    // A folder, an empty file or one with neither tags nor moves is no game: refusing it keeps the caller's.
    const char* refusal = std::ferror(file) ? "the file cannot be read"
                          : game && !any_tag && game->ply == 0 ? "the file holds no game" : nullptr;
    if (game && refusal) {
        if (reason) *reason = refusal;
        game_free(game);
        game = nullptr;
    }
    std::fclose(file);
    std::free(line);
    std::free(next);
    return game;
}
