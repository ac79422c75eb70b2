/*
 * Turns a move into coordinate text, and finds a move from such text by writing out each listed
 * move the same way and comparing, so reading accepts exactly what writing produces under the same
 * king_takes_rook.
 */
#include "board/uci_text.h"

#include <cstring>

#include "board/castling.h"
#include "board/movegen.h"

char* move_to_uci(Move move, char* buffer, bool king_takes_rook) {
    static char static_buffer[8];
    char* out = buffer ? buffer : static_buffer;
    if (move == NULL_MOVE) {
        std::strcpy(out, "0000");
        return out;
    }
    const int from = move_from(move),
              to = king_takes_rook && move_is_castle(move) ? castle_rook_from(move) : move_to(move);
    out[0] = char('a' + file_of(from));
    out[1] = char('1' + rank_of(from));
    out[2] = char('a' + file_of(to));
    out[3] = char('1' + rank_of(to));
    // Without a promotion the text ends here: e2e4 is terminated at index 4, e7e8q at index 5.
    out[4] = move_promotion(move) ? lower_letter(move_promotion(move)) : '\0';
    out[5] = '\0';
    return out;
}

Move find_uci_move(const MoveList* list, const char* text, bool king_takes_rook) {
    if (!list || !text) return NULL_MOVE;
    char candidate[8];
    for (int i = 0; i < list->count; ++i)
        if (std::strcmp(move_to_uci(list->moves[i], candidate, king_takes_rook), text) == 0) return list->moves[i];
    return NULL_MOVE;
}
