// The game's leaderboard commands: --submit sends kept runs to a leaderboard server, --leaderboard N prints
// a station's top ten.
#pragma once

#include <cstdio>

// True when the command line asks for one of them (--submit, --leaderboard).
bool IsServerClientCommand(int argc, char** argv);
// Runs it: 0 when every run sent was accepted (and not rejected) or the board was printed, 1 when a run was
// rejected or refused or the server could not be reached, 2 for a usage error.
int ServerClientCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
