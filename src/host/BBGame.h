// BBGame: the portable host (headless-capable), its delegate interface and display-mode records.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Error.h"
#include "core/String.h"
#include "host/FrameSchedule.h"

class InputRecorder;

// Receiver of every host event; each operation does nothing by default.
class BBGameDelegate {
  public:
    virtual ~BBGameDelegate() = default;
    virtual void StartGame() {}
    virtual void SuspendGame() {}
    virtual void ResumeGame() {}
    virtual void UpdateGame() {}
    virtual void RenderGame() {}
    virtual void KeyEvent(int event, int data) {}
    virtual void MouseEvent(int event, int data, float x, float y) {}
    virtual void TouchEvent(int event, int data, float x, float y) {}
    virtual void MotionEvent(int event, int data, float x, float y, float z) {}
    virtual void DiscardGraphics() {}
};

// A display mode as the host lists it; the three extra fields are always 0 here.
struct BBDisplayMode {
    int width = 0, height = 0, format = 0, hertz = 0, flags = 0;
};

// Host event codes passed to the delegate.
enum BBEvent {
    kEventKeyDown = 1,
    kEventKeyUp = 2,
    kEventKeyChar = 3,
    kEventMouseDown = 4,
    kEventMouseUp = 5,
    kEventMouseMove = 6,
    kEventTouchDown = 7,
    kEventTouchUp = 8,
    kEventTouchMove = 9,
    kEventMotionAccel = 10,
};

class ImageDecodeAhead;
class gxtkAudio;
class gxtkGraphics;

class BBGame {
  public:
    BBGame();
    virtual ~BBGame();

    // The one host object.
    static BBGame* _game;
    // Number of the OpenGL context drawn into: grows by one each time a host opens a window (and with it
    // a new context), 0 before the first. A texture made under another number is gone.
    static int graphicsSeq;
    // Size in screen coordinates of the window whose OpenGL context is current, 0 x 0 when none is (as
    // here): what the render device sizes its viewport by.
    virtual void CurrentContextSize(int* width, int* height) {
        *width = 0;
        *height = 0;
    }
    // CurrentContextSize of the one host, 0 x 0 without one (the render device's entry point).
    static void HostContextSize(int* width, int* height);

    // The devices the game's delegate plays through, made when the game starts; the delegate owns them.
    // Null (as here) leaves the choice to the application layer: the batching device on the current
    // drawing table, and the null audio device, which plays nothing and keeps the channels as a sounding
    // device would.
    virtual gxtkGraphics* CreateGraphicsDevice() { return nullptr; }
    virtual gxtkAudio* CreateAudioDevice() { return nullptr; }
    // The game asks to end (Escape on the main menu, a close request): the process ends quietly here,
    // through bbExit(0) and its exit hook. A host that must not end its process overrides this.
    [[noreturn]] virtual void Quit();

