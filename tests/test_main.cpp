/*
 * Sets up the engine once, before the first test runs.
 */
#include <gtest/gtest.h>

#include "search/engine.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine_init();
    return RUN_ALL_TESTS();
}
