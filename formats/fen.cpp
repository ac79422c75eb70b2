#include "formats/fen.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/castling.h"
#include "core/input_file.h"
#include "game/game.h"
#include "game/move_tree.h"

namespace {

// The clock is kept in a byte; a longer count says no more than "past any draw limit".
constexpr unsigned CLOCK_MAX = 255;
// Nine digits: far beyond any game, and the line's last number still fits a signed 32-bit value.
constexpr unsigned MOVE_NUMBER_MAX = 999999999;
static_assert(MOVE_NUMBER_MAX + GAME_CAPACITY / 2 <= 0x7FFFFFFF);

const char* skip_white(const char* p) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The decimal digits at p, clamped to `limit` (0 when none); returns the character after them.
const char* read_number(const char* p, unsigned limit, unsigned* value) {
    uint64_t n = 0;  // stops growing once past the limit, so it never overflows
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) n = n > limit ? n : n * 10 + unsigned(*p - '0');
    *value = n > limit ? limit : unsigned(n);
    return p;
}

int piece_of_letter(char c, Colour* colour) {
    const int kind = kind_of_letter(c);
    if (kind < 0) return -1;
    *colour = std::islower(static_cast<unsigned char>(c)) ? BLACK : WHITE;
    return kind;
}

// A square named on rank 6 (White to move) or 3 (Black to move) stands only when a pawn of the other side
// can just have passed it: the square and the one behind it are empty and the pawn stands in front.
bool ep_square_plausible(const Board* b, Side side, Square ep) {
    const bool white = side == SIDE_WHITE;
    if (rank_of(ep) != (white ? 5 : 2)) return false;
    const Square origin = white ? ep + 8 : ep - 8, pawn = white ? ep - 8 : ep + 8;
    const SquareSet occ = occupied(b);
    return !(occ & (bit(ep) | bit(origin))) && (pieces_of(b, white ? BLACK : WHITE, PAWN) & bit(pawn));
}

// A side starts with sixteen men, eight of them pawns, and comes by a queen beyond the first, or a rook, bishop
// or knight beyond the first two, only by promoting a pawn that is then gone.
constexpr int START_MEN = 16, START_PAWNS = 8;
struct StartCount {
    int kind, count;
};
constexpr StartCount START_PIECES[] = {{KNIGHT, 2}, {BISHOP, 2}, {ROOK, 2}, {QUEEN, 1}};

// The counts refused below bound a side's material at the start set with all eight pawns promoted to queens;
// no move raises it further (a promotion takes its pawn away), so the 16-bit material of the Board cannot wrap
// in any position reached from one accepted, nor its difference in an int.
constexpr int MOST_MATERIAL = START_PAWNS * piece_value[QUEEN] + piece_value[QUEEN] +
                              2 * (piece_value[ROOK] + piece_value[BISHOP] + piece_value[KNIGHT]);
static_assert(piece_value[QUEEN] >= piece_value[ROOK] && piece_value[QUEEN] >= piece_value[BISHOP] &&
              piece_value[QUEEN] >= piece_value[KNIGHT] && piece_value[QUEEN] >= piece_value[PAWN]);
static_assert(MOST_MATERIAL <= INT16_MAX, "Board::material must hold the most material a game can reach");

const char* count_problem(const Board* b, Colour colour) {
    const bool white = colour == WHITE;
    const int pawns = count_squares(pieces_of(b, colour, PAWN));
    if (pawns > START_PAWNS) return white ? "White has more than 8 pawns" : "Black has more than 8 pawns";
    if (count_squares(b->by_colour[colour]) > START_MEN)
        return white ? "White has more than 16 pieces" : "Black has more than 16 pieces";
    int promoted = 0;
    for (const StartCount& start : START_PIECES) {
        const int n = count_squares(pieces_of(b, colour, start.kind));
        if (n > start.count) promoted += n - start.count;
    }
    if (promoted > START_PAWNS - pawns)
        return white ? "White has more promoted pieces than missing pawns"
                     : "Black has more promoted pieces than missing pawns";
    return nullptr;
}

// The colour's king on its home rank, or -1.
Square home_king(const Board* b, Colour colour) {
    const SquareSet king = pieces_of(b, colour, KING) & (colour == WHITE ? rank_mask[0] : rank_mask[7]);
    return king ? lowest_square(king) : -1;
}

