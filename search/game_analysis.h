#ifndef VELA_SEARCH_GAME_ANALYSIS_H
#define VELA_SEARCH_GAME_ANALYSIS_H

// The engine's review of a whole game: every position of the main line is searched at full strength, and each
// move is judged by how much of the mover's expected score it gave away. The result is written into the Game's
// tree (game/move_tree.h) as the standard annotations: "[%eval 0.31]" in every move's comment, $6, $2 or $4 with
// the engine's better line as a variation, and the accuracy of each side in the game comment.
//
// The work is split so that a window can run it in the background: analysis_copy_line copies the line on the
// thread that owns the Game; analyse_line runs on any thread with that copy alone (it makes Games of its own to
// search on) and can be stopped; annotate_game writes the result back on the owning thread, and refuses when the
// Game's line is no longer the analysed one.
//
// Judgement. A centipawn score s for the side to move gives the expected score E(s) = 1 / (1 + exp(-s / 271.6)),
// a mate for that side 1 and a mate against it 0. A move's loss is E(best score before it) - E(score after it),
// both for the mover; a move that is the engine's own choice loses nothing. Losses of at least
// INACCURACY_LOSS, MISTAKE_LOSS and BLUNDER_LOSS are inaccuracies, mistakes and blunders. On this scale a
// pawn given away in a level position is an inaccuracy and two are a blunder, while in a position already
// won by a rook's worth the same pawns cost almost nothing. A move's accuracy is 103.1668 exp(-4.354 loss)
// - 3.1669 percent (clamped to 0..100); a side's accuracy is the mean over its judged moves.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

struct Game;

constexpr double INACCURACY_LOSS = 0.05;
constexpr double MISTAKE_LOSS = 0.10;
constexpr double BLUNDER_LOSS = 0.15;

// The depth searched when neither a time nor a depth is asked for.
constexpr int ANALYSIS_DEFAULT_DEPTH = 14;

struct AnalysisSettings {
    int time_ms = 0;  // per position; 0: none
    // Per position, as the search reports depths; with a time, MAX_SEARCH_DEPTH lets the time alone decide.
    int depth = ANALYSIS_DEFAULT_DEPTH;
    // Positions searched at once, each on a Game of its own (1: one after the other, from the end of the game
    // to its start so that each search finds the table filled by the one after it).
    int workers = 1;
    int threads = 1;  // search threads of each position's search, the main one included
    // Set from any thread to stop: the searches running end at once and what they had not finished is dropped;
    // the positions done are kept.
    const std::atomic<bool>* stop = nullptr;
};

// Hears the analysis on its thread: after each position searched, the number done, the number in all, and an
// estimate of the time still needed, from the time the positions so far took.
class AnalysisListener {
public:
    virtual ~AnalysisListener() = default;
    virtual void progress(int done, int total, int64_t ms_left) = 0;
};

// The score of a position of the line, for the evaluation graph and the annotations.
struct PositionScore {
    bool known = false;  // searched (or the game is over there); false when stopped before it
    // From White's side, in the search's units: centipawns, or beyond ±15000 a mate (search.h: is_mate_score;
    // MATE - |white| + 1 plies to it). A position that is mate has ∓(MATE + 1) (0 plies), a drawn one 0.
    int white = 0;
    int depth = 0;           // 0 for a position that needed no search
    std::vector<Move> line;  // the engine's best line from here (empty when the game is over or drawn here)
};

enum MoveMark : uint8_t { MARK_NONE = 0, MARK_INACCURACY = 6, MARK_MISTAKE = 2, MARK_BLUNDER = 4 };  // NAGs

struct MoveJudgement {
    bool judged = false;  // both positions around the move are known
    double loss = 0;      // of expected score, for the mover (0..1)
    MoveMark mark = MARK_NONE;
};

struct GameAnalysis {
    uint64_t start_key = 0;                 // the line's first Board
    std::vector<Move> moves;                // the analysed main line
    std::vector<PositionScore> positions;   // moves.size() + 1: before each move, and after the last
    std::vector<MoveJudgement> judgements;  // one for each move
    bool complete = false;                  // every position was searched (not stopped)
    int depth = 0;                          // the settings' depth, or 0 when searched by time
    int time_ms = 0;
    // By colour (WHITE, BLACK): the mean accuracy in percent (-1 without a judged move), and the counts of
    // inaccuracies, mistakes and blunders.
    double accuracy[2] = {-1, -1};
    int inaccuracies[2] = {0, 0}, mistakes[2] = {0, 0}, blunders[2] = {0, 0};
};

// The expected score of a score for the side to move (see above).
double expected_score(int score);

// A Game that holds only the main line of `game` (game_alloc_line), its first Board to its end whatever
// position is shown; none when out of memory. The caller frees it with game_free.
Game* analysis_copy_line(const Game* game);

// Analyses every position of `line`'s main line (its first Board to its length; `line` itself is not searched
// and not changed). Runs on the calling thread; the listener, when given, hears progress there.
GameAnalysis analyse_line(const Game* line, const AnalysisSettings& settings, AnalysisListener* listener);

// Writes the analysis into the Game's tree: the comment of each move whose position after it is known gets its
// [%eval] (any [%eval] already in its comments is dropped, and so are an earlier analysis's verdict and glyph),
// each marked move its mark (replacing a glyph $1..$6), its short comment and the engine's line as a variation
// (unless a variation already begins with that move), and the game comment the accuracy and counts (one from
// an earlier analysis is replaced). The Game's line may go
// on past the analysed one. False, with nothing changed, when the Game's line does not begin with the analysed
// one; false also when memory runs out, and then the moves before it are annotated.
bool annotate_game(Game* game, const GameAnalysis& analysis);

// The text an [%eval] gives a White score: "0.31", "-1.20", "#3", "#-2"; "#0" at a mate on the board.
std::string pgn_eval_text(int white);
// The move in standard algebraic notation as PGN writes it ("Nbd7", "exd8=Q+", "Qh7#") in the Game's current
// position; the move is legal there.
std::string move_san(Game* game, Move move);

#endif
