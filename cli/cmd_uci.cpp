/*
 * Runs a UCI session as a command that accepts no arguments.
 */
#include "cli/commands.h"
#include "cli/common.h"
#include "uci/session.h"

int cmd_uci(int argc, char**) {
    if (argc != 0) return usage();
    return uci_session();
}
