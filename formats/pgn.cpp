#include "formats/pgn.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "board/notation.h"
#include "core/input_file.h"
#include "formats/fen.h"
#include "game/game.h"
#include "game/move_tree.h"

namespace {

constexpr size_t CHUNK_SIZE = 65536;
// Longer tag values, tag names and tokens are cut; the rest of them is read and dropped.
constexpr size_t VALUE_LIMIT = 65535;
constexpr size_t NAME_LIMIT = 255;
constexpr size_t TOKEN_LIMIT = 255;
// Tags a game may have: far beyond any real one, and a game past it is refused. Reading costs time and
// memory in proportion to the text read, however many tags a game has.
constexpr int TAG_LIMIT = 1000000;
// A tag name is a symbol: letters, digits and these signs.
const char* const TAG_NAME_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_+#=:-";
// Evaluation signs that some programs write in the move text instead of the NAGs they stand for: $18, $19,
// $14, $15, $16, $17, $10, $13 and $44. They are passed over as NAGs are.
const char* const TEXT_ANNOTATIONS[] = {"+-", "-+", "+=", "=+", "+/-", "-/+", "=", "\xE2\x88\x9E", "=/\xE2\x88\x9E"};
// The NAG each of them stands for, kept as the NAG would be.
const int TEXT_ANNOTATION_NAGS[] = {18, 19, 14, 15, 16, 17, 10, 13, 44};
static_assert(std::size(TEXT_ANNOTATIONS) == std::size(TEXT_ANNOTATION_NAGS));
// A token quoted in a note is cut to this many characters.
constexpr size_t QUOTE_LIMIT = 24;
constexpr int END = -1;
// Variations nested deeper than this are passed over: the reader and the writer recurse once per level.
constexpr int VARIATION_DEPTH_LIMIT = 64;

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
// Characters that end a token of the move text besides white space.
bool ends_token(int c) { return c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '['; }

}  // namespace

// A file is read in chunks; a text is one chunk. Lines are counted from 1 for the notes.
struct PgnReader {
    FILE* file = nullptr;
    const char* kind = "file";
    std::vector<unsigned char> chunk;
    const unsigned char* cur = nullptr;
    const unsigned char* end = nullptr;
    bool read_error = false;
    int line = 1;
    bool line_start = true;   // the next character is the first of its line
    Game* scratch = nullptr;  // for skimming, made when first needed
};

