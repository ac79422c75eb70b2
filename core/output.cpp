/*
 * Keeps one program-wide print function, initially printf; the last one set wins.
 */
#include "core/output.h"

#include <cstdio>

OutputFn default_output = std::printf;

void set_default_output(OutputFn fn) { default_output = fn; }
