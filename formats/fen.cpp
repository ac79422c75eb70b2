#include "formats/fen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/castling.h"
#include "game/game.h"

namespace {

// The clock is kept in a byte; a longer count says no more than "past any draw limit".
constexpr unsigned CLOCK_MAX = 255;
// Nine digits: far beyond any game, and the line's last number still fits a signed 32-bit value.
constexpr unsigned MOVE_NUMBER_MAX = 999999999;
static_assert(MOVE_NUMBER_MAX + GAME_CAPACITY / 2 <= 0x7FFFFFFF);

const char* skip_spaces(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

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

}  // namespace

const char* position_problem(const Board* b, Side side) {
    if (count_squares(pieces_of(b, WHITE, KING)) != 1)
        return pieces_of(b, WHITE, KING) ? "White has more than one king" : "White has no king";
    if (count_squares(pieces_of(b, BLACK, KING)) != 1)
        return pieces_of(b, BLACK, KING) ? "Black has more than one king" : "Black has no king";
    if (b->by_kind[PAWN] & (rank_mask[0] | rank_mask[7])) return "a pawn stands on the first or last rank";
    if (king_attacked(b, opponent(colour_of(side))))
        return "the side not to move is in check";
    return nullptr;
}

bool load_position(Game* game, const char* text, const char** reason) {
    if (!text) {
        if (reason) *reason = "no position text";
        return false;
    }
    Board b;
    board_clear(&b);
    const char* p = text;

    // Placement, from a8 rank by rank; pieces beyond the eighth file or below the first rank are dropped.
    for (int rank = 7, file = 0; *p && *p != ' '; ++p) {
        Colour colour = WHITE;
        const int kind = piece_of_letter(*p, &colour);
        if (*p == '/') {
            rank -= 1;
            file = 0;
        } else if (*p >= '1' && *p <= '8') {
            file += *p - '0';
        } else if (kind >= 0) {
            if (file < 8 && rank >= 0) {
                const Square s = make_square(file, rank);
                b.by_kind[kind] |= bit(s);
                b.by_colour[colour] |= bit(s);
                b.key ^= zobrist_piece[s + 64 * kind + 384 * colour];
            }
            file += 1;
        }
    }
    b.pawn_key = b.key;
    b.unmoved = occupied(&b);

    p = skip_spaces(p);
    Side side = SIDE_WHITE;
    if (*p) side = *p++ == 'b' ? SIDE_BLACK : SIDE_WHITE;

    p = skip_spaces(p);
    b.unmoved &= ~(b.by_kind[ROOK] | b.by_kind[KING]);
    for (; *p && *p != ' '; ++p)
        for (const CastleRight& r : castle_rights)
            if (*p == r.letter) b.unmoved |= r.unmoved;
    if (*p) ++p;

    p = skip_spaces(p);
    if (*p && *p != '-' && p[1]) {
        const int file = p[0] - 'a', rank = p[1] - '1';
        if (file >= 0 && file < 8 && rank >= 0 && rank < 8 && ep_square_plausible(&b, side, make_square(file, rank)))
            b.ep_square = uint8_t(make_square(file, rank));
    }

    // Half-move clock: after the rest of the en-passant field. An EPD operation in its place reads as 0.
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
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
    if (have_clock && (*p == '\0' || std::isspace(static_cast<unsigned char>(*p)))) {
        p = skip_white(p);
        unsigned n = 0;
        if (std::isdigit(static_cast<unsigned char>(*p))) read_number(p, MOVE_NUMBER_MAX, &n);
        if (n > 0) move_number = n;
    }

    if (const char* problem = position_problem(&b, side)) {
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
    FILE* f = std::fopen(path, "r");
    if (!f) {
        if (reason) *reason = "the file cannot be opened";
        return nullptr;
    }
    char line[256];
    bool any = false;
    for (int i = 0; i <= index && std::fgets(line, sizeof line, f); ++i) any = true;
    const bool unreadable = std::ferror(f) != 0;  // a folder opens but cannot be read
    std::fclose(f);
    if (!any) {
        if (reason) *reason = unreadable ? "the file cannot be read" : "the file holds no position";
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

    bool any = false;
    for (const CastleRight& r : castle_rights)
        if (castle_right_held(b, r)) {
            *p++ = r.letter;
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
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    char text[4096];
    const bool written = std::fprintf(f, "%s\n", position_text(game, text)) > 0;
    return (std::fclose(f) == 0) && written;
}
