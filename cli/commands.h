#ifndef VELA_CLI_COMMANDS_H
#define VELA_CLI_COMMANDS_H

// vela-cli commands. Each takes the words after the command name and returns the exit status:
// 0 done, 1 a position, file or book that cannot be used, 2 a usage error.

int cmd_perft(int argc, char** argv);
int cmd_fen(int argc, char** argv);
int cmd_board(int argc, char** argv);

int cmd_key(int argc, char** argv);
int cmd_book(int argc, char** argv);
int cmd_pgn(int argc, char** argv);
int cmd_move(int argc, char** argv);

int cmd_eval(int argc, char** argv);
int cmd_evalbench(int argc, char** argv);

int cmd_search(int argc, char** argv);
int cmd_bench(int argc, char** argv);
int cmd_analyse(int argc, char** argv);
// A leading "--style classic|strong" of search and bench: takes it off the words and returns -1 to go on with
// the classic command, or runs the Strong style's command and returns its status.
int style_option(int* argc, char*** argv, bool bench);

int cmd_uci(int argc, char** argv);

#endif
