#include "search/ordering.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "game/game.h"

namespace {

// White's rows, rank 1 first, files a to h.
constexpr int8_t white_pawn[64] = {
    -15, 0, 0, 0,  0,  0, 0, -15,  //
    -5,  5, 5, 0,  0,  5, 5, -5,   //
    -15, 0, 0, 0,  0,  0, 0, -15,  //
    -15, 0, 0, 20, 20, 0, 0, -15,  //
    -15, 0, 0, 0,  0,  0, 0, -15,  //
    -15, 0, 0, 0,  0,  0, 0, -15,  //
    -5,  5, 5, 0,  0,  5, 5, -5,   //
    -15, 0, 0, 0,  0,  0, 0, -15,
};
constexpr int8_t white_knight[64] = {
    0, 2, 4,  4,  4,  4,  2, 0,  //
    2, 4, 6,  6,  6,  6,  4, 2,  //
    4, 6, 8,  10, 10, 8,  6, 4,  //
    4, 8, 10, 12, 12, 10, 8, 4,  //
    4, 8, 10, 12, 12, 10, 8, 4,  //
    4, 6, 8,  10, 10, 8,  6, 4,  //
    2, 4, 6,  8,  8,  6,  4, 2,  //
    0, 2, 4,  6,  6,  4,  2, 0,
};
constexpr int8_t white_bishop[64] = {
    0, 2, 4,  6,  6,  4,  2, 0,  //
    2, 8, 6,  8,  8,  6,  8, 2,  //
    4, 6, 6,  6,  6,  6,  6, 4,  //
    6, 8, 10, 12, 12, 10, 8, 6,  //
    6, 8, 10, 12, 12, 10, 8, 6,  //
    4, 6, 8,  8,  8,  8,  6, 4,  //
    2, 6, 6,  8,  8,  6,  6, 2,  //
    0, 2, 4,  6,  6,  4,  2, 0,
};

constexpr std::array<int8_t, 12 * 64> make_ordering_pst() {
    std::array<int8_t, 12 * 64> t{};
    const int8_t* rows[3] = {white_pawn, white_knight, white_bishop};
    for (int kind = PAWN; kind <= BISHOP; ++kind)
        for (int s = 0; s < 64; ++s) {
            t[(2 * kind + WHITE) * 64 + s] = rows[kind][s];
            t[(2 * kind + BLACK) * 64 + s] = rows[kind][s ^ 56];
        }
    return t;
}

int history_index(int colour, int kind, Square s) { return (colour * 6 + kind) * 64 + s; }

// Ranks counted from the mover's own back rank.
int own_rank(Square s, int colour) { return colour == WHITE ? rank_of(s) : 7 - rank_of(s); }

}  // namespace

constexpr std::array<int8_t, 12 * 64> ordering_pst = make_ordering_pst();
static_assert(ordering_pst[(2 * PAWN + WHITE) * 64 + 28] == 20);   // e4
static_assert(ordering_pst[(2 * PAWN + BLACK) * 64 + 36] == 20);   // e5
static_assert(ordering_pst[(2 * KNIGHT + BLACK) * 64 + 62] == 2);  // g8, as g1 for White
static_assert(ordering_pst[(2 * ROOK + WHITE) * 64 + 0] == 0);

