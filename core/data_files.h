#ifndef VELA_CORE_DATA_FILES_H
#define VELA_CORE_DATA_FILES_H

// Where the programs find the files they ship: the piece images (gfx/) and the opening book (bigbook.bin).
//
// A build or run folder holds them beside the executable; an installed copy holds them in PREFIX/share/vela,
// with the programs in PREFIX/bin. They are looked for, in this order:
//   1. beside the executable;
//   2. in ../share/vela from the executable's folder (the prefix it was installed under);
//   3. in vela/ under each absolute folder of XDG_DATA_DIRS (default /usr/local/share:/usr/share);
//   4. in the working folder, as older versions read them.

#include <string>

// The folder of the running executable, without a trailing slash; empty if the system does not say.
std::string executable_folder();

// The path of the first data file or folder of that relative name that exists, else an empty string. An
// absolute name is returned as it is when it exists.
std::string find_data_file(const std::string& name);

#endif
