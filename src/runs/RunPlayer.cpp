// RunPlayer: start-up, the run's start, and the checks of its claims.
#include "runs/RunPlayer.h"

#include <malloc.h>

#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/gxtkGraphics.h"
#include "host/ImageData.h"
#include "runs/RunGame.h"

namespace {

ReplayHost* g_host = nullptr;

void PlayerDeviceSize(int* width, int* height) {
    *width = g_host ? g_host->deviceWidth : 0;
    *height = g_host ? g_host->deviceHeight : 0;
}

// Updates a game may take from start-up to its menu before the run is refused.
constexpr int kWarmUpLimit = 100000;

}  // namespace

void UseNoPictureGL() {
    static gxtkNullBackend backend(PlayerDeviceSize);
    gxtkSetBackend(&backend);
}

void PrepareToVerify(const std::string& dataDir) {
    UseNoPictureGL();
    gxtkRememberImageInfo(dataDir);
    // The blank pictures of the verifier's mode are zeroed blocks of their full size. From a mapping of
    // their own they cost no page until written, which they never are; from the heap, where the
    // allocator's moving threshold sends them once a large block was freed, calloc clears each one.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

RunPlayer::RunPlayer(const RunFile& run, std::string dataDir) : run_(run), dataDir_(std::move(dataDir)) {}

bool RunPlayer::Start(std::string& error) {
    if (!Begin(error)) return false;
    for (;;) {
        switch (StartStep(error)) {
            case StartProgress::kGoing:
                break;
            case StartProgress::kReady:
                return true;
            case StartProgress::kFailed:
                return false;
        }
    }
}

bool RunPlayer::Begin(std::string& error) {
    if (run_.rules != kRunRules) {
        error = "the run was recorded under rules " + std::to_string(run_.rules) +
                " of play and this game plays rules " + std::to_string(kRunRules) +
                ", so it cannot replay it";
        return false;
    }
    host_ = new ReplayHost(dataDir_);
    g_host = host_;
    host_->deviceWidth = run_.width;
    host_->deviceHeight = run_.height;
    host_->KeepStateInMemory(String(run_.state));
    host_->SetAudioMaker(makeAudio_);
    host_->SetSizesOnly(sizesOnly_);
    app_ = StartReplayGame(*host_);
    if (!app_) {
        error = "the game object was not created";
        return false;
    }
    startUpdates_ = 0;
    return true;
}

RunPlayer::StartProgress RunPlayer::StartStep(std::string& error) {
    // Start-up: the assets load and the menu shows, at the steady clock of a replay.
    if (startUpdates_ > 0 && app_->assets.loadStep == 0 && app_->flow.mode == kModeMenu) {
        if (!ApplyRunStart(*app_, run_.start, error)) return StartProgress::kFailed;
        stepper_ = std::make_unique<ScriptStepper>(*host_, run_.script);
        return StartProgress::kReady;
    }
    const int n = ++startUpdates_;
    if (n > kWarmUpLimit) {
        error = "the game did not reach its menu";
        return StartProgress::kFailed;
    }
    host_->timeMs = ScriptClockAt(0, 0, n);
    host_->UpdateGame();
    host_->RenderGame();
    return StartProgress::kGoing;
}

int RunPlayer::Step() {
    const int step = stepper_->Step();
    check_.Update(*app_);
    return step;
}

bool RunPlayer::Verify(std::string& reason) const {
    const c_MyApp& app = *app_;
    if (app.flow.mode != kModeMenu) {
        reason = "the replay does not return to the menu at the run's last update (it is in mode " +
                 std::to_string(app.flow.mode) + ")";
        return false;
    }
    if (app.flow.level != run_.station) {
        reason = "the replay plays station " + std::to_string(app.flow.level) + ", not the claimed " +
                 std::to_string(run_.station);
        return false;
    }
    if (app.play.score != run_.score) {
        reason = "the replay scores " + std::to_string(app.play.score) + ", not the claimed " +
                 std::to_string(run_.score);
        return false;
    }
    const RunEnd end = RunEndOf(app.flow.gameOutcome);
    if (end != run_.outcome) {
        reason = std::string("the replay ends \"") + RunEndWord(end) + "\", not the claimed \"" +
                 RunEndWord(run_.outcome) + "\"";
        return false;
    }
    // Only that the check differs: the value the replay reached is what a forged file would need.
    if (check_.Final(app) != run_.check) {
        reason =
            "the replay reaches the claimed score and outcome but not the recorded end of play (its check "
            "differs): its input, start or check was changed";
        return false;
    }
    return true;
}