namespace {

// The ordering scores of score_moves, by the first rule that applies to a move. Below the mate killers they add
// to the move's table change (ordering_pst and search_pst, to-square minus from-square).
constexpr int HASH_MOVE = 16000;
constexpr int MATE_KILLER = 15900;
constexpr int MATE_KILLER_TWO_PLIES_UP = 15800;
constexpr int TAKES_WHAT_WAS_PROMOTED = 2100;
constexpr int PROMOTION = 1150;        // and the new piece's value
constexpr int WINNING_CAPTURE = 1100;  // and the exchange's value; a losing capture adds that value alone
constexpr int FIRST_KILLER = 1100;
constexpr int OTHER_KILLER = 1090;
// A plain move: a history penalty at HISTORY_PENALTY_BELOW and lower (HISTORY_PENALTY_STEP per point below
// 100), then the first of these that applies, else its ranks (16 * from-rank + to-rank) / 4 from the own side.
constexpr int HISTORY_PENALTY_BELOW = 74;
constexpr int HISTORY_PENALTY_STEP = 4;
constexpr int COUNTERMOVE = 1000;
constexpr int FOLLOW_UP = 1080;
constexpr int THREAT_MOVE = 200;  // added to what follows
constexpr int FIRST_KILLER_TWO_PLIES_UP = 1080;
constexpr int OTHER_KILLER_TWO_PLIES_UP = 1070;
constexpr int CASTLING = 500;

// The pieces of both colours that attack s when only the squares of `occ` are occupied: the Board's own sets,
// less the pieces that have left, as attackers_of would give them on a Board with those pieces removed. The
// piece standing on s is never among them.
SquareSet attackers_within(const Board* b, Square s, SquareSet occ) {
    const SquareSet queens = b->by_kind[QUEEN];
    const SquareSet white = b->by_colour[WHITE], black = b->by_colour[BLACK];
    const SquareSet pieces = (rook_attacks(s, occ) & (b->by_kind[ROOK] | queens)) |
                             (bishop_attacks(s, occ) & (b->by_kind[BISHOP] | queens)) |
                             (knight_attacks[s] & b->by_kind[KNIGHT]) | (king_attacks[s] & b->by_kind[KING]);
    const SquareSet pawns =
        (pawn_sources(WHITE, s) & b->by_kind[PAWN] & white) | (pawn_sources(BLACK, s) & b->by_kind[PAWN] & black);
    return ((pieces & (white | black)) | pawns) & occ;
}

// The sliders of both colours on `occ` that attack `to` along the one line through `to` and `s`, which must be
// aligned with it: the rank, the file or one of the two diagonals.
SquareSet sliders_through(const Board* b, Square to, Square s, SquareSet occ) {
    const SquareSet queens = b->by_kind[QUEEN];
    const SquareSet straight = b->by_kind[ROOK] | queens, diagonal = b->by_kind[BISHOP] | queens;
    SquareSet line;
    if (rank_of(s) == rank_of(to))
        line = rank_attacks[to][rank_line_index(to, occ)] & straight;
    else if (file_of(s) == file_of(to))
        line = file_attacks[to][file_line_index(to, occ)] & straight;
    else if (diag_index[s] == diag_index[to])
        line = diag_attacks[to][diag_line_index(to, occ)] & diagonal;
    else
        line = anti_attacks[to][anti_line_index(to, occ)] & diagonal;
    return line & (b->by_colour[WHITE] | b->by_colour[BLACK]) & occ;
}

}  // namespace

// The exchange is played out on an occupancy set alone, not on a copy of the Board: a piece that captures
// leaves its square (taken out of `occ`), and the target square stays occupied throughout. Only squares other
// than the target are ever asked for their piece, and those keep the Board's kinds and colours.
int static_exchange(const Board* board, Move move) {
    const int kind = move_kind(move), from = move_from(move), to = move_to(move);
    const bool capture = move_is_capture(move);
    const int captured = move_captured(move);
    if (capture && piece_value[captured] > piece_value[kind]) return piece_value[captured] - piece_value[kind] / 2;

    int gain[40];
    gain[0] = capture ? piece_value[captured] : 0;
    SquareSet occ = occupied(board) & ~bit(from);
    if (capture) occ &= ~bit(move_capture_square(move));
    occ |= bit(to);

    SquareSet attackers = attackers_within(board, to, occ);
    // A piece leaving one of these squares may uncover a slider behind it.
    const SquareSet uncovering =
        board->by_kind[PAWN] | board->by_kind[BISHOP] | board->by_kind[ROOK] | board->by_kind[QUEEN];
    int side = move_colour(move) ^ 1;
    int on_target = kind;
    int n = 0;
    while (n < 38) {
        gain[n + 1] = piece_value[on_target] - gain[n];
        const SquareSet own = attackers & board->by_colour[side];
        if (!own) break;
        int attacker_kind = PAWN;
        while (!(own & board->by_kind[attacker_kind])) ++attacker_kind;
        const Square s = highest_square(own & board->by_kind[attacker_kind]);
        occ &= ~bit(s);
        on_target = attacker_kind;
        attackers &= ~bit(s);
        // Emptying s lengthens only the line from the target through s: the sliders on that one line are all
        // that attackers_within(board, to, occ) can add.
        if (uncovering & bit(s)) attackers |= sliders_through(board, to, s, occ);
        // A king may not capture into a square still attacked.
        if (attacker_kind == KING && attackers) break;
        ++n;
        side ^= 1;
    }
    for (int i = n; i >= 1; --i) gain[i - 1] = -(-gain[i - 1] > gain[i] ? -gain[i - 1] : gain[i]);
    return gain[0];
}

