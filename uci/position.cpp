#include "uci/position.h"

#include "board/movegen.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/tt.h"
#include "uci/output.h"
#include "uci/session.h"

void cmd_position(Session* s, const std::vector<std::string>& words) {
    Game* trial = s->spare;
    size_t i = 1;
    if (i < words.size() && words[i] == "startpos") {
        game_reset_line(trial);
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        std::string fen;
        for (++i; i < words.size() && words[i] != "moves"; ++i) fen += (fen.empty() ? "" : " ") + words[i];
        if (fen.empty()) {
            send_info_string("position fen needs a FEN; the position is unchanged");
            return;
        }
        // The reader keeps the old half-move clock when the FEN has none; the reset makes it 0.
        game_reset_line(trial);
        const char* reason = "unreadable position";
        if (!load_position(trial, fen.c_str(), &reason)) {
            send_info_string("cannot use the position \"" + fen + "\": " + reason + "; the position is unchanged");
            return;
        }
    } else {
        send_info_string("position needs startpos or fen; the position is unchanged");
        return;
    }

    if (i < words.size()) {
        if (words[i] != "moves") {
            send_info_string("position: \"" + words[i] + "\" where moves was expected; the position is unchanged");
            return;
        }
        for (++i; i < words.size(); ++i) {
            if (trial->ply >= GAME_PLY_LIMIT) {
                send_info_string("position: the game is longer than " + std::to_string(GAME_PLY_LIMIT) +
                                 " plies; the position is unchanged");
                return;
            }
            MoveList list;
            generate_moves(&list, trial->board, trial->side);
            const Move m = find_uci_move(&list, words[i].c_str());
            if (!m || !game_play_move(trial, m)) {
                send_info_string("illegal move \"" + words[i] + "\" in position; the position is unchanged");
                return;
            }
        }
    }
    game_copy_line(trial, trial, 0);  // the line ends at the last move
    s->spare = s->line;
    s->line = trial;
}

void new_game(Session* s) {
    game_new_game(s->game);  // keeps tt_size, so the Hash option stays
    if (!s->game->tt) {
        send_info_string("cannot allocate the hash table again; it falls back to " +
                         std::to_string(UCI_HASH_DEFAULT_MB) + " MB");
        s->game->tt_size = uci_hash_slots(UCI_HASH_DEFAULT_MB);
        s->options.hash_mb = UCI_HASH_DEFAULT_MB;
        s->game->tt = tt_create(s->game->tt_size);
    }
    s->game->output = engine_text_to_stderr;
    game_reset_line(s->line);
}
