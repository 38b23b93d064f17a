// FrameSchedule: the fixed-rate update schedule that any host runs once per frame, and the clock it reads.
#pragma once

class BBGame;

// The host's clock, in seconds; read again at every comparison the schedule makes.
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    virtual double Now() = 0;
};

// Updates at the rate the application asks for, caught up frame by frame: each frame runs the updates
// that are due, at most kMaxUpdatesPerFrame (see SetMaxUpdatesPerFrame); a machine too slow for the rate
// slows the game down instead of piling up work, since a backlog left after the last of them is dropped and
// the schedule starts again from the next frame's time. At rate 0 every frame runs exactly one update.
class FrameSchedule {
  public:
    static constexpr int kMaxUpdatesPerFrame = 4;

    // The rate in updates per second (0: one per frame); the schedule starts again.
    void SetRate(int rate);
    // The most updates one frame runs (kMaxUpdatesPerFrame unless set): a host that plays faster than
    // the game's own rate (a run watched at a multiple of its speed) raises it by the same factor.
    void SetMaxUpdatesPerFrame(int updates) { maxUpdates_ = updates > 0 ? updates : 1; }
    // Forgets when the next update is due: the next frame starts a new schedule from its own time (after
    // a pause, a rate change, or a suspend or resume).
    void Restart() { nextUpdate_ = 0; }
    // Seconds from now until the next update is due; 0 when it is due or nothing is scheduled (rate 0 or
    // a schedule that starts again).
    double WaitFrom(double now) const;
    // Runs on game the updates due at the clock's time (BBGame::UpdateGame), as described above; returns
    // how many ran. An update that changes the rate ends the frame's updates.
    int RunDue(BBGame& game, FrameClock& clock);

  private:
    int rate_ = 0;
    int maxUpdates_ = kMaxUpdatesPerFrame;
    double period_ = 0;      // seconds per update while rate_ is not 0
    double nextUpdate_ = 0;  // clock time the next update is due; 0: none scheduled
};