// The colour's outermost rook on one side of the square on its rank, or -1.
Square outermost_rook(const Board* b, Colour colour, Square king, bool queen_side) {
    const SquareSet rank = rank_mask[rank_of(king)], below = (bit(king) - 1) & rank;
    const SquareSet rooks = pieces_of(b, colour, ROOK) & (queen_side ? below : rank & ~below & ~bit(king));
    if (!rooks) return -1;
    return queen_side ? lowest_square(rooks) : highest_square(rooks);
}

// Gives the right to the rook on its side of the king; a right named before for another rook on that side
// goes, as a side has one right at most.
void grant_castle_right(Board* b, Colour colour, Square king, Square rook) {
    const SquareSet rank = rank_mask[rank_of(king)], below = (bit(king) - 1) & rank;
    const SquareSet side = rook < king ? below : rank & ~below & ~bit(king);
    b->unmoved &= ~(pieces_of(b, colour, ROOK) & side);
    b->unmoved |= bit(king) | bit(rook);
}

// One letter of the castling field: KQkq for the standard start's rights (on a Chess960 start, the outermost
// rook on that side, as X-FEN has it) or a rook's file (A-H, a-h, as Shredder-FEN and X-FEN's inner rooks).
void read_castle_letter(Board* b, char c) {
    const Colour colour = std::islower(static_cast<unsigned char>(c)) ? BLACK : WHITE;
    const char upper = char(std::toupper(static_cast<unsigned char>(c)));
    const Square king = home_king(b, colour);
    if (upper == 'K' || upper == 'Q') {
        const CastleRight& r = castle_rights[castle_index(colour, upper == 'Q')];
        const Square rook = king < 0 ? -1 : outermost_rook(b, colour, king, upper == 'Q');
        // The standard squares as they always read, even without the pieces (no right then); with the king at
        // home, the corner's rook or else the outermost one.
        if (king < 0 || king == r.king_from) {
            b->unmoved |= r.unmoved;
            const bool corner = (pieces_of(b, colour, ROOK) & bit(r.rook_from)) != 0;
            if (king >= 0 && (corner || rook >= 0)) grant_castle_right(b, colour, king, corner ? r.rook_from : rook);
        } else if (rook >= 0) {
            grant_castle_right(b, colour, king, rook);
        }
    } else if (upper >= 'A' && upper <= 'H' && king >= 0) {
        const Square rook = make_square(upper - 'A', rank_of(king));
        if (rook != king && (pieces_of(b, colour, ROOK) & bit(rook))) grant_castle_right(b, colour, king, rook);
    }
}

}  // namespace

const char* position_problem(const Board* b, Side side) {
    if (count_squares(pieces_of(b, WHITE, KING)) != 1)
        return pieces_of(b, WHITE, KING) ? "White has more than one king" : "White has no king";
    if (count_squares(pieces_of(b, BLACK, KING)) != 1)
        return pieces_of(b, BLACK, KING) ? "Black has more than one king" : "Black has no king";
    for (const Colour colour : {WHITE, BLACK})
        if (const char* problem = count_problem(b, colour)) return problem;
    if (b->by_kind[PAWN] & (rank_mask[0] | rank_mask[7])) return "a pawn stands on the first or last rank";
    if (king_attacked(b, opponent(colour_of(side)))) return "the side not to move is in check";
    return nullptr;
}

