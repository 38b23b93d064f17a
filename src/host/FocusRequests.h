// Focus requests from a second copy of the game: a named pipe beside the save, which the running copy
// watches and a second copy, refused, writes a byte into, so that the running game comes to the front.
#pragma once

#include <string>

// The pipe's path for the saved state at statePath ("<statePath>.focus").
std::string FocusPipeOf(const std::string& statePath);

// Asks the copy that owns statePath to come to the front; false when no copy listens. Never waits.
bool RequestFocus(const std::string& statePath);

// Listens for requests: makes the pipe afresh (only by the owner of the saved state) and opens it without
// blocking; -1 when it cannot (the file system has no named pipes, say), and the game runs on without.
int ListenForFocusRequests(const std::string& statePath);

// True when at least one request arrived on fd since the last call; reads them all, never waits.
bool TakeFocusRequests(int fd);
