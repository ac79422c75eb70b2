#include "board/notation.h"

#include <cctype>
#include <cstring>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/legality.h"
#include "board/movegen.h"

namespace {

char* put_square(char* p, Square s) {
    *p++ = char('a' + file_of(s));
    *p++ = char('1' + rank_of(s));
    return p;
}

// Promotion letter, else "ep" for an en-passant capture, else nothing.
char* put_suffix(char* p, Move m) {
    if (move_promotion(m)) {
        *p++ = PIECE_LETTERS[move_promotion(m)];
    } else if (move_is_en_passant(m)) {
        *p++ = 'e';
        *p++ = 'p';
    }
    *p = '\0';
    return p;
}

const char* castle_text(Move m) { return file_of(move_to(m)) == 6 ? "O-O" : "O-O-O"; }

// The text read by position, as '\0' past its end, so that every form can look ahead without care.
struct Text {
    const char* t;
    size_t n;
    char operator[](size_t i) const { return i < n ? t[i] : '\0'; }
};

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The square named at t[i], t[i + 1], or -1 when the pair names none.
int square_at(const Text& t, size_t i) {
    const char f = t[i], r = t[i + 1];
    if (f < 'a' || f > 'h' || r < '1' || r > '8') return -1;
    return make_square(f - 'a', r - '1');
}

// N, B, R, Q or K, in upper case only, as the kind of a piece move; -1 for anything else.
int piece_of_letter(char c) {
    const int kind = std::isupper(static_cast<unsigned char>(c)) ? kind_of_letter(c) : -1;
    return kind == PAWN ? -1 : kind;
}

// N, B, R or Q, in either case, as a promotion kind; 0 for anything else.
int promotion_of_letter(char c) {
    const int kind = kind_of_letter(c);
    return kind >= KNIGHT && kind <= QUEEN ? kind : 0;
}

Move parse_coordinates(const MoveList& list, const Text& t) {
    const int from = square_at(t, 0), to = square_at(t, 2);
    const int index = from < 0 || to < 0 ? -1 : find_move(&list, from, to);
    if (index < 0) return NULL_MOVE;
    const Move first = list.moves[index];
    if (!move_promotion(first)) return first;
    const int kind = promotion_of_letter(t[4]);
    if (!kind) return first;
    for (int i = index; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (move_from(m) == from && move_to(m) == to && move_promotion(m) == kind) return m;
    }
    return first;
}

// Only check, mate and annotation signs may follow a castling: "O-O!?" is no queen-side castling by its
// length, and "O-O-" or "O-Ox" no castling at all.
bool only_signs(const Text& t, size_t from) {
    for (size_t i = from; i < t.n; ++i)
        if (!std::strchr("+#!?", t[i])) return false;  // i < n: never the terminator
    return true;
}

// "O-O" or "O-O-O", written with the letter O or with zeros (one of them throughout).
Move parse_castle(const MoveList& list, const Text& t, Side side) {
    const char o = t[0];
    if (t[1] != '-' || t[2] != o) return NULL_MOVE;
    const bool queen_side = t[3] == '-' && t[4] == o;
    if (!only_signs(t, queen_side ? 5 : 3)) return NULL_MOVE;
    const CastleRight& r = castle_rights[castle_index(colour_of(side), queen_side)];
    // Only the castling move itself: a rook on e1 may also reach g1.
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (move_is_castle(m) && move_from(m) == r.king_from && move_to(m) == r.king_to) return m;
    }
    return NULL_MOVE;
}

Move parse_piece(const Board* board, Side side, const MoveList& list, const Text& t) {
    if (t[3] == 'x' || t[3] == '-') {
        const int from = square_at(t, 1), to = square_at(t, 4);
        const int index = from < 0 || to < 0 ? -1 : find_move(&list, from, to);
        return index < 0 ? NULL_MOVE : list.moves[index];
    }
    const int kind = piece_of_letter(t[0]);
    int to = -1, file = -1, rank = -1;
    bool by_file = false, by_rank = false;
    if (is_letter(t[1]) && is_digit(t[2]) && is_letter(t[3]) && is_digit(t[4])) {
        // Both file and rank (Qg8g7), which standard text uses when neither alone tells three pieces apart.
        by_file = by_rank = true;
        file = t[1] - 'a';
        rank = t[2] - '1';
        to = square_at(t, 3);
    } else if (is_digit(t[2])) {
        to = square_at(t, 1);
    } else if (t[1] == 'x') {
        to = square_at(t, 2);
    } else if (is_letter(t[1])) {
        by_file = true;
        file = t[1] - 'a';
        to = square_at(t, t[2] == 'x' ? 3 : 2);
    } else if (is_digit(t[1])) {
        by_rank = true;
        rank = t[1] - '1';
        to = square_at(t, t[2] == 'x' ? 3 : 2);
    }
    if (kind < 0 || to < 0) return NULL_MOVE;
    // Standard text leaves out the disambiguation against a pinned piece, so a legal match is preferred to
    // an earlier one that would leave the king attacked.
    const SquareSet pinned = pinned_movers(board, side);
    Move first = NULL_MOVE;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (move_kind(m) != kind || move_to(m) != to) continue;
        if (by_file && file_of(move_from(m)) != file) continue;
        if (by_rank && rank_of(move_from(m)) != rank) continue;
        if (move_is_legal(board, m, side, pinned)) return m;
        if (!first) first = m;
    }
    return first;
}