namespace {

bool is_white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The field at p: its first character and its length; p is left after it.
struct Field {
    const char* text;
    size_t size;
    bool is(const char* word) const { return size == std::strlen(word) && std::strncmp(text, word, size) == 0; }
};
Field next_field(const char** p) {
    const char* start = skip_white(*p);
    const char* end = start;
    while (*end && !is_white(*end)) ++end;
    *p = end;
    return Field{start, size_t(end - start)};
}

// The placement into the Board: eight ranks from the eighth, each of eight squares.
const char* read_placement(Board* b, const Field& field) {
    int rank = 7, file = 0;
    for (size_t i = 0; i < field.size; ++i) {
        const char c = field.text[i];
        Colour colour = WHITE;
        const int kind = piece_of_letter(c, &colour);
        if (c == '/') {
            if (file != 8) return "a rank of the placement does not hold 8 squares";
            if (--rank < 0) return "the placement does not have 8 ranks";
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return "a rank of the placement does not hold 8 squares";
        } else if (kind >= 0) {
            if (file >= 8) return "a rank of the placement does not hold 8 squares";
            const Square s = make_square(file, rank);
            b->by_kind[kind] |= bit(s);
            b->by_colour[colour] |= bit(s);
            b->key ^= zobrist_piece[s + 64 * kind + 384 * colour];
            file += 1;
        } else {
            return "the placement holds a character that is neither a piece nor a digit 1 to 8";
        }
    }
    if (rank != 0) return "the placement does not have 8 ranks";
    if (file != 8) return "a rank of the placement does not hold 8 squares";
    return nullptr;
}

// The four fields that FEN and EPD share, into the Board and the side; the Board's keys lack the side and the
// en-passant square.
const char* read_position_fields(Board* b, Side* side, const char** p) {
    const Field placement = next_field(p);
    if (placement.size == 0) return "the position text is empty";
    if (const char* problem = read_placement(b, placement)) return problem;
    b->pawn_key = b->key;
    b->unmoved = occupied(b) & ~(b->by_kind[ROOK] | b->by_kind[KING]);

    const Field to_move = next_field(p);
    if (to_move.size == 0) return "the side to move is missing";
    if (!to_move.is("w") && !to_move.is("b")) return "the side to move is neither w nor b";
    *side = to_move.is("b") ? SIDE_BLACK : SIDE_WHITE;

    const Field castling = next_field(p);
    if (castling.size == 0) return "the castling field is missing";
    if (!castling.is("-")) {
        for (size_t i = 0; i < castling.size; ++i) {
            const char c = castling.text[i];
            const char upper = char(std::toupper(static_cast<unsigned char>(c)));
            if (upper != 'K' && upper != 'Q' && (upper < 'A' || upper > 'H'))
                return "the castling field is neither - nor some of K, Q, k, q and the files A to H, a to h";
            read_castle_letter(b, c);  // held only while its king and rook stand at home
        }
    }

    const Field ep = next_field(p);
    if (ep.size == 0) return "the en-passant field is missing";
    if (!ep.is("-")) {
        const int file = ep.text[0] - 'a', rank = ep.size == 2 ? ep.text[1] - '1' : -1;
        if (file < 0 || file >= 8 || rank < 0 || rank >= 8) return "the en-passant field is neither - nor a square";
        if (ep_square_plausible(b, *side, make_square(file, rank))) b->ep_square = uint8_t(make_square(file, rank));
    }
    return nullptr;
}

}  // namespace

