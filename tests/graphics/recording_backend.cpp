// The recording render backend used by the device and surface tests.
#include "recording_backend.h"

#include <sstream>

#include "host/BBGame.h"

namespace rec {

namespace {

// Turns each backend call into a log entry that tests read back after driving the device. This one
// object joins both sides: Recorder appends to it and takes the window size, size refusal and
// pixel values from it, while tests set and inspect it through S(). The fixture clears it before
// installing the backend, so a test starts with an empty log.
State state;

void Log(const char* name, std::vector<double> args) {
    state.calls.push_back({name, std::move(args)});
}

double P(const void* p) {
    return static_cast<double>(reinterpret_cast<uintptr_t>(p));
}

bool PowerOfTwo(int n) {
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 100 & 99 is 96.
    // Zero would pass the bit test, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

class Recorder : public RenderBackend {
  public:
    void DrawableSize(int* w, int* h) override {
        *w = state.windowWidth;
        *h = state.windowHeight;
    }
    void BeginFrame(int w, int h) override { Log("BeginFrame", {double(w), double(h)}); }
    unsigned CreateTexture(int w, int h, int bpp, int* allocW, int* allocH) override {
        // One unsuitable side is enough to refuse, and then both sides are rounded up: 100x60 is
        // allocated as 128x64, 128x60 as 128x64.
        const bool refuse = state.refuseNonPowerOfTwo && !(PowerOfTwo(w) && PowerOfTwo(h));
        *allocW = refuse ? PowerOfTwoAtLeast(w) : w;
        *allocH = refuse ? PowerOfTwoAtLeast(h) : h;
        const unsigned name = state.nextTexture++;
        Log("CreateTexture",
            {double(w), double(h), double(bpp), double(*allocW), double(*allocH), double(name)});
        return name;
    }
    void UploadTexture(unsigned name, int x, int y, int w, int h, int bpp,
                       const unsigned char* texels) override {
        Log("UploadTexture", {double(name), double(x), double(y), double(w), double(h), double(bpp)});
        // Copies the texels, since the caller may free or overwrite its buffer before the test
        // compares them. Rows must be packed: 2x1 at 4 bytes per pixel reads 8 bytes.
        state.uploads.emplace_back(texels, texels + static_cast<size_t>(w) * h * bpp);
    }
    void DeleteTexture(unsigned name) override { Log("DeleteTexture", {double(name)}); }
    void SetBlend(Blend blend) override { Log("SetBlend", {double(blend)}); }
    void SetScissor(bool on, int x, int y, int w, int h) override {
        Log("SetScissor", {on ? 1.0 : 0.0, double(x), double(y), double(w), double(h)});
    }
    void Draw(const RenderBatch& b) override {
        Log("Draw", {double(b.kind), double(b.vertexCount), double(b.indexCount), double(b.texture),
                     P(b.vertices), P(b.indices)});
    }
    void Clear(float r, float g, float b) override { Log("Clear", {r, g, b}); }
    void ReadPixels(int x, int y, int w, int h, uint32_t* out) override {
        Log("ReadPixels", {double(x), double(y), double(w), double(h)});
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) out[r * w + c] = state.readValue ? state.readValue(c, r) : 0;
    }
    void EndFrame() override { Log("EndFrame", {}); }
};

Recorder recorder;

}  // namespace

State& S() {
    return state;
}

void Reset() {
    // Assigns into the same object, so a reference from S() stays valid, while references to
    // logged calls or uploads do not.
    state = State();
}

RenderBackend& Backend() {
    return recorder;
}

std::vector<Call> Named(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : state.calls)
        if (c.name == name) out.push_back(c);
    return out;
}

int Count(const std::string& name) {
    return static_cast<int>(Named(name).size());
}

std::vector<std::string> Draws() {
    std::vector<std::string> out;
    for (const Call& c : state.calls) {
        if (c.name != "Draw") continue;
        const int kind = static_cast<int>(c.args[0]), count = static_cast<int>(c.args[1]);
        std::ostringstream s;
        switch (kind) {
            case 1:
                s << "points 0+" << count;
                break;
            case 2:
                s << "lines 0+" << count;
                break;
            case 3:
                s << "triangles 0+" << count;
                break;
            case 4:
                s << "indexed triangles " << c.args[2];
                break;
            default:
                // Any other kind is the corner count of one polygon, and the batch is cut into
                // fans of that size: kind 5 with 10 vertices gives "fan 0+5" and "fan 5+5".
                for (int k = 0; k < count; k += kind)
                    out.push_back("fan " + std::to_string(k) + "+" + std::to_string(kind));
                // Goes on to the next logged call; a break would add an empty text after the fans.
                continue;
        }
        out.push_back(s.str());
    }
    return out;
}

}  // namespace rec

void RecordingBackend::SetUp() {
    rec::Reset();
    gxtkSetBackend(&rec::Backend());
    savedSeq_ = BBGame::graphicsSeq;
    BBGame::graphicsSeq = 1;
}

void RecordingBackend::TearDown() {
    gxtkSetBackend(nullptr);
    // Puts back the sequence saved in SetUp, however often the test changed it to imitate a new
    // window.
    BBGame::graphicsSeq = savedSeq_;
}