Move parse_pawn(const MoveList& list, const Text& t, MoveTextRule rule) {
    int from = -1, to = -1, file = -1;
    size_t after = 0;  // the first character past the destination
    bool pawns_only = false, by_file = false;
    if (t[2] == 'x' || t[2] == '-') {
        from = square_at(t, 0);
        to = square_at(t, 3);
        after = 5;
        if (from < 0) return NULL_MOVE;
    } else {
        pawns_only = true;
        if (is_digit(t[1])) {
            to = square_at(t, 0);
            after = 2;
        } else {
            to = square_at(t, 2);
            after = 4;
            by_file = true;
            file = t[0] - 'a';
        }
    }
    if (to < 0) return NULL_MOVE;
    // The piece follows the destination, after "=" or straight away (e8=Q, e8Q, e8q, as the long form writes
    // d7-d8Q); the "e" of "ep" or "e.p." names none.
    const bool standard = rule == MoveTextRule::STANDARD;
    int promotion = promotion_of_letter(t[after] == '=' ? t[after + 1] : t[after]);
    // A promotion written without its piece: by the standard rule the queen; typed, the last one listed, the
    // knight.
    if (!promotion && standard) promotion = QUEEN;
    // By the standard rule a pawn move named by its destination alone is the advance on that file.
    const bool advance_only = standard && pawns_only && !by_file;
    Move remembered = NULL_MOVE;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (move_to(m) != to || (from >= 0 && move_from(m) != from)) continue;
        if (pawns_only && move_kind(m) != PAWN) continue;
        if (by_file && file_of(move_from(m)) != file) continue;
        if (advance_only && file_of(move_from(m)) != file_of(to)) continue;
        if (!move_promotion(m) || move_promotion(m) == promotion) return m;
        remembered = m;
    }
    return remembered;
}

}  // namespace

char* move_to_san(Move move, const MoveList* list, char* buffer) {
    static char static_buffer[MOVE_TEXT_SIZE];
    char* out = buffer ? buffer : static_buffer;
    if (move == NULL_MOVE || move_is_castle(move)) {
        std::strcpy(out, move == NULL_MOVE ? "..." : castle_text(move));
        return out;
    }
    const int kind = move_kind(move), from = move_from(move), to = move_to(move);
    char* p = out;
    if (kind != PAWN) {
        *p++ = PIECE_LETTERS[kind];
        // Counts include the move itself: the file when it alone starts there, else the rank when it alone
        // starts there, else both (three or more like pieces, Qa4d4).
        int rivals = 0, on_file = 0, on_rank = 0;
        for (int i = 0; list && i < list->count; ++i) {
            const Move m = list->moves[i];
            if (move_colour(m) != move_colour(move) || move_kind(m) != kind || move_to(m) != to) continue;
            rivals += 1;
            on_file += file_of(move_from(m)) == file_of(from);
            on_rank += rank_of(move_from(m)) == rank_of(from);
        }
        if (rivals >= 2 && (on_file == 1 || on_rank > 1)) *p++ = char('a' + file_of(from));
        if (rivals >= 2 && on_file > 1) *p++ = char('1' + rank_of(from));
    } else if (move_is_capture(move)) {
        *p++ = char('a' + file_of(from));
    }
    if (move_is_capture(move)) *p++ = 'x';
    p = put_square(p, to);
    put_suffix(p, move);
    return out;
}

char* move_to_coord(Move move, char* buffer) {
    static char static_buffer[MOVE_TEXT_SIZE];
    char* out = buffer ? buffer : static_buffer;
    if (move == NULL_MOVE || move_is_castle(move)) {
        std::strcpy(out, move == NULL_MOVE ? "..." : castle_text(move));
        return out;
    }
    char* p = out;
    if (move_kind(move) != PAWN) *p++ = PIECE_LETTERS[move_kind(move)];
    p = put_square(p, move_from(move));
    *p++ = move_is_capture(move) ? 'x' : '-';
    p = put_square(p, move_to(move));
    put_suffix(p, move);
    return out;
}

int find_move(const MoveList* list, Square from, Square to) {
    if (!list) return -1;
    for (int i = 0; i < list->count; ++i)
        if (move_from(list->moves[i]) == from && move_to(list->moves[i]) == to) return i;
    return -1;
}

Move board_parse_move(const Board* board, Side side, const char* text, MoveTextRule rule) {
    if (!board || !text) return NULL_MOVE;
    const Text t{text, std::strlen(text)};
    MoveList list;
    generate_moves(&list, board, side);

    // An upper-case first letter is a piece: R7a6 is a rook from the seventh rank, not coordinates.
    if (t.n >= 4 && std::islower(static_cast<unsigned char>(t[0])) && is_digit(t[1]) && is_letter(t[2]) &&
        is_digit(t[3]))
        return parse_coordinates(list, t);
    if (t[0] == 'O' || t[0] == '0') return parse_castle(list, t, side);
    if (std::isupper(static_cast<unsigned char>(t[0]))) return parse_piece(board, side, list, t);
    return parse_pawn(list, t, rule);
}
