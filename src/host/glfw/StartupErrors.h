// Start-up failures told plainly: why no window could be opened, and a data directory that is missing.
#pragma once

#include <string>

// Keeps the description of the last GLFW error, so a failed start can say what went wrong.
void bbWatchGlfwErrors();

// One line for a player whose game could not start GLFW: GLFW's own description and what to do about it.
// `display` and `wayland` are the values of DISPLAY and WAYLAND_DISPLAY (null when unset).
std::string bbGlfwFailureAdvice(const char* glfwDescription, const char* display, const char* wayland);

// The last GLFW error description kept by bbWatchGlfwErrors, or null.
const char* bbLastGlfwError();

// Checks that the game's data directory `dir` can be read and holds `probe` (a file the game cannot do
// without). Returns an empty text when it does, otherwise the line to print.
std::string bbDataDirProblem(const std::string& dir, const std::string& probe);

// The game's start-up check: when the data directory beside the executable lacks `probe`, prints the
// problem on standard error and ends the program with the fatal-error exit code, before any window opens.
void bbRequireGameData(const char* probe);
