// What the server accepts of a run's own header before replaying it: caps on its size and work, and start
// values and clock readings that a real game on that station can have.
#pragma once

#include <cstddef>
#include <string>

#include "runs/RunFile.h"

struct RunLimits {
    size_t maxBytes = 4u << 20;       // the uploaded file
    int maxUpdates = 60 * 60 * 60;    // one hour of play
    int maxEvents = 400000;           // input lines of the script
    int maxResizes = 64;              // a resize costs a replay about 80 updates' work
    int cpuSeconds = 120;             // CPU time of one verification
    int wallSeconds = 240;            // wall time of one verification
    size_t memoryBytes = 2ull << 30;  // address space of one verification
    // Clock readings: the run's first may be at most this far into the program's life, and the clock may
    // stand still (the window in the background) at most this long in one stretch and in all.
    int maxStartClockMs = 24 * 3600 * 1000;
    int maxPauseMs = 10 * 60 * 1000;
    int maxTotalPauseMs = 60 * 60 * 1000;
};

// The bytes of an upload before they are parsed: the size cap, text without NUL bytes, a run file's
// first line. False with the reason.
bool CheckRunUpload(const std::string& bytes, const RunLimits& limits, std::string& reason);
// The parsed run's header and script shape. False with the reason.
bool CheckRunHeader(const RunFile& run, const RunLimits& limits, std::string& reason);
