/*
 * Resets the default output to printf, so install another function afterwards.
 */
#include "game/engine.h"

#include <cstdio>

#include "board/attacks.h"
#include "eval/eval.h"
#include "game/output.h"

void engine_init() {
    set_default_output(std::printf);
    build_tables();
    eval_init();
}
