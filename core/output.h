#ifndef VELA_CORE_OUTPUT_H
#define VELA_CORE_OUTPUT_H

// Everything the engine prints goes through a printf-style function held by the Game. The format is always
// one of the engine's own literals; outside text travels only as an argument.
typedef int (*OutputFn)(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The function that each new Game copies. Plain standard output until a front end installs its own.
extern OutputFn default_output;
void set_default_output(OutputFn fn);

#endif
