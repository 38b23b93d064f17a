// Replaying a run file headless: the same player the game's watcher uses, without a picture or sound.
#include "runs/ReplayRun.h"

#include <cstdio>
#include <cstdlib>

#include "game/MyApp.h"
#include "host/OutsideText.h"
#include "runs/Digest.h"
#include "runs/RunPlayer.h"
#include "runs/RunStore.h"

// Plays a parsed run to its last step and reports on outFd. The player is configured before Start,
// and a run that fails to start returns 1 with or without verify. Stepping then continues until
// Done, after which the end state is either printed as a digest or compared with the run's claims.
int ReplayRunFile(const RunFile& run, const ReplayOptions& options, bool verify, int outFd) {
    UseNoPictureGL();
    RunPlayer player(run, options.dataDir);
    player.SetSizesOnly(options.sizesOnly);
    std::string error;
    if (!player.Start(error)) {
        WriteWhole(outFd, (verify ? "FAILED: " : "cannot play the run: ") + EscapeControls(error) + "\n");
        return 1;
    }
    while (!player.Done()) {
        const int step = player.Step();
        if (options.trace) std::fputs(GameTraceLine(player.App(), step).c_str(), stderr);
    }
    // Buffered status lines leave before the result is written, which keeps their order when outFd
    // is standard output's descriptor.
    std::fflush(stdout);
    if (!verify) return WriteWhole(outFd, GameDigest(player.App(), player.Host().UpdateCount())) ? 0 : 1;
    std::string reason;
    if (!player.Verify(reason)) {
        WriteWhole(outFd, "FAILED: " + EscapeControls(reason) + "\n");
        return 1;
    }
    WriteWhole(outFd, "verified: station " + std::to_string(run.station) + ", score " +
                          std::to_string(run.score) + ", " + RunEndWord(run.outcome) + ", " +
                          std::to_string(run.script.lastUpdate) + " updates\n");
    return 0;
}
