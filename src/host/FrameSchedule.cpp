// FrameSchedule: due updates per frame with the catch-up limit.
#include "host/FrameSchedule.h"

#include "host/BBGame.h"

void FrameSchedule::SetRate(int rate) {
    rate_ = rate;
    if (rate != 0) period_ = 1.0 / rate;
    nextUpdate_ = 0;
}

double FrameSchedule::WaitFrom(double now) const {
    if (nextUpdate_ == 0) return 0;
    const double wait = nextUpdate_ - now;
    return wait > 0 ? wait : 0;
}

int FrameSchedule::RunDue(BBGame& game, FrameClock& clock) {
    if (rate_ == 0) {
        game.UpdateGame();
        return 1;
    }
    if (nextUpdate_ == 0) nextUpdate_ = clock.Now();
    int ran = 0;
    while (ran < maxUpdates_) {
        game.UpdateGame();
        ++ran;
        if (nextUpdate_ == 0) break;  // the update set a new rate: its schedule starts next frame
        nextUpdate_ += period_;
        if (nextUpdate_ > clock.Now()) break;     // caught up
        if (ran == maxUpdates_) nextUpdate_ = 0;  // still behind after the last: drop the backlog
    }
    return ran;
}
