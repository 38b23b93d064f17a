// The game's command line: the options that answer at once (help, version) and the usage for the rest.
#pragma once

#include <cstdio>

// The program's version, as the package carries it.
const char* bbVersion();

// Reads the options. Returns -1 when the game is to start as usual (no options), otherwise the exit code
// to leave with: 0 after --help or --version (printed on `out`), 2 after an unknown option or a stray
// argument (the usage printed on `err`). Nothing here opens a window.
int bbHandleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);
