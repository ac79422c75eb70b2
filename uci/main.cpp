// vela-uci: the engine for other chess programs, speaking UCI on standard input and output.

#include "search/engine.h"
#include "uci/session.h"

int main() {
    engine_init();
    return uci_session();
}