int score_moves(Game* game, const MoveList* list, int h, Move hash_move, Move prev, Move prev2, int* scores,
                int* order) {
    const Board* board = game->board;
    const int8_t* search_pst = &game->search_pst[0][0];
    int best = 0;
    for (int i = 0; i < list->count; ++i) {
        const Move m = list->moves[i];
        const int col = move_colour(m), f = move_from(m), t = move_to(m), k = move_kind(m);
        const int row = (2 * k + col) * 64;
        const int base = ordering_pst[row + t] - ordering_pst[row + f] + search_pst[row + t] - search_pst[row + f];
        int score;
        if (m == hash_move) {
            score = HASH_MOVE;
        } else if (m == game->mate_killer[h]) {
            score = MATE_KILLER;
        } else if (h > 2 && m == game->mate_killer[h - 2]) {
            score = MATE_KILLER_TWO_PLIES_UP;
        } else if (move_promotion(prev) && t == move_to(prev)) {
            score = base + TAKES_WHAT_WAS_PROMOTED;
        } else if (move_promotion(m)) {
            score = base + piece_value[move_promotion(m)] + PROMOTION;
        } else if (move_is_capture(m)) {
            const int x = static_exchange(board, m);
            score = x < 0 ? base + x : base + x + WINNING_CAPTURE;
        } else if (m == game->killer1[h]) {
            score = base + FIRST_KILLER;
        } else if (m == game->killer2[h] || m == game->killer3[h]) {
            score = base + OTHER_KILLER;
        } else {
            score = base;
            const int hv = history_value(game, m);
            if (hv <= HISTORY_PENALTY_BELOW) score += HISTORY_PENALTY_STEP * (hv - 100);
            // Entries keyed by a missing move are never written, so a zero prev matches nothing.
            if (m == game->countermove[reply_index(prev, col)]) {
                score += COUNTERMOVE;
            } else if (m == game->followup[reply_index(prev2, col)]) {
                score += FOLLOW_UP;
            } else {
                if (m == game->threat_move[h]) score += THREAT_MOVE;
                if (h > 2 && m == game->killer1[h - 2])
                    score += FIRST_KILLER_TWO_PLIES_UP;
                else if (h > 2 && m == game->killer2[h - 2])
                    score += OTHER_KILLER_TWO_PLIES_UP;
                else if (move_is_castle(m))
                    score += CASTLING;
                else
                    score += (16 * own_rank(f, col) + own_rank(t, col)) / 4;
            }
        }
        scores[i] = score;
        order[i] = i;
        if (score > scores[best]) best = i;
    }
    return best;
}

int score_captures(Game* game, const MoveList* list, int* scores, int* order) {
    const Board* board = game->board;
    int best = 0;
    for (int i = 0; i < list->count; ++i) {
        const Move m = list->moves[i];
        int score = 0;
        if (move_promotion(m))
            score = piece_value[move_promotion(m)] - 100 +
                    (move_is_capture(m) ? piece_value[move_captured(m)] : static_exchange(board, m));
        else if (move_is_capture(m))
            score = static_exchange(board, m);
        scores[i] = score;
        order[i] = i;
        if (score > scores[best]) best = i;
    }
    return best;
}

void sort_by_score(int* order, int count, const int* scores) {
    for (int i = 1; i < count; ++i) {
        const int v = order[i];
        int j = i;
        for (; j > 0 && scores[order[j - 1]] < scores[v]; --j) order[j] = order[j - 1];
        order[j] = v;
    }
}

void update_killers(Game* game, Move move, int h) {
    if (game->board->in_check || move_promotion(move) || move_is_capture(move) || move == game->killer1[h]) return;
    if (move != game->killer2[h]) game->killer3[h] = game->killer2[h];
    game->killer2[h] = game->killer1[h];
    game->killer1[h] = move;
}

// Ordering reads the counter of the moving kind; updates and the reduction test use the promotion kind, which
// is 0 for ordinary moves, so they work on the pawn row whatever piece moved.
int history_value(const Game* game, Move move) {
    return game->history[history_index(move_colour(move), move_kind(move), move_to(move))];
}

void update_history(Game* game, Move move, Move prev, Move prev2, int score, int alpha) {
    if (!prev || !prev2) return;
    int32_t& counter = game->history[history_index(move_colour(move), move_promotion(move), move_to(move))];
    counter += score > alpha ? 5 : -1;
}

bool history_reduction_due(Game* game, Move move, int eval, int alpha) {
    const Board* b = game->board;
    if (move_is_capture(move) || b->in_check || (game->ply > 0 && (b - 1)->in_check) || eval > alpha + 24) return false;
    int32_t& counter = game->history[history_index(move_colour(move), move_promotion(move), move_to(move))];
    if (counter > 49) return false;
    counter = 50;
    return true;
}

void reset_history(Game* game) {
    for (int32_t& counter : game->history) counter = 100;
}
