/*
 * Decides whether the rules have ended a game and puts an outcome into words, result strings and
 * tags. The tests run on the shown position and yield an end plus the losing colour; the text
 * functions work from the values passed to them alone. Once an outcome is known, write_outcome
 * records it in the game as tags and, where there is room, a closing comment.
 */
#include "app/game_end.h"

#include "board/attacks.h"
#include "game/game.h"
#include "game/move_tree.h"
#include "search/draw.h"

// The lack of a legal move is tested first, so mate or stalemate wins over a draw reached on the
// same ply, and is found even at ply 0.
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

GameOutcome game_rule_outcome(Game* game) {
    const GameEnd end = game_end(game);
    // The side to move is the one mated, so it is the loser; every other end found here has loser
    // -1.
    return GameOutcome{end, end == GameEnd::CHECKMATE ? int(side_colour(game)) : -1};
}

const char* game_end_title(GameEnd end) {
    switch (end) {
        case GameEnd::CHECKMATE: return "Vela - checkmate";
        case GameEnd::STALEMATE: return "Vela - stalemate";
        case GameEnd::REPETITION: return "Vela - draw by repetition";
        case GameEnd::FIFTY_MOVES: return "Vela - draw by the fifty-move rule";
        case GameEnd::MATERIAL: return "Vela - draw by insufficient material";
        case GameEnd::TIME_FORFEIT: return "Vela - lost on time";
        case GameEnd::RESIGNATION: return "Vela - resigned";
        case GameEnd::NONE: break;
    }
    return "Vela";
}

const char* game_end_result(GameEnd end, int side_to_move) {
    if (end == GameEnd::NONE) return "";
    if (end == GameEnd::CHECKMATE) return side_to_move ? "1-0" : "0-1";
    return "\xC2\xBD-\xC2\xBD";
}

const char* outcome_pgn_result(const GameOutcome& o) {
    // NONE can carry loser -1 as well, so it is caught before the draw test; otherwise a game
    // still going on would be written as a draw.
    if (o.end == GameEnd::NONE) return "*";
    if (o.loser < 0) return "1/2-1/2";
    return o.loser ? "1-0" : "0-1";
}

const char* outcome_record_result(const GameOutcome& o) {
    if (o.end == GameEnd::NONE) return "";
    if (o.loser < 0) return "\xC2\xBD-\xC2\xBD";
    return o.loser ? "1-0" : "0-1";
}

const char* outcome_termination(const GameOutcome& o) {
    if (o.end == GameEnd::NONE) return "";
    return o.end == GameEnd::TIME_FORFEIT ? "time forfeit" : "normal";
}

std::string outcome_text(const GameOutcome& o) {
    // For a draw, with loser -1, these names are filled in too, but the draw texts do not use
    // them.
    const std::string loser = o.loser == 1 ? "Black" : "White", winner = o.loser == 1 ? "White" : "Black";
    switch (o.end) {
        case GameEnd::CHECKMATE: return "Checkmate: " + winner + " wins";
        case GameEnd::STALEMATE: return "Stalemate";
        case GameEnd::REPETITION: return "Draw by repetition";
        case GameEnd::FIFTY_MOVES: return "Draw by the fifty-move rule";
        case GameEnd::MATERIAL: return "Draw by insufficient material";
        case GameEnd::TIME_FORFEIT: return loser + " lost on time";
        case GameEnd::RESIGNATION: return loser + " resigns";
        case GameEnd::NONE: break;
    }
    return "";
}

void write_outcome(Game* g, const GameOutcome& outcome) {
    if (outcome.end == GameEnd::NONE || g->length == 0) return;
    game_set_tag(g, "Result", outcome_pgn_result(outcome));
    game_set_tag(g, "Termination", outcome_termination(outcome));
    const int last = g->length - 1;
    const GameNotes* notes = game_fit_notes(g);
    const MoveNode* node =
        notes && notes->main.moves.size() > size_t(last) ? &notes->main.moves[size_t(last)] : nullptr;
    // Only notes beyond the first `before` count as a comment on the last move; when there are
    // some, they stay and the outcome text is not added.
    const bool commented = node && node->notes.size() > node->before;
    if (!commented && game_notes_for_writing(g) && game_main_node(g, last))
        tree_set_comment(g, TreePath{last}, outcome_text(outcome));
    game_mark_tagged_line(g);
}
