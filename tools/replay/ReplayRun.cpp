// Replaying a run file headless: the same player the game's watcher uses, without a picture or sound.
#include "ReplayRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Digest.h"
#include "game/MyApp.h"
#include "runs/RunPlayer.h"

namespace {

// Plays a run to its end, then writes either a digest of the final game or a verdict on the run to
// the given descriptor. The player must start before it is stepped, and is verified only once it
// is done. Output goes through a loop that resumes after partial writes and interrupted calls.
bool WriteText(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero also counts as failure, so the loop cannot spin without progress.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int ReplayRunFile(const RunFile& run, const ReplayOptions& options, bool verify, int outFd) {
    // Selects OpenAL Soft's null output before the player exists; the final 0 keeps a value
    // already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    UseNoPictureGL();
    RunPlayer player(run, options.dataDir);
    std::string error;
    if (!player.Start(error)) {
        WriteText(outFd, (verify ? "FAILED: " : "cannot play the run: ") + error + "\n");
        return 1;
    }
    while (!player.Done()) {
        const int step = player.Step();
        if (options.trace) std::fputs(GameTraceLine(player.App(), step).c_str(), stderr);
    }
    // Empties stdio's buffer before the direct writes, which bypass it, so the order holds if both
    // share a destination.
    std::fflush(stdout);
    if (!verify) return WriteText(outFd, GameDigest(player.App(), player.Host().UpdateCount())) ? 0 : 1;
    std::string reason;
    if (!player.Verify(reason)) {
        WriteText(outFd, "FAILED: " + reason + "\n");
        return 1;
    }
    WriteText(outFd, "verified: station " + std::to_string(run.station) + ", score " + std::to_string(run.score) +
                         ", " + RunEndWord(run.outcome) + ", " + std::to_string(run.script.lastUpdate) +
                         " updates\n");
    return 0;
}
