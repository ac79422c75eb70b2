// Writes a PGN file of many games for the reader's benchmark: games of random legal moves from a fixed seed,
// up to 200 plies each, with the tags, comments, NAGs and variations that real files hold.
//   make_pgn_games COUNT FILE [SEED]
//   vela-cli pgn --list FILE
// The generator's own random numbers are used, so the engine's are left alone.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "search/engine.h"

namespace {

uint64_t state = 1;
uint32_t next_random(uint32_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 33) % n;
}

std::vector<Move> legal_moves(Game* game) {
    MoveList list;
    generate_moves(&list, game->board, game->side);
    std::vector<Move> legal;
    for (int i = 0; i < list.count; ++i) {
        if (!game_play_move(game, list.moves[i])) continue;
        legal.push_back(list.moves[i]);
        game_take_back(game);
    }
    return legal;
}

// The export with annotations added after some moves, as annotated sources write them.
std::string annotated(const std::string& pgn) {
    const size_t body = pgn.find("\n\n") + 2;
    std::string out = pgn.substr(0, body);
    int words = 0;
    for (size_t i = body; i < pgn.size(); ++i) {
        out += pgn[i];
        if (pgn[i] != ' ') continue;
        ++words;
        switch (next_random(40)) {
            case 0: out.append("{a comment on word ").append(std::to_string(words)).append("} "); break;
            case 1: out.append("$").append(std::to_string(1 + next_random(20))).append(" "); break;
            case 2: out.append("(1. Nf3 {a line that is never played} d5) "); break;
            default: break;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: make_pgn_games COUNT FILE [SEED]\n", stderr);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    state = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    engine_init();
    FILE* out = std::fopen(argv[2], "wb");
    Game* game = game_alloc();
    if (game) game->tt_size = 1;
    if (!out || !game || !game_new_game(game)) {
        std::fputs("make_pgn_games: cannot start\n", stderr);
        return 1;
    }
    for (int n = 1; n <= count; ++n) {
        game_new_game(game);
        const std::string number = std::to_string(n);
        game_set_tag(game, "Event", "Random games");
        game_set_tag(game, "Site", "Vela");
        game_set_tag(game, "Date", "2024.05.01");
        game_set_tag(game, "Round", number.c_str());
        game_set_tag(game, "White", ("Random " + std::to_string(2 * n - 1)).c_str());
        game_set_tag(game, "Black", ("Random " + std::to_string(2 * n)).c_str());
        const int plies = 20 + int(next_random(181));
        for (int i = 0; i < plies; ++i) {
            const std::vector<Move> moves = legal_moves(game);
            if (moves.empty()) break;
            game_play_move(game, moves[next_random(uint32_t(moves.size()))]);
            game->length = game->ply;
        }
        const std::string text = annotated(pgn_text(game)) + "\n";
        std::fwrite(text.data(), 1, text.size(), out);
    }
    game_free(game);
    return std::fclose(out) == 0 ? 0 : 1;
}
