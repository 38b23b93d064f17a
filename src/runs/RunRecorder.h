// RunRecorder: records every game the player plays, from the start of a station to the return to the
// menu, as a run file in the runs folder, and keeps that folder within bounds.
#pragma once

#include <memory>
#include <string>

#include "host/BBGame.h"
#include "host/InputRecorder.h"
#include "runs/RunGame.h"

class c_MyApp;

// Sits between the host and the game's delegate: it passes every call on, and after each update looks
// at the game's mode to start or finish a run. Between runs it only holds the clock still during each
// update, as it does during a run, so that play reads the clock the same way whether it is recorded.
class RunRecorder : public BBGameDelegate {
  public:
    RunRecorder(BBGame& host, BBGameDelegate& inner, std::string dir, int keepLast);
    ~RunRecorder() override;

    void StartGame() override { inner_.StartGame(); }
    void SuspendGame() override { inner_.SuspendGame(); }
    void ResumeGame() override { inner_.ResumeGame(); }
    void UpdateGame() override;
    void RenderGame() override { inner_.RenderGame(); }
    void KeyEvent(int event, int data) override { inner_.KeyEvent(event, data); }
    void MouseEvent(int event, int data, float x, float y) override { inner_.MouseEvent(event, data, x, y); }
    void TouchEvent(int event, int data, float x, float y) override { inner_.TouchEvent(event, data, x, y); }
    void MotionEvent(int event, int data, float x, float y, float z) override {
        inner_.MotionEvent(event, data, x, y, z);
    }
    void DiscardGraphics() override { inner_.DiscardGraphics(); }

    // The name of the last run written inside the folder (empty when none yet).
    const std::string& LastSaved() const { return lastSaved_; }

  private:
    void begin(c_MyApp& app);
    void finish(c_MyApp& app);

    BBGame& host_;
    BBGameDelegate& inner_;
    std::string dir_;
    int keepLast_;
    std::unique_ptr<InputRecorder> script_;  // the run under way
    RunCheck check_;
    int updates_ = 0;  // updates of the run so far
    int startWidth_ = 640, startHeight_ = 480;
    std::string startState_;
    std::vector<std::pair<std::string, std::string>> startValues_;
    std::string lastSaved_;
};

// Puts a RunRecorder in front of the game's delegate unless VEXMOOR_RECORD_RUNS is "0"; the runs go to
// "runs" in the current directory (the player's data directory, where the saved state lives).
void InstallRunRecorder(BBGame& host);
