// InputRecorder: writes every input event of a real session as an input script, keyed by update.
#pragma once

#include <cstdio>
#include <string>

#include "core/Array.h"
#include "host/InputScript.h"

class InputRecorder {
  public:
    // Opens the script file; Ok() tells whether it could be created.
    explicit InputRecorder(const std::string& path);
    // Records into memory (Text()), numbering updates from the one after `firstUpdate` - 1 as 1, and
    // writing the clock of the first update whatever it reads: the script of one part of a session.
    struct InMemory {
        int firstUpdate = 1;
    };
    explicit InputRecorder(InMemory from);
    ~InputRecorder();
    bool Ok() const { return file_ != nullptr || inMemory_; }
    // The lines recorded so far in memory.
    const std::string& Text() const { return text_; }

    // The update that events arriving now belong to (the next one to run, or the one running).
    void SetUpdate(int update) { update_ = update - base_; }
    void Record(InputEvent e);
    // Records what changed in a pad's state since it was last seen.
    void RecordPad(int pad, bool connected, const Array<float>& joyx, const Array<float>& joyy,
                   const Array<float>& joyz, const Array<bool>& buttons);
    void RecordDeviceSize(int width, int height);
    // Records what the clock reads in the update under way, when a replay would not read the same there.
    void RecordClock(int ms);
    // Writes buffered lines, so a session that is killed keeps what it recorded.
    void Flush();
    // Ends the script with an "end" line and closes the file: the end is the last update that ran, or the
    // update now under way when events already belong to it (the key that ended the program).
    void Finish();

  private:
    void put(const std::string& line);

    FILE* file_ = nullptr;
    bool inMemory_ = false;
    std::string text_;
    int base_ = 0;           // updates before the first one recorded
    bool clockSeen_ = true;  // false until the first clock line of an in-memory recording
    int update_ = 1;
    int lastRecorded_ = 0;
    struct PadSeen {
        bool connected = false;
        float axes[6] = {0, 0, 0, 0, 0, 0};
        bool buttons[32] = {};
    } pads_[4];
    int width_ = -1, height_ = -1;
    int clockMs_ = 0, clockUpdate_ = 0;  // the last clock set, and the update it was set in
};
