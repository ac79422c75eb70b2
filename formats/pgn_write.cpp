#include "formats/pgn_write.h"

#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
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
#include "game/move_tree.h"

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
    return first_side == 0 && game->fifty_counter[0] == 0 && game_move_number(*game, 0) == 1 && first.ep_square == 0 &&
           first.unmoved == initial.unmoved && first.by_colour[WHITE] == initial.by_colour[WHITE] &&
           first.by_colour[BLACK] == initial.by_colour[BLACK] &&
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

// Move text in lines shorter than 80 characters. A token that is longer stands alone on its line.
struct MoveTextWriter {
    std::string text, line;
    bool open = false;  // "(" is glued to the front of the next token: it opens a variation

    void add(const std::string& word) {
        std::string token;
        if (open) token += '(';
        open = false;
        token += word;
        if (!line.empty() && line.size() + 1 + token.size() > size_t(LINE_LIMIT)) end_line();
        if (!line.empty()) line += ' ';
        line += token;
    }
    void end_line() {
        text += line;
        text += '\n';
        line.clear();
    }
    // Glued to the last token, as ")" closes a variation.
    void glue(const char* tail) { line += tail; }
};

// A comment as words: "{" before the first and "}" after the last, a board command ("[%clk 0:03:00]") never
// broken across lines. A comment holding "}" cannot stand in braces: it is written as one ";" comment, which
// runs to the end of its line.
void write_comment(MoveTextWriter& w, const std::string& text) {
    if (text.find('}') != std::string::npos) {
        w.add("; " + text);
        w.end_line();
        return;
    }
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(' ', at);
        if (text.compare(at, 2, "[%") == 0) {
            const size_t close = text.find(']', at);
            if (close != std::string::npos) end = text.find(' ', close);
        }
        if (end == std::string::npos) end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty()) words.emplace_back();
    words.front() = std::string(1, '{').append(words.front());
    words.back() += '}';
    for (const std::string& word : words) w.add(word);
}

// Writes notes[from, to); true when a comment was among them (a move of Black after it takes its number again).
bool write_notes(MoveTextWriter& w, const std::vector<MoveNote>& notes, size_t from, size_t to) {
    bool comment = false;
    for (size_t i = from; i < to && i < notes.size(); ++i) {
        if (notes[i].nag) {
            std::string nag(1, '$');
            nag += std::to_string(notes[i].nag);
            w.add(nag);
        } else {
            write_comment(w, notes[i].text);
            comment = true;
        }
    }
    return comment;
}

void write_variation(MoveTextWriter& w, Game* game, const MoveLine& variation);

// One move in the Game's current position with its notes and variations; the move is not made here. `numbered`
// says whether a move of Black needs its number; the result says whether the next one does.
bool write_move(MoveTextWriter& w, Game* game, const MoveNode& node, bool numbered) {
    const bool comment_before = write_notes(w, node.notes, 0, node.before);
    std::string number;
    const int move_number = game_move_number(*game, game->ply);
    if (!game->side)
        number = std::to_string(move_number) + ".";
    else if (numbered || comment_before)
        number = std::to_string(move_number) + "...";
    const std::string san = pgn_move_text(game, node.move);
    if (!number.empty()) w.add(number);
    w.add(san);
    bool next_numbered = write_notes(w, node.notes, node.before, node.notes.size());
    for (const MoveLine& variation : node.variations) {
        write_variation(w, game, variation);
        next_numbered = true;
    }
    return next_numbered;
}

// "(" and the variation's moves from the Game's current position, which is the one before its first move, and
// ")"; the Game is left where it was.
void write_variation(MoveTextWriter& w, Game* game, const MoveLine& variation) {
    std::vector<TriedMove> tried;
    bool numbered = true;
    for (size_t j = 0; j < variation.moves.size(); ++j) {
        const MoveNode& node = variation.moves[j];
        w.open = j == 0;
        numbered = write_move(w, game, node, numbered);
        tried.push_back(game_try_move(game, node.move));
    }
    w.glue(")");
    while (!tried.empty()) {
        game_untry_move(game, tried.back());
        tried.pop_back();
    }
}

// The tree line by line, as `vela-cli pgn --tree` prints it (see pgn_write.h).
struct TreeLister {
    Game* game;
    std::string out;

