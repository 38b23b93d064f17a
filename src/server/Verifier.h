// Verifying runs: the replay of one run in this process (the adapter to the game's run player), and the
// ready verifier process that forks one child per run so that a crash, a hang or a memory hog in one run
// cannot take the server down.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "server/RunPolicy.h"
#include "server/Store.h"

// Replays the run headless with the game's own code and judges it. The game object is one per process:
// call it once, in a process of its own.
Verdict VerifyRunHere(const std::string& text, const std::string& dataDir, const RunLimits& limits);

// The verdict as one line of JSON and back (the child's answer to its parent).
std::string VerdictToJson(const Verdict& v);
bool VerdictFromJson(const std::string& text, Verdict& v);

// A single-threaded process, forked before the server starts any thread, that forks one child per run
// (with CPU, memory and wall-time limits) and answers with the child's verdict. It has one channel per
// worker thread; each channel serves one verification at a time.
class VerifierProcess {
  public:
    // Forks the verifier. Throws std::runtime_error when it cannot.
    VerifierProcess(int channels, std::string dataDir, RunLimits limits);
    ~VerifierProcess();
    VerifierProcess(const VerifierProcess&) = delete;
    VerifierProcess& operator=(const VerifierProcess&) = delete;

    // Verifies on channel `channel` (0 <= channel < channels). A verdict of rejected with the reason
    // when the replay crashed or ran out of time; throws std::runtime_error when the verifier process
    // itself is gone.
    Verdict Verify(int channel, const std::string& text);
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::vector<int> fds_;  // our ends of the channels
    RunLimits limits_;
};
