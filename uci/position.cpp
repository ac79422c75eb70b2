#include "uci/position.h"

#include <algorithm>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "game/game.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/session.h"

namespace {

constexpr int FIFTY_RULE_PLIES = 100;
// The root's random ordering bonus stops after the game's 9th ply: a line kept this long still shows it.
constexpr int LEAST_KEPT_PLIES = 10;
// While the moves are read, the line is cut back to its last 100 plies whenever it reaches this length. The
// cut keeps the half-move counts at 100 at most, so they cannot overflow their byte before the next cut.
constexpr int TRIM_AT_PLIES = 150;
static_assert(TRIM_AT_PLIES + SEARCH_HEIGHTS < GAME_PLY_LIMIT && FIFTY_RULE_PLIES + TRIM_AT_PLIES < 256);

// Refuses the command: says why, and no position stands until the next valid one.
void refuse(Session* s, const std::string& why) {
    send_info_string(why + "; no position until the next valid one");
    s->have_position = false;
}

}  // namespace

int first_kept_ply(const Game* line) {
    const int since_irreversible = std::min<int>(line->fifty_counter[line->ply], FIFTY_RULE_PLIES);
    const int kept = std::min(line->ply, std::max(since_irreversible, LEAST_KEPT_PLIES));
    return line->ply - kept;
}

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
            refuse(s, "position fen needs a FEN");
            return;
        }
        // The reader keeps the old half-move clock when the FEN has none; the reset makes it 0.
        game_reset_line(trial);
        const char* reason = "unreadable position";
        if (!load_position(trial, fen.c_str(), &reason)) {
            refuse(s, "cannot use the position \"" + fen + "\": " + reason);
            return;
        }
        game_copy_line(trial, trial, 0);  // a clock above 100 counts as 100, so that it cannot overflow
    } else {
        refuse(s, "position needs startpos or fen");
        return;
    }

    if (i < words.size()) {
        if (words[i] != "moves") {
            refuse(s, "position: \"" + words[i] + "\" where moves was expected");
            return;
        }
        for (++i; i < words.size(); ++i) {
            if (trial->ply >= TRIM_AT_PLIES) game_copy_line(trial, trial, trial->ply - FIFTY_RULE_PLIES);
            MoveList list;
            generate_moves(&list, trial->board, trial->side);
            const Move m = find_uci_move(&list, words[i].c_str(), chess960_text());
            if (!m || !game_play_move(trial, m)) {
                refuse(s, "illegal move \"" + words[i] + "\" in position");
                return;
            }
        }
    }
    game_copy_line(trial, trial, first_kept_ply(trial));
    s->spare = s->line;
    s->line = trial;
    s->have_position = true;
}

bool new_game(Session* s) {
    bool made = game_new_game(s->game);  // keeps tt_size, so the Hash option stays
    const uint32_t wanted = s->game->tt_size, fallback = uci_hash_slots(UCI_HASH_DEFAULT_MB);
    if (!made && wanted != fallback) {
        s->game->tt_size = fallback;
        made = game_new_game(s->game);
        if (made) {
            send_info_string("cannot allocate the hash table again; it falls back to " +
                             std::to_string(UCI_HASH_DEFAULT_MB) + " MB");
            s->options.hash_mb = UCI_HASH_DEFAULT_MB;
        } else {
            s->game->tt_size = wanted;
        }
    }
    if (!made) {
        if (!s->game->board_stack) return false;
        send_info_string("cannot allocate a new game; the last one's tables stay");
    }
    if (s->strong) s->strong->clear();
    apply_report(s);
    game_reset_line(s->line);
    s->have_position = true;
    return true;
}
