#ifndef VELA_FORMATS_PGN_H
#define VELA_FORMATS_PGN_H

// PGN import. A source (a file or a text) is a sequence of games: a tag section, then move text that ends with
// a result (1-0, 0-1, 1/2-1/2, *), with the next tag section or with the end of the source. Each game is read
// on its own position with its own tags. The main line is played on the Game; comments ({...} and ; to the line
// end, white space made single spaces), NAGs, annotation glyphs (!, ?, !!, ??, !?, ?! as $1..$6, standing alone
// or after the move) and variations, nested up to 64 deep, are kept in the Game's notes (game/move_tree.h).
// Lines beginning with % are passed over. Move numbers, castling with zeros, e.p. and promotions without "=" are
// read. A comment after a variation belongs to the move the variation is an alternative to.
//
// Moves are read by the standard rule of board/notation.h: a pawn move named by its destination alone is the
// advance on that file (d5 is never exd5), a promotion without its piece is the queen. The evaluation signs
// that some programs write in the move text (+-, -+, +=, =+, +/-, -/+, =, and the infinity sign alone or
// after =/) are kept as the NAGs they stand for ($18, $19, $14, $15, $16, $17, $10, $13, $44).
//
// A move that cannot be played ends the main line there: the game keeps the moves before it, and a note says
// where and why ("line 14: 23. Nxe9 is not a legal move"). The Game keeps that note as its PGN_STOP_TAG, so
// that its export says where the reading stopped and gives no result. In a variation it ends that variation,
// which keeps its moves before it and the note as its `stop`; the rest of the game is read. A game is refused
// only when it cannot be set up at all: a FEN tag whose position cannot be played, a tag that cannot be read,
// or more than 1,000,000 tags.

#include <cstddef>
#include <string>

struct Game;
struct PgnReader;

// The tag under which a game read in part keeps the note on where and why its main line ends. The name holds
// characters no PGN tag name may, so no file can give it.
constexpr const char* PGN_STOP_TAG = "(read in part)";

// One game read from a source.
struct PgnGame {
    bool refused = false;  // the game cannot be set up: the Game holds the tags read before the fault
    std::string note;      // why it was refused, or why its main line ends before its move text; empty otherwise
    int line = 0;          // the line of the source where the game begins
};

// ---- Reading games one after the other ----
// None when the file cannot be opened; *reason then says so.
PgnReader* pgn_open_file(const char* path, const char** reason = nullptr);
// The text must stay until the reader is closed.
PgnReader* pgn_open_text(const char* text, size_t size);
void pgn_close(PgnReader* reader);
// Reads the next game into `game` (allocated and started as a new game; it is reset here: the initial
// position, no tags) and true, or false at the end of the source. With `skim` only the tags and the first
// move are read, enough to tell a game from text that is none, as counting needs. Text that holds neither a
// tag nor a playable first move is no game and is passed over.
bool pgn_next_game(PgnReader* reader, Game* game, PgnGame* out, bool skim = false);
// "the file cannot be read" after a read error, else none.
const char* pgn_read_error(const PgnReader* reader);

// ---- Whole imports ----
struct PgnImport {
    Game* game = nullptr;  // the game asked for, owned by the caller; none when it cannot be had
    std::string reason;    // without a game: why; with one: why its main line ends early, or empty
    int games = 0;         // the number of games in the source, when counting was asked for
};
// Game `number` (from 1) of the file or text, with `count_games` also the number of games in it.
PgnImport import_pgn_file(const char* path, int number = 1, bool count_games = false);
PgnImport import_pgn_text(const char* text, size_t size, int number = 1, bool count_games = false);

// The first game of the file, or none when the file cannot be opened or read, holds no game, or its first game
// is refused; *reason, when given, then says why (the text stays until the next call on this thread). A game
// whose main line ends early is returned as far as it got.
Game* import_pgn(const char* path, const char** reason = nullptr);

#endif
