#ifndef VELA_UCI_GO_H
#define VELA_UCI_GO_H

// "go": the limits it gives, the search on the engine's Game, its info lines and its one "bestmove".

#include <string>
#include <vector>

struct Session;

void cmd_go(Session* s, const std::vector<std::string>& words);

// Between searches ("isready"): brings the engine's tables into memory, so that the next search, the first of
// the process too, does not spend its time on the system mapping them.
void prepare_search(Session* s);

#endif