    void notes(const std::string& path, const char* where, const std::vector<MoveNote>& notes, size_t from, size_t to) {
        for (size_t i = from; i < to && i < notes.size(); ++i) {
            if (notes[i].nag)
                out += "nag\t" + path + "\t" + where + "\t$" + std::to_string(notes[i].nag) + "\n";
            else
                out += "comment\t" + path + "\t" + where + "\t" + notes[i].text + "\n";
        }
    }

    void move(const std::string& path, const MoveNode& node) {
        const int number = game_move_number(*game, game->ply);
        notes(path, "before", node.notes, 0, node.before);
        out += "move\t" + path + "\t" + std::to_string(number) + (game->side ? "..." : ".") + "\t" +
               pgn_move_text(game, node.move) + "\n";
        notes(path, "after", node.notes, node.before, node.notes.size());
        for (size_t v = 0; v < node.variations.size(); ++v)
            variation(path + "." + std::to_string(v + 1), node.variations[v]);
    }

    void variation(const std::string& path, const MoveLine& line) {
        std::vector<TriedMove> tried;
        for (size_t j = 0; j < line.moves.size(); ++j) {
            move(path + "." + std::to_string(j + 1), line.moves[j]);
            tried.push_back(game_try_move(game, line.moves[j].move));
        }
        if (!line.stop.empty()) out += "stop\t" + path + "\t" + line.stop + "\n";
        while (!tried.empty()) {
            game_untry_move(game, tried.back());
            tried.pop_back();
        }
    }
};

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
    const GameNotes* notes = game_fit_notes(game);
    MoveTextWriter w;
    bool numbered = true;  // the first move, and a move of Black after a comment or a variation
    if (notes) numbered = write_notes(w, notes->start, 0, notes->start.size()) || numbered;
    // Numbered on from the full-move number of the first Board, as its FEN tag says.
    for (int i = 0; i < game->length; ++i) {
        MoveNode bare;
        const MoveNode* node = notes && i < int(notes->main.moves.size()) ? &notes->main.moves[size_t(i)] : nullptr;
        if (!node) {
            bare.move = game->move_history[i];
            node = &bare;
        }
        numbered = write_move(w, game, *node, numbered);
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
        // A comment as the notes are written, in braces: a brace in the note would end it early.
        std::string comment = std::string("The rest of the game was not read: ") + stop_note;
        comment.erase(std::remove(comment.begin(), comment.end(), '}'), comment.end());
        write_comment(w, note_text(comment.data(), comment.size()));
    }
    w.add(result);
    w.end_line();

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
    static const char* const WRITTEN[] = {"Event", "Site",   "Date",  "Round", "White",
                                          "Black", "Result", "SetUp", "FEN",   PGN_STOP_TAG};
    for (int i = 0; i < game->tag_count; ++i) {
        const GameTag& tag = game->tags[i];
        if (chess960 && std::strcmp(tag.name, "Variant") == 0) continue;
        // How the game ended speaks, as its result does, only for the line it was given with.
        if (!tag_holds && std::strcmp(tag.name, "Termination") == 0) continue;
        if (std::none_of(std::begin(WRITTEN), std::end(WRITTEN),
                         [&tag](const char* n) { return std::strcmp(tag.name, n) == 0; }))
            add_tag(out, tag.name, tag.value);
    }
    out += '\n';
    return out + w.text;
}

std::string pgn_tree_text(Game* game) {
    const int ply = game->ply, length = game->length;
    if (length < ply) game->length = ply;
    while (game->ply > 0) game_take_back(game);
    TreeLister lister{game, std::string()};
    const GameNotes* notes = game_fit_notes(game);
    if (notes) lister.notes("0", "before", notes->start, 0, notes->start.size());
    for (int i = 0; i < game->length; ++i) {
        MoveNode bare;
        const MoveNode* node = notes && i < int(notes->main.moves.size()) ? &notes->main.moves[size_t(i)] : nullptr;
        if (!node) {
            bare.move = game->move_history[i];
            node = &bare;
        }
        lister.move(std::to_string(i + 1), *node);
        game_replay_move(game);
    }
    while (game->ply > ply) game_take_back(game);
    game->length = length;
    return lister.out;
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
