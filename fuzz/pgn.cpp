// A PGN source of any bytes through the reader, as a file and as a text (as the windows, N and P and the
// clipboard read them): both give the same games. Every game read must have a line that walks back and forth
// with the from-scratch Board check at every ply, and its export must read back to the same line and the same
// comments, NAGs and variations. The Games
// are made once with small tables (import_pgn_file would make each with a full-size table).

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board_check.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/perft.h"

namespace {

Game* small_game() {
    Game* game = game_alloc();
    if (!game) std::abort();
    game->tt_size = 1024;
    if (!game_new_game(game)) std::abort();
    return game;
}

void check_line(Game* game, const std::string& input) {
    if (game->length != game->ply || game->ply > GAME_PLY_LIMIT) fuzz_fail("imported line out of shape", input);
    const std::string end = position_text(game);
    const Board* origin = game->board_stack;
    while (game->ply > 0) {
        game_take_back(game);
        if (const char* problem = board_check(game->board, game->side, origin)) fuzz_fail(problem, end);
    }
    while (game->ply < game->length) {
        game_replay_move(game);
        if (const char* problem = board_check(game->board, game->side, origin)) fuzz_fail(problem, end);
    }
    if (position_text(game) != end) fuzz_fail("replaying the line reached another position", end);
    perft(game, 1);

    // The export reads back whole, to the same moves.
    static Game* again = small_game();
    const std::string text = pgn_text(game);
    PgnReader* reader = pgn_open_text(text.data(), text.size());
    PgnGame info;
    if (!pgn_next_game(reader, again, &info) || !info.note.empty())
        fuzz_fail("the export does not read back", text + info.note);
    if (again->length != game->length ||
        std::memcmp(again->move_history, game->move_history, sizeof(Move) * size_t(game->length)) != 0)
        fuzz_fail("the export reads back to another line", text);
    // The notes too: the same tree, less the reasons why variations of the source ended.
    std::string tree, tree_again = pgn_tree_text(again);
    const std::string first_tree = pgn_tree_text(game);
    for (size_t at = 0; at < first_tree.size();) {
        const size_t line_end = first_tree.find('\n', at);
        if (first_tree.compare(at, 5, "stop\t") != 0) tree += first_tree.substr(at, line_end - at + 1);
        at = line_end + 1;
    }
    // A line read in part is exported with a comment on where the reading stopped: one note more.
    if (!game_tag(game, PGN_STOP_TAG) && tree != tree_again) fuzz_fail("the export reads back to another tree", text);
    if (pgn_next_game(reader, again, &info)) fuzz_fail("the export reads back as two games", text);
    pgn_close(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string input = fuzz_text(data, size);
    static Game* from_file = small_game();
    Game* from_text = fuzz_game();
    const char* reason = nullptr;
    PgnReader* file = pgn_open_file(fuzz_file(data, size), &reason);
    if (!file) fuzz_fail("the scratch file cannot be opened", reason ? reason : "");
    PgnReader* text = pgn_open_text(reinterpret_cast<const char*>(data), size);
    PgnGame a, b;
    for (int n = 0; n < 20; ++n) {
        const bool in_file = pgn_next_game(file, from_file, &a);
        if (in_file != pgn_next_game(text, from_text, &b)) fuzz_fail("file and text hold different games", input);
        if (!in_file) break;
        if (a.note != b.note || a.refused != b.refused || a.line != b.line || from_file->length != from_text->length)
            fuzz_fail("file and text read a game differently", input);
        if (a.refused && a.note.empty()) fuzz_fail("game refused without a reason", input);
        if (!a.refused) check_line(from_text, input);
    }
    pgn_close(file);
    pgn_close(text);
    return 0;
}
