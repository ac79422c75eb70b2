#ifndef VELA_CORE_INPUT_FILE_H
#define VELA_CORE_INPUT_FILE_H

// Files the user names, opened for reading without ever waiting at the opening, whatever the path names: a
// named pipe would otherwise hold the opening until some program writes to it. A pipe is opened at once and
// then read as its writer writes (one that nobody writes to reads as empty), unless the reader must seek in
// the file; a folder, a device or a socket is refused.

#include <cstdio>

enum class InputKind { REGULAR, PIPE };

// The file open for reading ("rb") and its kind, or none and *reason: "the file cannot be opened", "the file
// cannot be read" (a folder), "the file is not a regular file".
FILE* open_input_file(const char* path, bool must_seek, InputKind* kind = nullptr, const char** reason = nullptr);

#endif
