// Pictures of replays through a hidden window's real OpenGL, written as PNG.
#include "runs/desktop/ReplayPictures.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "graphics/gl11/GL11Backend.h"
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"

// Gives replays an OpenGL context without a visible window and saves what was drawn as PNG. Open
// must succeed first: it creates the window, makes its context current and installs the graphics
// backend. Write then reads the pixels back from the current context, so it must follow the
// drawing, on the same thread.
void UsePictureGL() {
    // The replay host reports its device as the context's size.
    static gxtkGL11Backend backend(BBGame::HostContextSize);
    // Only the address is handed over, hence a static that outlives this call.
    gxtkSetBackend(&backend);
}

bool DesktopReplayPictures::Open(int width, int height) {
    if (!glfwInit()) {
        std::fprintf(stderr, "vexmoor-replay: a picture needs an X display\n");
        return false;
    }
    // Hints affect only windows created after them.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, "vexmoor-replay", nullptr, nullptr);
    if (!window_) {
        std::fprintf(stderr, "vexmoor-replay: cannot open a hidden window for the picture\n");
        return false;
    }
    glfwMakeContextCurrent(window_);
    ++BBGame::graphicsSeq;
    UsePictureGL();
    return true;
}

bool DesktopReplayPictures::Write(const std::string& path, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // OpenGL returns the bottom row first and PNG wants the top one: at height 480, output row
        // 0 comes from row 479.
        const unsigned char* src = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
        unsigned char* dst = &rgb[static_cast<size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            // Alpha is dropped, four bytes in and three out.
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        std::fprintf(stderr, "vexmoor-replay: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
