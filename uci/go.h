#ifndef VELA_UCI_GO_H
#define VELA_UCI_GO_H

// "go": the limits it gives, the search on the engine's Game, its info lines and its one "bestmove".

#include <string>
#include <vector>

struct Session;

void cmd_go(Session* s, const std::vector<std::string>& words);

#endif
