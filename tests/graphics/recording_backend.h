// A recording render backend for tests: every call is logged with its arguments, textures are numbered,
// and the "driver" can be told to refuse texture sizes that are not powers of two.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/RenderBackend.h"

namespace rec {

// One backend call. Arguments, by name:
//   BeginFrame width, height            CreateTexture width, height, bytesPerPixel, allocW, allocH, name
//   UploadTexture name, x, y, w, h, bpp DeleteTexture name
//   SetBlend blend                      SetScissor on, x, y, w, h
//   Draw kind, vertexCount, indexCount, texture, vertices address, indices address
//   Clear r, g, b                       ReadPixels x, y, w, h            EndFrame
struct Call {
    std::string name;
    std::vector<double> args;
};

// The log and the behaviour of the fake backend; Reset() puts everything back.
struct State {
    std::vector<Call> calls;
    int windowWidth = 640, windowHeight = 480;
    bool refuseNonPowerOfTwo = false;
    unsigned nextTexture = 1;
    // The bytes of every upload (rows back to back), in order.
    std::vector<std::vector<unsigned char>> uploads;
    // Filled into ReadPixels: pixel (x, y) of the returned block (top row first) becomes readValue(x, y).
    unsigned (*readValue)(int x, int y) = nullptr;
};

State& S();
void Reset();
RenderBackend& Backend();

// Calls of one name, in order.
std::vector<Call> Named(const std::string& name);
int Count(const std::string& name);
// The draws as the short texts "<mode> <first>+<count>" for points, lines, triangles and each polygon's
// fan, and "indexed triangles <indices>" for quads.
std::vector<std::string> Draws();

}  // namespace rec

// Installs the recording backend and a current context sequence for the test, restores both afterwards.
class RecordingBackend : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    int savedSeq_ = 0;
};
