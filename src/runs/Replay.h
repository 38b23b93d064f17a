// One replay: the real game object on the headless host, driven by an input script at a fixed clock.
#pragma once

#include <map>
#include <set>
#include <string>

#include "host/InputScript.h"

// What makes pictures of a replay: a hidden window whose OpenGL the game draws into (the desktop
// library's DesktopReplayPictures). A program without one makes digests only.
class ReplayPictures {
  public:
    virtual ~ReplayPictures() = default;
    // Opens the window (width x height, the largest device size of the script) and makes its OpenGL the
    // table in use; false, said on standard error, when it cannot.
    virtual bool Open(int width, int height) = 0;
    // The device-sized picture at the bottom left of the back buffer, written as PNG; false when it
    // cannot be written.
    virtual bool Write(const std::string& path, int width, int height) = 0;
};

struct ReplayOptions {
    std::string dataDir;      // the game's data directory
    std::string pngPath;      // non-empty: render through OpenGL in a hidden window and write the last frame
    std::string recordPath;   // non-empty: record the replayed input as a script
    bool trace = false;       // one line per update on standard error
    std::string keepRunsDir;  // non-empty: keep the script's games as run files there, as the game does
    std::set<int> checkpoints;  // script steps after which a digest is written too, headed "checkpoint N"
    std::map<int, std::string> pictures;     // script steps after which the frame is written as PNG too
    ReplayPictures* pictureMaker = nullptr;  // needed for pngPath and pictures
    bool sizesOnly =
        false;  // the verifier's mode: picture sizes only and no sound (ReplayHost::SetSizesOnly)
};

// The largest device size the script asks for (at least the 640 x 480 the game starts with).
void ScriptMaxSize(const InputScript& script, int& width, int& height);

// The exit code of a replay in which the game ended itself (F4, a close request, Escape on the menu)
// before the script's end; the digest and the picture then show the update at which it ended.
constexpr int kReplayGameEnded = 3;

// Runs the script in the current directory (where the game keeps its saved state) and writes the digest
// to `digestFd`, after the digests of the checkpoints. The game's own status lines go to standard output.
// Returns the exit code: 0 done, 1 the picture or the recording could not be made. A game that ends the
// program itself leaves the process from inside the run, after the digest and the picture of the last
// frame drawn, with kReplayGameEnded; one that stops with a fatal error leaves with the game's exit code.
int RunReplay(const InputScript& script, const ReplayOptions& options, int digestFd);
