#include "cli/commands.h"
#include "cli/common.h"
#include "cli/uci_protocol.h"

int cmd_uci(int argc, char**) {
    if (argc != 0) return usage();
    return uci_session();
}
