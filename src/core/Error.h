// Fatal errors, the uncaught-exception path and status lines on standard output.
#pragma once

#include "core/String.h"

// Root of the error objects that may escape from the application into the host.
struct ThrowableObject {
    virtual ~ThrowableObject() = default;
};

// Prints "Tarvek Runtime Error : " + message and ends the program with exit code -1;
// an empty message is a quiet, successful exit (code 0).
[[noreturn]] void bbError(const String& message);

// Prints one status line (UTF-8, line feed, flushed) on standard output.
void bbPrint(const String& line);

// Installs the handler that turns signals 11, 4 and 8 into the fatal-error path.
void bbInstallSignalHandlers();

// The message the signal handler prints for a signal number.
const char* bbSignalMessage(int sig);

// Process exit used by the fatal path; flushes standard output and leaves without running destructors,
// so no device or thread is torn down half-way through an error.
[[noreturn]] void bbExit(int code);

// One function run by bbExit just before the process ends (the input recorder finishing its file).
void bbSetExitHook(void (*hook)());

// Inside the exit hook: the code the program is ending with (0 for a quiet exit, -1 for a fatal error).
int bbExitingCode();
