// The game's command line: the options that answer at once (help, version) and the usage for the rest.
#pragma once

#include <cstdio>

// The program's version, as the package carries it.
const char* bbVersion();

// One option of the command line: its spellings, the name of its value (null for an option without one),
// the text shown by --help, and what it does. `run` gets the option's value (null without one) and returns
// the exit code, or -1 to go on and start the game.
struct bbCommandOption {
    const char* shortName;  // may be null
    const char* longName;
    const char* valueName;  // may be null
    const char* help;
    int (*run)(const char* value, std::FILE* out);
};

// Reads the options: the host's own (help, version) and `extra`, the program's (`extraCount` of them).
// Returns -1 when the game is to start as usual (no options), otherwise the exit code to leave with: what
// the first option given answers (0 after --help or --version, printed on `out`), or 2 after an unknown
// option, a stray argument or a missing value (the usage printed on `err`). Nothing here opens a window.
int bbHandleCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err,
                        const bbCommandOption* extra = nullptr, int extraCount = 0);