std::string chess960_position(int n) {
    if (n < 0 || n > 959) return std::string();
    char rank[9] = "........";
    // The n-th free square from the a-file.
    auto place = [&rank](int free_index, char piece) {
        for (int f = 0; f < 8; ++f)
            if (rank[f] == '.' && free_index-- == 0) {
                rank[f] = piece;
                return;
            }
    };
    rank[2 * (n % 4) + 1] = 'B';  // the light-squared bishop on b, d, f or h
    n /= 4;
    rank[2 * (n % 4)] = 'B';  // the dark-squared bishop on a, c, e or g
    n /= 4;
    place(n % 6, 'Q');
    n /= 6;
    // The two knights on the five squares left, in the numbering's order of the ten pairs.
    static constexpr int knights[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                           {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    place(knights[n][1], 'N');
    place(knights[n][0], 'N');
    place(0, 'R');
    place(0, 'K');
    place(0, 'R');
    std::string black = rank;
    for (char& c : black) c = char(std::tolower(static_cast<unsigned char>(c)));
    return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + rank + " w KQkq - 0 1";
}

bool load_position(Game* game, const char* text, const char** reason) {
    if (!text) {
        if (reason) *reason = "no position text";
        return false;
    }
    Board b;
    board_clear(&b);
    Side side = SIDE_WHITE;
    const char* p = text;
    const char* problem = read_position_fields(&b, &side, &p);

    // Half-move clock: an EPD operation in its place reads as 0.
    p = skip_white(p);
    bool have_clock = false;
    unsigned clock = 0;
    if (*p) {
        have_clock = true;
        p = read_number(p, CLOCK_MAX, &clock);
    }

    // Full-move number: only after a clock that was a number, so the operations of an EPD record are never
    // taken for one. Missing, zero or not a number: 1.
    unsigned move_number = 1;
    if (have_clock && (*p == '\0' || is_white(*p))) {
        p = skip_white(p);
        unsigned n = 0;
        if (std::isdigit(static_cast<unsigned char>(*p))) read_number(p, MOVE_NUMBER_MAX, &n);
        if (n > 0) move_number = n;
    }

    if (!problem) problem = position_problem(&b, side);
    if (problem) {
        if (reason) *reason = problem;
        return false;
    }

    if (side == SIDE_BLACK) b.key ^= zobrist_side;
    b.key ^= zobrist_ep[b.ep_square];
    board_recount_material(&b);
    b.in_check = king_attacked(&b, colour_of(side)) ? 1 : 0;

    game->ply = game->length = 0;
    game->board = game->board_stack;
    *game->board = b;
    game->side = side;
    if (have_clock) game->fifty_counter[0] = uint8_t(clock);
    game->first_move_number = int32_t(move_number);
    game_clear_notes(game);
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    game->repetition_count[b.key & 0xFFFF] = 1;
    return true;
}

Game* load_position_text(const char* text, const char** reason) {
    Game* game = game_create();
    if (!game) {
        if (reason) *reason = "out of memory";
        return nullptr;
    }
    if (load_position(game, text, reason)) return game;
    game_free(game);
    return nullptr;
}

Game* read_position_file(const char* path, int index, const char** reason) {
    InputKind kind = InputKind::REGULAR;
    FILE* f = open_input_file(path, false, &kind, reason);
    if (!f) return nullptr;
    char line[256];
    bool any = false;
    for (int i = 0; i <= index && std::fgets(line, sizeof line, f); ++i) any = true;
    const bool unreadable = std::ferror(f) != 0;
    std::fclose(f);
    if (!any) {
        if (reason)
            *reason = unreadable                ? "the file cannot be read"
                      : kind == InputKind::PIPE ? "the pipe holds no position"
                                                : "the file holds no position";
        return nullptr;
    }
    return load_position_text(line, reason);
}

char* position_text(const Game* game, char* buffer) {
    static char static_buffer[4096];
    char* out = buffer ? buffer : static_buffer;
    const Board* b = game->board;
    char* p = out;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Square s = make_square(file, rank);
            if (!(occupied(b) & bit(s))) {
                ++empty;
                continue;
            }
            if (empty) *p++ = char('0' + empty);
            empty = 0;
            const char letter = PIECE_LETTERS[kind_on(b, s)];
            *p++ = (b->by_colour[BLACK] & bit(s)) ? char(std::tolower(letter)) : letter;
        }
        if (empty) *p++ = char('0' + empty);
        if (rank) *p++ = '/';
    }
    *p++ = ' ';
    *p++ = game->side ? 'b' : 'w';
    *p++ = ' ';

    // KQkq for the outermost rook on its side, as the standard start has it; an inner rook by its file.
    bool any = false;
    for (const CastleRight& r : castle_rights) {
        const Square rook = castle_rook_of(b, r.colour, r.queen_side);
        if (rook < 0) continue;
        const bool outer = outermost_rook(b, r.colour, home_king(b, r.colour), r.queen_side) == rook;
        const char letter = outer ? r.letter : char('A' + file_of(rook));
        *p++ = r.colour == BLACK ? char(std::tolower(letter)) : letter;
        any = true;
    }
    if (!any) *p++ = '-';
    *p++ = ' ';
    if (b->ep_square) {
        *p++ = char('a' + file_of(b->ep_square));
        *p++ = char('1' + rank_of(b->ep_square));
    } else {
        *p++ = '-';
    }
    const int ply = game->ply;
    std::snprintf(p, 32, " %u %d\n", unsigned(game->fifty_counter[ply]), game_move_number(*game, ply));
    return out;
}

bool write_position_file(const Game* game, const char* path) {
    // Written whole: a temporary file beside the target, renamed over it once complete. Whatever the path
    // named before (a named pipe too) is replaced, and the writing never waits for a reader.
    const std::string temporary = std::string(path) + ".part" + std::to_string(getpid());
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    char text[4096];
    const bool written = std::fprintf(f, "%s\n", position_text(game, text)) > 0;
    if (std::fclose(f) == 0 && written && std::rename(temporary.c_str(), path) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}
