// Replaying a run file: its digest, or the verdict on its claims.
#pragma once

#include "runs/Replay.h"
#include "runs/RunFile.h"

// Plays the run in the current process (see RunPlayer) and writes to `outFd` either the digest at its end
// or, with `verify`, one line: "verified: ..." or "FAILED: <reason>". Returns 0 done (verified), 1 the
// run could not be played or, with `verify`, does not reach its claims.
int ReplayRunFile(const RunFile& run, const ReplayOptions& options, bool verify, int outFd);
