// vela-uci: the engine for other chess programs, speaking UCI on standard input and output.

#include "cli/uci_protocol.h"
#include "game/engine.h"

int main() {
    engine_init();
    return uci_session();
}