    virtual void SetDelegate(BBGameDelegate* delegate) { delegate_ = delegate; }
    virtual BBGameDelegate* Delegate() { return delegate_; }
    virtual void SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
    virtual bool KeyboardEnabled() { return keyboardEnabled_; }
    // Sets the update rate (0: one update per frame); the schedule starts again.
    virtual void SetUpdateRate(int rate) {
        updateRate_ = rate;
        schedule_.SetRate(rate);
    }
    virtual int UpdateRate() { return updateRate_; }
    virtual bool Started() { return started_; }
    virtual bool Suspended() { return suspended_; }
    // Whether the framework may start threads of its own: the pictures decoded ahead, the streamed tune's
    // decoder and the socket workers. A host that answers false (the headless host, one in a browser) gets
    // the same results without them: pictures are decoded as they are taken, the tune is decoded from the
    // audio device's Update and socket operations are polled from bb_asyncevent_UpdateAsyncEvents.
    virtual bool UsesThreads() const { return true; }
    virtual int Millisecs() { return 0; }
    // The clock as the application reads it: while a session or a run is recorded (or the clock is held
    // by request) it stands still during each update, at the value recorded for it, so that the update's
    // every reading can be replayed.
    int AppMillisecs() { return clockHeld_ ? heldMs_ : Millisecs(); }
    // Fills year, month, day, hour, minute, second, milliseconds (0) from local time, as many as fit.
    virtual void GetDate(Array<int>& date);
    // Writes the saved-state file; 0 on success, -1 cannot open, -2 not all bytes written. A failure is
    // also told on standard error, once per kind, and the previous file stays whole.
    virtual int SaveState(const String& text);
    // Makes this process the one owner of the saved state's directory for the rest of its life and removes
    // temporary files an interrupted save left there. When another game owns it, asks that game to come
    // to the front, says "vexmoor: already running in DIR" on standard error and ends the program (code
    // -1) before the save is touched; when the lock cannot be taken at all, says why and ends the same way.
    void TakeStateOwnership();
    // The saved-state text, empty when there is none.
    virtual String LoadState();
    // A text file decoded by String::Load, empty when it cannot be opened.
    virtual String LoadString(const String& path);
    virtual bool PollJoystick(int port, Array<float>& joyx, Array<float>& joyy, Array<float>& joyz,
                              Array<bool>& buttons) {
        return false;
    }
    virtual void OpenUrl(const String& url) {}
    virtual void SetMouseVisible(bool visible) {}
    virtual int GetDeviceWidth() { return 0; }
    virtual int GetDeviceHeight() { return 0; }
    virtual void SetDeviceWindow(int width, int height, int flags) {}
    // Reopens the window at width x height, full screen or not, in the desktop's colour depth; a host
    // without a window or without a desktop does nothing.
    virtual void SetWindowInDesktopDepth(int width, int height, bool fullscreen) {}
    virtual Array<BBDisplayMode> GetDisplayModes() { return {}; }
    // Null when the host has no desktop; the caller owns the result.
    virtual BBDisplayMode* GetDesktopMode() { return nullptr; }
    virtual void SetSwapInterval(int interval) {}
    virtual String PathToFilePath(const String& path) { return path; }
    // Opens a (virtual) path with a C mode such as "rb"; null when the path maps to nothing or fails.
    virtual FILE* OpenFile(const String& path, const String& mode);
    // The whole file in a new block (free with std::free) of *size bytes; null when it cannot be opened.
    virtual unsigned char* LoadData(const String& path, int* size);
    // Decoded pixels (free with std::free) or null.
    virtual unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) {
        return nullptr;
    }
    // True when LoadImageData gives zeroed pixels of the picture's size instead of its own (a host that
    // draws nothing and needs only the sizes).
    virtual bool ImagePixelsBlank() { return false; }
    // Starts decoding these image files on a thread of their own (when the host uses threads), in this order
    // and at most two decoded pictures ahead of the ones taken, for the LoadImageData calls that will ask for
    // them (see ImageDecodeAhead); a path that cannot be opened is left to LoadImageData. Replaces any
    // earlier list, except that the same list again in the same OpenGL context is not decoded a second time.
    void DecodeImagesAhead(const std::vector<String>& paths);
    // The pictures being decoded ahead; null before DecodeImagesAhead.
    ImageDecodeAhead* ImagesAhead() { return imagesAhead_.get(); }
    // Decoded PCM (free with std::free) or null.
    virtual unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
        return nullptr;
    }
    // Fatal stop for an error object that escaped from the application.
    [[noreturn]] virtual void Die(ThrowableObject* ex);
    // Reclaims memory after every entry point: objects are owned, so there are none to collect, but once
    // large blocks have been freed (NoteFreed) the allocator is asked to give their pages back to the
    // system, which it does not do by itself for blocks freed below others still in use.
    virtual void GCCollect();
    // Records that a large block (decoded pixels or samples after their upload) has been freed.
    static void NoteFreed(size_t bytes);

    // Guarded entry points: the host calls these, never the application.
    virtual void StartGame();
    virtual void SuspendGame();
    virtual void ResumeGame();
    virtual void UpdateGame();
    virtual void RenderGame();
    virtual void KeyEvent(int event, int data);
    virtual void MouseEvent(int event, int data, float x, float y);
    virtual void TouchEvent(int event, int data, float x, float y);
    virtual void MotionEvent(int event, int data, float x, float y, float z);
    virtual void DiscardGraphics();

    // One frame of any host: the updates due at the clock's time under the fixed-rate schedule (none
    // while suspended, none when the next is not due yet), then one render. A host without a loop of its
    // own calls it once per frame; the desktop's loop takes it apart around its buffer swap, its sleep
    // until the next update is due and its events (see BBGlfwGame::Run).
    void StepFrame(FrameClock& clock) {
        if (schedule_.WaitFrom(clock.Now()) == 0) RunDueUpdates(clock);
        RenderGame();
    }
    // The update half of StepFrame for a host that has waited until the next update is due: at least
    // one update runs (none while suspended). Returns how many ran.
    int RunDueUpdates(FrameClock& clock) { return suspended_ ? 0 : schedule_.RunDue(*this, clock); }
    FrameSchedule& Schedule() { return schedule_; }

    // Records every input event, focus change and resize that reaches the entry points (null: none).
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }
    InputRecorder* Recorder() { return recorder_; }
    // A second recorder beside the session's: the one of the run (game) under way, null between runs.
    void SetRunRecorder(InputRecorder* recorder) { runRecorder_ = recorder; }
    InputRecorder* RunRecorder() { return runRecorder_; }
    // One clock reading per update even while nothing is recorded (runs are recorded from a game's start,
    // and the game must not read the clock differently before and during a run).
    void SetHoldClock(bool hold) { holdClock_ = hold; }
    // Updates run so far.
    int UpdateCount() const { return updateCount_; }

  protected:
    // previousKept: a save was there before the failed one (and is still whole).
    void ReportSaveFailure(const std::string& target, int code, int error, const char* step,
                           bool previousKept);

    std::vector<std::pair<int, int>> saveFailuresReported_;  // (result, errno) already told

    // Hands an event (an InputEvent::Kind) to both recorders.
    void recordAll(int kind, int a = 0, float x = 0, float y = 0);

    InputRecorder* recorder_ = nullptr;
    InputRecorder* runRecorder_ = nullptr;
    bool holdClock_ = false;
    int updateCount_ = 0;
    bool clockHeld_ = false;
    int heldMs_ = 0;
    BBGameDelegate* delegate_ = nullptr;
    bool keyboardEnabled_ = false;
    int updateRate_ = 0;
    FrameSchedule schedule_;
    bool started_ = false;
    bool suspended_ = false;
    std::unique_ptr<ImageDecodeAhead> imagesAhead_;
    std::vector<String> aheadPaths_;  // the last list decoded ahead, and the context it was for
    int aheadContext_ = 0;
};
