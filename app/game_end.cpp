#include "app/game_end.h"

#include "board/attacks.h"
#include "game/game.h"
#include "search/draw.h"

GameEnd game_end(Game* game) {
    if (game_no_legal_moves(game))
        return king_attacked(game->board, side_colour(game)) ? GameEnd::CHECKMATE : GameEnd::STALEMATE;
    // Draws are declared after a move: a position read from a file ends nothing until a move is played.
    if (game->ply == 0) return GameEnd::NONE;
    if (is_threefold(game)) return GameEnd::REPETITION;
    if (game->fifty_counter[game->ply] >= 100) return GameEnd::FIFTY_MOVES;
    if (insufficient_material(game->board)) return GameEnd::MATERIAL;
    return GameEnd::NONE;
}

const char* game_end_title(GameEnd end) {
    switch (end) {
        case GameEnd::CHECKMATE: return "Vela - checkmate";
        case GameEnd::STALEMATE: return "Vela - stalemate";
        case GameEnd::REPETITION: return "Vela - draw by repetition";
        case GameEnd::FIFTY_MOVES: return "Vela - draw by the fifty-move rule";
        case GameEnd::MATERIAL: return "Vela - draw by insufficient material";
        case GameEnd::NONE: break;
    }
    return "Vela";
}

const char* game_end_result(GameEnd end, int side_to_move) {
    if (end == GameEnd::NONE) return "";
    if (end == GameEnd::CHECKMATE) return side_to_move ? "1-0" : "0-1";
    return "\xC2\xBD-\xC2\xBD";
}
