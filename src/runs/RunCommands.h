// The game's run commands: --runs lists the kept runs, --watch FILE plays one in the game window.
#pragma once

#include <string>

// Handles the command line when it asks for a run command; returns the exit code, or -1 when the command
// line is not one of these (the game then starts as usual).
int RunCommandLine(int argc, char** argv);

// Prints the table of the runs kept in `dir` on standard output; 0.
int ListRunsCommand(const std::string& dir);

// Opens a window and plays the run at its own speed with sound; keys: Space or P pause, Right or . one
// update (paused), 1, 2, 4 the speed, Escape or Q quit. With VEXMOOR_WATCH_DIGEST=PATH the game's digest
// after the run's last update is written to PATH. Returns 0 (watched or quit), 1 (no window), 2 (bad run).
int WatchRunCommand(const std::string& path);
