// A recording OpenGL table for tests: every call is logged with its arguments, textures are numbered,
// and the "driver" can be told to refuse texture sizes that are not powers of two.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/gxtkGraphics.h"

namespace recgl {

struct Call {
    std::string name;
    std::vector<double> args;
};

// The log and the behaviour of the fake driver; Reset() puts everything back.
struct State {
    std::vector<Call> calls;
    int windowWidth = 640, windowHeight = 480;
    bool refuseNonPowerOfTwo = false;
    GLenum pendingError = GL_NO_ERROR;
    GLuint nextTexture = 1;
    // The bytes of every glTexSubImage2D call (rows back to back, unpack alignment 1), in order.
    std::vector<std::vector<unsigned char>> uploads;
    // Filled into the buffer of ReadPixels: pixel (x, y) of the returned block becomes readValue(x, y).
    unsigned (*readValue)(int x, int y) = nullptr;
};

State& S();
void Reset();
const gxtkGLApi& Table();

// Calls of one name, in order.
std::vector<Call> Named(const std::string& name);
int Count(const std::string& name);
// The draw calls as short texts: "<mode> <first>+<count>" for glDrawArrays, "indexed <mode> <count>"
// for glDrawElements; modes are points, lines, triangles and fan.
std::vector<std::string> Draws();

}  // namespace recgl

// Installs the recording table and a current context sequence for the test, restores both afterwards.
class RecordingGL : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    int savedSeq_ = 0;
};