namespace {

bool refill(PgnReader* r) {
    if (!r->file || r->read_error) return false;
    const size_t n = std::fread(r->chunk.data(), 1, r->chunk.size(), r->file);
    if (n == 0) {
        if (std::ferror(r->file)) r->read_error = true;
        return false;
    }
    r->cur = r->chunk.data();
    r->end = r->cur + n;
    return true;
}

int peek(PgnReader* r) {
    if (r->cur == r->end && !refill(r)) return END;
    return *r->cur;
}

int get(PgnReader* r) {
    const int c = peek(r);
    if (c == END) return END;
    ++r->cur;
    r->line_start = c == '\n';
    if (c == '\n') ++r->line;
    return c;
}

void skip_line(PgnReader* r) {
    for (int c = get(r); c != END && c != '\n'; c = get(r)) {}
}

// Skips a comment whose "{" was read, to the first "}"; false when the source ends first.
bool skip_comment(PgnReader* r) {
    for (int c = get(r); c != END; c = get(r))
        if (c == '}') return true;
    return false;
}

// Reads a comment whose "{" was read, to the first "}", into `text` (cut at VALUE_LIMIT); false when the source
// ends first.
bool read_comment(PgnReader* r, std::string* text) {
    text->clear();
    for (int c = get(r); c != END; c = get(r)) {
        if (c == '}') return true;
        if (text->size() < VALUE_LIMIT) *text += char(c);
    }
    return false;
}

// Reads a comment from ";" to the end of its line.
void read_line_comment(PgnReader* r, std::string* text) {
    text->clear();
    get(r);  // ";"
    for (int c = get(r); c != END && c != '\n'; c = get(r))
        if (text->size() < VALUE_LIMIT) *text += char(c);
}

void skip_byte_order_mark(PgnReader* r) {
    if (peek(r) != 0xEF) return;
    if (r->end - r->cur >= 3 && r->cur[1] == 0xBB && r->cur[2] == 0xBF) r->cur += 3;
}

// A token as a note quotes it: control characters and bytes beyond ASCII as "?", cut when long.
std::string quoted(const std::string& token) {
    std::string q;
    for (const char ch : token) {
        if (q.size() == QUOTE_LIMIT) return q + "...";
        const unsigned char c = static_cast<unsigned char>(ch);
        q += c < 0x20 || c >= 0x7F ? '?' : ch;
    }
    return q;
}

std::string line_prefix(int line) { return "line " + std::to_string(line) + ": "; }

bool is_result(const std::string& token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The glyph at the end of a move ("Nf3!?"): $1..$6, or 0.
int trailing_glyph(const std::string& m) {
    size_t at = m.size();
    while (at > 0 && (m[at - 1] == '!' || m[at - 1] == '?')) --at;
    return at < m.size() ? glyph_nag(m.substr(at)) : 0;
}

// The move in the form the move parser reads: without check signs, glyphs and e.p., castling with O's, and a
// promotion's piece after "=" as a capital.
std::string normalised(std::string m) {
    const auto strip_signs = [&m] {
        while (!m.empty() && std::strchr("!?+#", m.back())) m.pop_back();
    };
    strip_signs();
    if (ends_with(m, "e.p.")) {
        m.resize(m.size() - 4);
        strip_signs();
    } else if (m.size() > 2 && ends_with(m, "ep") && is_digit(m[m.size() - 3])) {
        m.resize(m.size() - 2);
        strip_signs();
    }
    if (m == "0-0") return "O-O";
    if (m == "0-0-0") return "O-O-O";
    // Coordinates (e7e8n) are read as they stand: the letter after them is the piece.
    const bool coordinates = m.size() == 5 && is_digit(m[1]) && m[2] >= 'a' && m[2] <= 'h' && is_digit(m[3]);
    if (!coordinates && m.size() >= 3 && m[0] >= 'a' && m[0] <= 'h' && std::strchr("QRBNqrbn", m.back())) {
        const size_t at = m.size() - 1;
        const bool with_sign = m[at - 1] == '=';
        const char rank = m[with_sign ? at - 2 : at - 1];
        if (rank == '1' || rank == '8') {
            m[at] = char(std::toupper(static_cast<unsigned char>(m[at])));
            if (!with_sign) m.insert(at, "=");
        }
    }
    return m;
}

// The reading of one game: where it stands and what it met.
struct GameRead {
    PgnReader* r;
    Game* game;
    PgnGame* out;
    bool skim;
    bool found = false;  // a tag or a token of move text was met
    bool any_tag = false;
    bool in_moves = false;  // a token of move text was met: the next tag begins another game
    bool stopped = false;   // nothing more is played
    // Where the notes read go: the variation being read (none: the main line), and the notes read at its start,
    // before its first move.
    MoveLine* variation = nullptr;
    std::vector<MoveNote> pending{};
    int depth = 0;
    int variation_line = 0;  // where the outermost variation being read began
};

void stop(GameRead& g, const std::string& note) {
    if (g.stopped) return;
    g.stopped = true;
    g.out->note = note;
}

void refuse(GameRead& g, const std::string& note) {
    if (g.stopped) return;
    stop(g, note);
    g.out->refused = true;
}

// "23. " or "23... " for the move about to be played.
std::string move_number(const GameRead& g) {
    const Game* game = g.game;
    return std::to_string(game_move_number(*game, game->ply)) + (game->side ? "... " : ". ");
}

void read_tag(GameRead& g) {
    PgnReader* r = g.r;
    const int line = r->line;
    get(r);  // "["
    while (peek(r) == ' ' || peek(r) == '\t') get(r);
    std::string name;
    for (int c = peek(r); c != END && !is_space(c) && c != '"' && c != ']'; c = peek(r)) {
        if (name.size() < NAME_LIMIT) name += char(c);
        get(r);
    }
    while (peek(r) == ' ' || peek(r) == '\t') get(r);
    const bool bad_name = name.find_first_not_of(TAG_NAME_CHARACTERS) != std::string::npos;
    if (name.empty() || bad_name || peek(r) != '"') {
        refuse(g, line_prefix(line) + (name.empty() ? std::string("a tag has no name")
                                       : bad_name   ? "the tag name " + quoted(name) + " holds characters no name may"
                                                    : "the tag " + quoted(name) + " has no value in double quotes"));
        while (peek(r) != END && peek(r) != '\n' && get(r) != ']') {}
        return;
    }
    get(r);  // the opening quote
    std::string value;
    for (;;) {
        int c = peek(r);
        if (c == END || c == '\n') {
            refuse(g, line_prefix(line) + "the value of the tag " + quoted(name) + " has no closing quote");
            return;
        }
        get(r);
        if (c == '"') {
            // The value ends at a quote followed by "]" or the line end. Some programs write quotes inside
            // values without the backslash: a quote followed by more text is taken as part of the value.
            std::string gap;
            while (peek(r) == ' ' || peek(r) == '\t') gap += char(get(r));
            const int after = peek(r);
            if (after == ']' || after == '\n' || after == '\r' || after == END) break;
            value += '"';
            value += gap;
            if (value.size() > VALUE_LIMIT) value.resize(VALUE_LIMIT);
            continue;
        }
        if (c == '\\' && (peek(r) == '"' || peek(r) == '\\')) c = get(r);
        if (value.size() < VALUE_LIMIT) value += char(c);
    }
    while (peek(r) != END && peek(r) != '\n' && get(r) != ']') {}
    if (g.stopped) return;
    if (g.game->tag_count >= TAG_LIMIT && !game_tag(g.game, name.c_str())) {
        refuse(g,
               line_prefix(line) + "the game has more than the " + std::to_string(TAG_LIMIT) + " tags a game may have");
        return;
    }
    if (!game_set_tag(g.game, name.c_str(), value.c_str())) {
        refuse(g, "out of memory");
        return;
    }
    if (name == "FEN") {
        const char* problem = "the position cannot be played";
        if (!load_position(g.game, value.c_str(), &problem)) {
            refuse(g, problem);
        }
    }
}

// Skips a variation from its "(" to the matching ")". A tag at the start of a line ends it as well: that is the
// next game, and the variation was never closed.
void skip_variation(GameRead& g) {
    PgnReader* r = g.r;
    const int line = g.depth > 0 ? g.variation_line : r->line;
    get(r);  // "("
    const std::string unclosed = line_prefix(line) + "the variation has no closing )";
    for (long depth = 1; depth > 0;) {
        const int c = peek(r);
        if (c == END || (c == '[' && r->line_start)) {
            stop(g, unclosed);
            return;
        }
        if (c == '%' && r->line_start) {
            skip_line(r);
            continue;
        }
        get(r);
        if (c == '{' && !skip_comment(r)) {
            stop(g, unclosed);
            return;
        }
        if (c == ';') skip_line(r);
        if (c == '(') ++depth;
        if (c == ')') --depth;
    }
}

// The notes of the last move read in the line being read: none before its first move (they wait in `pending`,
// or at the main line's start, in the game's start notes).
std::vector<MoveNote>* notes_here(GameRead& g) {
    if (g.variation) return g.variation->moves.empty() ? &g.pending : &g.variation->moves.back().notes;
    if (g.game->ply == 0) {
        GameNotes* n = game_notes_for_writing(g.game);
        return n ? &n->start : nullptr;
    }
    MoveNode* node = game_main_node(g.game, g.game->ply - 1);
    return node ? &node->notes : nullptr;
}

void add_note(GameRead& g, const std::string& text, int nag) {
    if (g.skim) return;
    std::vector<MoveNote>* notes = notes_here(g);
    if (!notes) {
        refuse(g, "out of memory");
        return;
    }
    notes->push_back(MoveNote{nag ? std::string() : note_text(text.data(), text.size()), uint8_t(nag)});
}

// Ends the line being read: the main line (its note is the game's), or the variation (its note is its own).
void end_line(GameRead& g, const std::string& note) {
    if (!g.variation) {
        stop(g, note);
    } else if (g.variation->stop.empty()) {
        g.variation->stop = note;
    }
}

// One token of move text that is not a result. In a variation, a move that cannot be played ends the variation.
// Returns false when the line being read ends here.
bool play_token(GameRead& g, std::string t, int line) {
    if (is_digit(t[0])) {  // a move number, 12. or 12... or 12.e4; digits without a dot may be castling
        size_t d = 0;
        while (d < t.size() && is_digit(t[d])) ++d;
        if (d < t.size() && t[d] == '.') t.erase(0, d);
    }
    if (t[0] == '.') t.erase(0, t.find_first_not_of('.'));  // the dots of "12. ..."
    if (t.empty()) return true;
    if (t.find_first_not_of("!?") == std::string::npos) {  // a glyph standing alone
        if (const int nag = glyph_nag(t)) add_note(g, std::string(), nag);
        return true;
    }
    if (t[0] == '$') {
        char* end = nullptr;
        const long nag = std::strtol(t.c_str() + 1, &end, 10);
        if (*end == 0 && nag >= 1 && nag <= 255 && is_digit(t[1])) add_note(g, std::string(), int(nag));
        return true;
    }
    if (t == "e.p." || t == "ep") return true;                        // e.p. written apart from its capture
    if (t[0] == '+' || t[0] == '-' || t[0] == '=' || t[0] == '\xE2')  // a move begins otherwise
        for (size_t i = 0; i < std::size(TEXT_ANNOTATIONS); ++i)
            if (t == TEXT_ANNOTATIONS[i]) {
                add_note(g, std::string(), TEXT_ANNOTATION_NAGS[i]);
                return true;
            }
    Game* game = g.game;
    const char* const what = g.variation ? "the variation" : "the main line";
    if (t == "--") {
        end_line(g, line_prefix(line) + move_number(g) + "-- is a null move: " + what + " ends there");
        return false;
    }
    if (g.skim && game->ply > 0) {
        g.stopped = true;
        return false;
    }
    if (game->ply >= GAME_PLY_LIMIT) {
        end_line(g, line_prefix(line) + (g.variation ? "the variation" : "the game") + " is longer than the " +
                        std::to_string(GAME_PLY_LIMIT) + " moves a line has room for");
        return false;
    }
    const Move move = parse_move(game, normalised(t).c_str(), MoveTextRule::STANDARD);
    if (move != NULL_MOVE && game_play_move(game, move)) {
        game->length = game->ply;
        if (g.variation) {
            g.variation->moves.emplace_back();
            MoveNode& node = g.variation->moves.back();
            node.move = move;
            node.before = uint16_t(std::min(g.pending.size(), size_t(UINT16_MAX)));
            node.notes = std::move(g.pending);
            g.pending.clear();
        }
        if (const int nag = trailing_glyph(t)) add_note(g, std::string(), nag);
        return true;
    }
    end_line(g, line_prefix(line) + move_number(g) + quoted(t) + " is not a legal move");
    return false;
}

// Reads a variation from its "(" to the matching ")": an alternative to the last move played, which is taken
// back for it and replayed after it. The Boards above the current one hold nothing of the main line yet (it is
// read in order), so the variation is played on the Game's own line. A tag at the start of a line ends it as
// well: that is the next game, and the variation was never closed.
void read_variation(GameRead& g) {
    PgnReader* r = g.r;
    Game* game = g.game;
    const int line = r->line;
    std::vector<MoveLine>* owner = g.variation ? &g.variation->moves.back().variations : nullptr;
    if (!g.variation) {
        MoveNode* node = game_main_node(game, game->ply - 1);
        if (!node) {
            refuse(g, "out of memory");
            skip_variation(g);
            return;
        }
        owner = &node->variations;
    }
    if (g.depth >= VARIATION_DEPTH_LIMIT) {
        end_line(g, line_prefix(line) + "variations nested deeper than " + std::to_string(VARIATION_DEPTH_LIMIT) +
                        " are passed over");
        skip_variation(g);
        return;
    }
    get(r);  // "("
    if (g.depth == 0) g.variation_line = line;
    // The variation starts from the Board before the last move.
    const int ply = game->ply, length = game->length;
    const Board after = game->board_stack[ply];
    const Move last = game->move_history[ply - 1];
    const uint8_t fifty = game->fifty_counter[ply];
    game_take_back(game);
    game->length = game->ply;

    owner->emplace_back();
    MoveLine* const outer = g.variation;
    std::vector<MoveNote> outer_pending = std::move(g.pending);
    g.pending.clear();
    g.variation = &owner->back();
    g.depth += 1;
    bool playing = true;
    const std::string unclosed = line_prefix(g.variation_line) + "the variation has no closing )";
    for (;;) {
        const int c = peek(r);
        if (c == END || (c == '[' && r->line_start)) {
            stop(g, unclosed);
            break;
        }
        if (c == ')') {
            get(r);
            break;
        }
        if (c == '%' && r->line_start) {
            skip_line(r);
        } else if (is_space(c) || c == '}') {
            get(r);
        } else if (c == ';' || c == '{') {
            std::string text;
            if (c == ';') {
                read_line_comment(r, &text);
            } else {
                get(r);
                if (!read_comment(r, &text)) {
                    stop(g, unclosed);
                    break;
                }
            }
            if (playing && !g.stopped) add_note(g, text, 0);
        } else if (c == '(') {
            if (playing && !g.stopped && !g.variation->moves.empty())
                read_variation(g);
            else
                skip_variation(g);
        } else if (c == '[') {
            get(r);  // a bracket inside a line reads as nothing, as in the main line's text
        } else {
            const int token_line = r->line;
            std::string token;
            for (int t = peek(r); t != END && !is_space(t) && !ends_token(t); t = peek(r)) {
                if (token.size() < TOKEN_LIMIT) token += char(t);
                get(r);
            }
            if (playing && !g.stopped && !is_result(token)) playing = play_token(g, token, token_line);
        }
    }
    g.depth -= 1;
    // Notes after the last move stay with it; notes with no move to follow are kept nowhere.
    if (g.variation->moves.empty()) owner->pop_back();
    g.variation = outer;
    g.pending = std::move(outer_pending);

    while (game->ply > ply - 1) game_take_back(game);
    game->board_stack[ply] = after;
    game->move_history[ply - 1] = last;
    game->fifty_counter[ply] = fifty;
    game->length = length;
    game_replay_move(game);
}

// Reads one game's text up to its end: its result, the next game's tags or the end of the source. False when
// the source held nothing more of a game.
bool read_game_text(GameRead& g) {
    PgnReader* r = g.r;
    for (;;) {
        const int c = peek(r);
        if (c == END) break;
        if (c == '%' && r->line_start) {
            skip_line(r);
        } else if (is_space(c) || c == ')' || c == '}') {  // a stray closing bracket reads as nothing
            get(r);
        } else if (c == ';') {
            std::string text;
            read_line_comment(r, &text);
            if (!g.stopped && !g.skim) add_note(g, text, 0);
        } else if (c == '{') {
            const int line = r->line;
            get(r);
            std::string text;
            if (!read_comment(r, &text)) {
                if (g.found) stop(g, line_prefix(line) + "the comment has no closing }");
            } else if (!g.stopped && !g.skim) {
                add_note(g, text, 0);
            }
        } else if (c == '(') {
            if (g.stopped || g.skim || g.game->ply == 0)
                skip_variation(g);
            else
                read_variation(g);
        } else if (c == '[') {
            if (g.in_moves) break;
            if (!g.found) g.out->line = r->line;
            g.found = g.any_tag = true;
            read_tag(g);
        } else {
            const int line = r->line;
            if (!g.found) g.out->line = line;
            g.found = true;
            std::string token;
            for (int t = peek(r); t != END && !is_space(t) && !ends_token(t); t = peek(r)) {
                if (token.size() < TOKEN_LIMIT) token += char(t);
                get(r);
            }
            if (is_result(token)) break;
            g.in_moves = true;
            if (!g.stopped) play_token(g, token, line);
        }
    }
    return g.found;
}

}  // namespace

PgnReader* pgn_open_file(const char* path, const char** reason) {
    InputKind kind = InputKind::REGULAR;
    FILE* file = open_input_file(path, false, &kind, reason);
    if (!file) return nullptr;
    PgnReader* r = new PgnReader;
    r->file = file;
    if (kind == InputKind::PIPE) r->kind = "pipe";
    r->chunk.resize(CHUNK_SIZE);
    skip_byte_order_mark(r);
    return r;
}

PgnReader* pgn_open_text(const char* text, size_t size) {
    PgnReader* r = new PgnReader;
    r->kind = "text";
    r->cur = reinterpret_cast<const unsigned char*>(text);
    r->end = r->cur + (text ? size : 0);
    skip_byte_order_mark(r);
    return r;
}

void pgn_close(PgnReader* reader) {
    if (!reader) return;
    if (reader->file) std::fclose(reader->file);
    game_free(reader->scratch);
    delete reader;
}

const char* pgn_read_error(const PgnReader* reader) { return reader->read_error ? "the file cannot be read" : nullptr; }

bool pgn_next_game(PgnReader* reader, Game* game, PgnGame* out, bool skim) {
    for (;;) {
        *out = PgnGame{};
        game_clear_tags(game);
        load_position(game, START_FEN);
        GameRead g{reader, game, out, skim};
        if (!read_game_text(g)) return false;
        // Text with neither a tag nor a move that can be played is not a game.
        if (g.any_tag || game->length > 0) {
            // A game read in part keeps why, for its export to say so.
            if (!out->refused && !out->note.empty() && !game_set_tag(game, PGN_STOP_TAG, out->note.c_str())) {
                out->refused = true;
                out->note = "out of memory";
            }
            game_mark_tagged_line(game);
            return true;
        }
    }
}

namespace {

PgnImport import_from(PgnReader* r, int number, bool count_games) {
    PgnImport result;
    if (!r->scratch) {
        r->scratch = game_alloc();
        if (r->scratch) r->scratch->tt_size = 1;  // never searched
        if (r->scratch && !game_new_game(r->scratch)) {
            game_free(r->scratch);
            r->scratch = nullptr;
        }
    }
    Game* game = r->scratch ? game_create() : nullptr;
    if (!game) {
        result.reason = "out of memory";
        return result;
    }
    PgnGame info;
    int n = 0;
    bool have = false;
    while (n + 1 < number && pgn_next_game(r, r->scratch, &info, true)) ++n;
    if (n + 1 == number && pgn_next_game(r, game, &info)) {
        ++n;
        have = true;
    }
    if (count_games)
        while (pgn_next_game(r, r->scratch, &info, true)) ++n;
    result.games = n;
    if (const char* error = pgn_read_error(r)) {
        result.reason = error;
    } else if (!have) {
        result.reason = n == 0 ? std::string("the ") + r->kind + " holds no game"
                               : "there is no game " + std::to_string(number) + ": the " + r->kind + " holds " +
                                     std::to_string(n) + (n == 1 ? " game" : " games");
    } else {
        result.reason = info.note;
        if (!info.refused) {
            result.game = game;
            return result;
        }
    }
    game_free(game);
    return result;
}

}  // namespace

PgnImport import_pgn_file(const char* path, int number, bool count_games) {
    const char* reason = nullptr;
    PgnReader* r = pgn_open_file(path, &reason);
    if (!r) {
        PgnImport result;
        result.reason = reason;
        return result;
    }
    PgnImport result = import_from(r, number, count_games);
    pgn_close(r);
    return result;
}

PgnImport import_pgn_text(const char* text, size_t size, int number, bool count_games) {
    PgnReader* r = pgn_open_text(text, size);
    PgnImport result = import_from(r, number, count_games);
    pgn_close(r);
    return result;
}

Game* import_pgn(const char* path, const char** reason) {
    static thread_local std::string kept;
    PgnImport result = import_pgn_file(path);
    if (!result.game && reason) {
        kept = result.reason;
        *reason = kept.c_str();
    }
    return result.game;
}
