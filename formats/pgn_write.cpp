#include "formats/pgn_write.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "board/attacks.h"
#include "board/movegen.h"
#include "formats/fen.h"
#include "game/game.h"

namespace {

constexpr int LINE_LIMIT = 79;

bool in_check(const Game* game) { return king_attacked(game->board, side_colour(game)); }

std::vector<Move> legal_moves_of(const Game* game) {
    MoveList list;
    game_legal_moves(game, &list);
    return std::vector<Move>(list.moves, list.moves + list.count);
}

void put_square(std::string& s, int square) {
    s += char('a' + file_of(square));
    s += char('1' + rank_of(square));
}

// Check or mate sign of the position after the move, which is the Game's current one.
const char* check_sign(Game* game) {
    if (!in_check(game)) return "";
    return game_no_legal_moves(game) ? "#" : "+";
}

bool starts_from_initial_position(const Game* game) {
    Board initial;
    board_clear(&initial);
    board_set_initial(&initial);
    const Board& first = game->board_stack[0];
    const int first_side = game->side ^ (game->ply % 2 ? 128 : 0);
    return first_side == 0 && game->fifty_counter[0] == 0 && game_move_number(*game, 0) == 1 &&
           first.ep_square == 0 && first.unmoved == initial.unmoved &&
           first.by_colour[WHITE] == initial.by_colour[WHITE] && first.by_colour[BLACK] == initial.by_colour[BLACK] &&
           std::memcmp(first.by_kind, initial.by_kind, sizeof initial.by_kind) == 0;
}

void add_tag(std::string& out, const char* name, const char* value) {
    out += '[';
    out += name;
    out += " \"";
    for (const char* c = value; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        if (*c != '\n' && *c != '\r') out += *c;
    }
    out += "\"]\n";
}

}  // namespace

std::string pgn_move_text(Game* game, Move move) {
    const std::vector<Move> legal = legal_moves_of(game);
    std::string s;
    if (move_is_castle(move)) {
        s = file_of(move_to(move)) == 6 ? "O-O" : "O-O-O";
    } else {
        const int kind = move_kind(move), from = move_from(move), to = move_to(move);
        if (kind == PAWN) {
            if (move_is_capture(move)) s += char('a' + file_of(from));
        } else {
            s += PIECE_LETTERS[kind];
            bool rival = false, same_file = false, same_rank = false;
            for (Move m : legal) {
                if (move_kind(m) != kind || move_to(m) != to || move_from(m) == from) continue;
                rival = true;
                same_file |= file_of(move_from(m)) == file_of(from);
                same_rank |= rank_of(move_from(m)) == rank_of(from);
            }
            if (rival && (!same_file || same_rank)) s += char('a' + file_of(from));
            if (rival && same_file) s += char('1' + rank_of(from));
        }
        if (move_is_capture(move)) s += 'x';
        put_square(s, to);
        if (move_promotion(move)) {
            s += '=';
            s += PIECE_LETTERS[move_promotion(move)];
        }
    }
    const TriedMove tried = game_try_move(game, move);
    s += check_sign(game);
    game_untry_move(game, tried);
    return s;
}

const char* pgn_result(Game* game) {
    if (!game_no_legal_moves(game)) return "*";
    if (!in_check(game)) return "1/2-1/2";
    return game->side ? "1-0" : "0-1";
}

std::string pgn_text(Game* game) {
    const char* result = pgn_result(game);
    std::string out;
    add_tag(out, "Event", "?");
    add_tag(out, "Site", "?");
    add_tag(out, "Date", "????.??.??");
    add_tag(out, "Round", "?");
    add_tag(out, "White", game->white_name ? game->white_name : "?");
    add_tag(out, "Black", game->black_name ? game->black_name : "?");
    add_tag(out, "Result", result);

    // Walk back to the first Board, then forward again, writing each move in its own position.
    // The walk replays up to the current ply, which may lie past a length that the player never set.
    const int ply = game->ply, length = game->length;
    if (length < ply) game->length = ply;
    while (game->ply > 0) game_take_back(game);
    if (!starts_from_initial_position(game)) {
        add_tag(out, "SetUp", "1");
        char fen[128];
        position_text(game, fen);
        fen[std::strcspn(fen, "\n")] = 0;
        add_tag(out, "FEN", fen);
    }
    out += '\n';

    std::string line;
    auto add_token = [&](const std::string& token) {
        if (!line.empty() && line.size() + 1 + token.size() > size_t(LINE_LIMIT)) {
            out += line;
            out += '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += token;
    };
    // Numbered on from the full-move number of the first Board, as its FEN tag says.
    for (int i = 0; i < ply; ++i) {
        const int number = game_move_number(*game, i);
        if (!game->side) add_token(std::to_string(number) + ".");
        else if (i == 0) add_token(std::to_string(number) + "...");
        add_token(pgn_move_text(game, game->move_history[i]));
        game_replay_move(game);
    }
    game->length = length;
    add_token(result);
    out += line;
    out += '\n';
    return out;
}

bool write_pgn_file(Game* game, const char* path) {
    const std::string text = pgn_text(game);
    FILE* file = std::fopen(path, "w");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}
