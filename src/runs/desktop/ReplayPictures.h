// Pictures of replays and watched runs through the real OpenGL of a window: the desktop library's part.
#pragma once

#include <string>

#include "runs/Replay.h"

struct GLFWwindow;

// A hidden GLFW window as large as the largest device size, drawn into at its lower left corner (so a
// resize needs no new window), read back with glReadPixels.
class DesktopReplayPictures : public ReplayPictures {
  public:
    bool Open(int width, int height) override;
    bool Write(const std::string& path, int width, int height) override;

  private:
    GLFWwindow* window_ = nullptr;
};

// The real OpenGL of the current context, sized by the replay host's device (the run's, not the window's).
void UsePictureGL();
