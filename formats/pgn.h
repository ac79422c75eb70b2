#ifndef VELA_FORMATS_PGN_H
#define VELA_FORMATS_PGN_H

// PGN import: a forgiving, single-pass reader. The tag section gives the starting position (FEN tag) and the
// players' names; the move text is played move by move until a token names no move of the position, and the
// game is kept as far as it got. Games in one file are not separated: later tags apply to the position reached
// and later moves go on from it.

struct Game;

// A new Game holding the imported line (length == ply, so the caller can step back through it), or none when
// the file cannot be opened or a FEN tag names a position that cannot be played; *reason, when given, then
// says why. A move that would leave the mover's king attacked, or that the line has no room for, ends the
// import like an unreadable token.
Game* import_pgn(const char* path, const char** reason = nullptr);

#endif
