#include "formats/pgn_write.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <ctime>
#include <iterator>
#include <memory>
#include <vector>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/movegen.h"
#include "formats/fen.h"
#include "formats/pgn.h"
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

std::string pgn_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "????.??.??";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

std::string pgn_text(Game* game) {
    // The moves first, so that the Result tag can say how the line ends. Walk back to the first Board, then
    // forward to the end of the line, writing each move in its own position; then back to where the Game was.
    // A line played without setting `length` ends at the current ply at the least.
    const int ply = game->ply, length = game->length;
    if (length < ply) game->length = ply;
    while (game->ply > 0) game_take_back(game);
    // A Chess960 game says so, and always gives its start: a tag read with it, or rights that only Chess960
    // has.
    const char* variant = game_tag(game, "Variant");
    const bool chess960 = (variant && strcasecmp(variant, "Chess960") == 0) || chess960_rights(&game->board_stack[0]);
    std::string setup_fen;
    if (chess960 || !starts_from_initial_position(game)) {
        char fen[128];
        position_text(game, fen);
        fen[std::strcspn(fen, "\n")] = 0;
        setup_fen = fen;
    }
    std::string moves, line;
    auto add_token = [&](const std::string& token) {
        if (!line.empty() && line.size() + 1 + token.size() > size_t(LINE_LIMIT)) {
            moves += line;
            moves += '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += token;
    };
    // Numbered on from the full-move number of the first Board, as its FEN tag says.
    for (int i = 0; i < game->length; ++i) {
        const int number = game_move_number(*game, i);
        if (!game->side) add_token(std::to_string(number) + ".");
        else if (i == 0) add_token(std::to_string(number) + "...");
        add_token(pgn_move_text(game, game->move_history[i]));
        game_replay_move(game);
    }
    // The Result tag read with the line holds while the line is the one it was read with, and when it is a
    // result: the move text must end with one.
    const char* tagged = game_tag(game, "Result");
    const bool tag_holds = tagged && game_line_is_tagged(game) &&
                           (!std::strcmp(tagged, "1-0") || !std::strcmp(tagged, "0-1") ||
                            !std::strcmp(tagged, "1/2-1/2") || !std::strcmp(tagged, "*"));
    // A line read only in part says where the reading stopped, and has no result.
    const char* stop_note = game_line_is_tagged(game) ? game_tag(game, PGN_STOP_TAG) : nullptr;
    const std::string result = stop_note ? "*" : tag_holds ? tagged : pgn_result(game);
    while (game->ply > ply) game_take_back(game);
    game->length = length;
    if (stop_note) {
        // Word by word, so that the lines stay short; a brace in the note would end the comment early.
        std::string comment = std::string("{The rest of the game was not read: ") + stop_note;
        comment.erase(std::remove(comment.begin() + 1, comment.end(), '}'), comment.end());
        comment += "} ";
        std::string word;
        for (const char c : comment) {
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                word += c;
            } else if (!word.empty()) {
                add_token(word);
                word.clear();
            }
        }
    }
    add_token(result);
    moves += line;
    moves += '\n';

    // The Seven Tag Roster in its order, "?" where nothing is known; a game that was not read with tags is a new
    // one, dated today. The other tags follow in their order; SetUp and FEN always describe the first Board.
    const auto tag_or = [game](const char* name, const char* otherwise) {
        const char* value = game_tag(game, name);
        return std::string(value && *value ? value : otherwise);
    };
    std::string out;
    add_tag(out, "Event", tag_or("Event", "?").c_str());
    add_tag(out, "Site", tag_or("Site", "?").c_str());
    add_tag(out, "Date", tag_or("Date", game->tag_count == 0 ? pgn_today().c_str() : "????.??.??").c_str());
    add_tag(out, "Round", tag_or("Round", "?").c_str());
    add_tag(out, "White", tag_or("White", game->white_name ? game->white_name : "?").c_str());
    add_tag(out, "Black", tag_or("Black", game->black_name ? game->black_name : "?").c_str());
    add_tag(out, "Result", result.c_str());
    if (chess960) add_tag(out, "Variant", variant ? variant : "Chess960");
    if (!setup_fen.empty()) {
        add_tag(out, "SetUp", "1");
        add_tag(out, "FEN", setup_fen.c_str());
    }
    static const char* const WRITTEN[] = {"Event",  "Site",  "Date", "Round", "White",
                                          "Black",  "Result", "SetUp", "FEN", PGN_STOP_TAG};
    for (int i = 0; i < game->tag_count; ++i) {
        const GameTag& tag = game->tags[i];
        if (chess960 && std::strcmp(tag.name, "Variant") == 0) continue;
        if (std::none_of(std::begin(WRITTEN), std::end(WRITTEN), [&tag](const char* n) { return std::strcmp(tag.name, n) == 0; }))
            add_tag(out, tag.name, tag.value);
    }
    out += '\n';
    return out + moves;
}

bool write_pgn_file(Game* game, const char* path) {
    // Written whole: a temporary file beside the target, renamed over it once complete.
    const std::string text = pgn_text(game);
    const std::string temporary = std::string(path) + ".part" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) == 0 && written && std::rename(temporary.c_str(), path) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}
