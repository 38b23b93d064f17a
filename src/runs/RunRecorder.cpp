// RunRecorder: a run begins in the update that asks for a station (mode 11 follows) and ends with the
// update that goes back to the menu, where the score has been recorded.
#include "runs/RunRecorder.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/App.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "host/CommandLine.h"
#include "runs/RunGame.h"
#include "runs/RunStore.h"

namespace {

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

RunRecorder::RunRecorder(BBGame& host, BBGameDelegate& inner, std::string dir, int keepLast)
    : host_(host), inner_(inner), dir_(std::move(dir)), keepLast_(keepLast) {
    host_.SetHoldClock(true);
}

RunRecorder::~RunRecorder() {
    if (host_.RunRecorder() == script_.get()) host_.SetRunRecorder(nullptr);
}

void RunRecorder::UpdateGame() {
    inner_.UpdateGame();
    auto* app = dynamic_cast<c_MyApp*>(bb_app__app);
    if (!app) return;
    if (!script_) {
        if (app->flow.mode == kModeLoadGame) begin(*app);
        return;
    }
    check_.Update(*app);
    // A game beyond what a run file may hold (hours in the pause menu) is not kept: nothing could read it.
    if (++updates_ > kRunMaxUpdates || script_->Text().size() > kRunMaxBytes / 2) {
        host_.SetRunRecorder(nullptr);
        script_.reset();
        bbPrint(String("This game is too long to keep as a run"));
        return;
    }
    if (app->flow.mode == kModeMenu) finish(*app);
}

void RunRecorder::begin(c_MyApp& app) {
    // The host counts this update once it returns: the next one is the run's first, and events arriving
    // from now on belong to it.
    const int first = host_.UpdateCount() + 2;
    script_ = std::make_unique<InputRecorder>(InputRecorder::InMemory{first});
    script_->SetUpdate(first);
    script_->RecordDeviceSize(host_.GetDeviceWidth(), host_.GetDeviceHeight());
    startWidth_ = host_.GetDeviceWidth() > 0 ? host_.GetDeviceWidth() : 640;
    startHeight_ = host_.GetDeviceHeight() > 0 ? host_.GetDeviceHeight() : 480;
    startState_ = app.p_SaveText().ToUtf8();
    startValues_ = CaptureRunStart(app);
    check_ = RunCheck();
    updates_ = 0;
    host_.SetRunRecorder(script_.get());
}

void RunRecorder::finish(c_MyApp& app) {
    host_.SetRunRecorder(nullptr);
    // This update, still under way, is the run's last.
    script_->SetUpdate(host_.UpdateCount() + 2);
    script_->Finish();
    RunFile run;
    run.gameVersion = bbVersion();  // the package's version, as --version prints it
    run.station = app.flow.level;
    run.score = app.play.score;
    run.outcome = RunEndOf(app.flow.gameOutcome);
    run.date = UtcNow();
    run.check = check_.Final(app);
    run.width = startWidth_;
    run.height = startHeight_;
    run.state = startState_;
    run.start = startValues_;
    run.scriptText = script_->Text();
    script_.reset();
    std::string name, error;
    // Nor is one that goes beyond the other bounds of a run (the window resized without end).
    RunFile readBack;
    if (!ParseRunFile(FormatRunFile(run), readBack, error)) {
        bbPrint(String("This game cannot be kept as a run: ") + String(error));
        return;
    }
    if (!SaveRun(dir_, run, name, error)) {
        bbPrint(String("Cannot keep the run: ") + String(error));
        return;
    }
    lastSaved_ = name;
    PruneRuns(dir_, keepLast_);
}

void InstallRunRecorder(BBGame& host) {
    const char* off = std::getenv("VEXMOOR_RECORD_RUNS");
    if (off && std::strcmp(off, "0") == 0) return;
    BBGameDelegate* inner = host.Delegate();
    if (!inner) return;
    // The game owns its directory now (BBGame::TakeStateOwnership): a run half written is from a copy
    // that was killed while keeping it.
    RemoveRunTemporaries("runs");
    // Lives as long as the program, like the host and the game.
    host.SetDelegate(new RunRecorder(host, *inner, "runs", kRunsKeptLast));
}
