// RunPlayer: a run file played on the headless host, update by update, from the station's start to the
// return to the menu; used to watch a run, to verify it and to print its digest.
#pragma once

#include <memory>
#include <string>

#include "runs/ReplayHost.h"
#include "runs/RunFile.h"
#include "runs/RunGame.h"

class c_MyApp;
class gxtkAudio;

class RunPlayer {
  public:
    // The run must outlive the player. dataDir: the game's data directory.
    RunPlayer(const RunFile& run, std::string dataDir);

    // Starts the game on a fresh host (it keeps its saved state in memory, starting from the run's), runs
    // it to its menu and sets the run's start values. The game object is one per process, so a process
    // starts at most one player. False with the reason when the run cannot be played.
    bool Start(std::string& error);
    // Start taken apart, for a host that shows the start-up frame by frame (the watcher, which shows the
    // game's loading screen): Begin starts the game, then each StartStep runs one update and render of
    // the start-up, until the game is in its menu and the run's start values are set (kReady) or the
    // run cannot be played (kFailed, with the reason).
    enum class StartProgress { kGoing, kReady, kFailed };
    bool Begin(std::string& error);
    StartProgress StartStep(std::string& error);
    // The game's audio device comes from `make` (see ReplayHost::SetAudioMaker); call before Start.
    void SetAudioMaker(gxtkAudio* (*make)()) { makeAudio_ = make; }
    // The verifier's mode (see ReplayHost::SetSizesOnly); call before Start.
    void SetSizesOnly(bool sizesOnly) { sizesOnly_ = sizesOnly; }
    bool Done() const { return stepper_->Done(); }
    // The next update of the run and a render; returns its number.
    int Step();
    int StepNumber() const { return stepper_->StepNumber(); }

    ReplayHost& Host() { return *host_; }
    c_MyApp& App() { return *app_; }

    // After the last update: whether the game reached what the run claims (back in the menu, the station,
    // the score, the outcome, the recorded end state); false with the first claim it does not reach.
    bool Verify(std::string& reason) const;

  private:
    const RunFile& run_;
    std::string dataDir_;
    ReplayHost* host_ = nullptr;  // lives as long as the process, like the game's own host
    c_MyApp* app_ = nullptr;
    std::unique_ptr<ScriptStepper> stepper_;
    RunCheck check_;
    gxtkAudio* (*makeAudio_)() = nullptr;
    bool sizesOnly_ = false;
    int startUpdates_ = 0;  // updates of the start-up run so far
};

// OpenGL that draws nothing, sized by the player's device: for playing a run without a picture.
void UseNoPictureGL();

// Readies a process that will fork a child per run to verify, each playing one run in the verifier's
// mode (RunPlayer::SetSizesOnly): the drawing that draws nothing and the sizes of the pictures under
// dataDir, which are the same for every run. Nothing of a game is made. Before any thread starts.
void PrepareToVerify(const std::string& dataDir);
