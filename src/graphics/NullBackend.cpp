// The null render backend and the switch that selects the backend the device draws through.
#include <cstring>

#include "graphics/RenderBackend.h"
#include "host/BBGame.h"

void gxtkNullBackend::DrawableSize(int* width, int* height) {
    if (size_) {
        size_(width, height);
        return;
    }
    BBGame* host = BBGame::_game;
    *width = host ? host->GetDeviceWidth() : 0;
    *height = host ? host->GetDeviceHeight() : 0;
}

void gxtkNullBackend::ReadPixels(int, int, int w, int h, uint32_t* out) {
    if (w > 0 && h > 0) std::memset(out, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
}

namespace {
gxtkNullBackend defaultBackend;
RenderBackend* current = &defaultBackend;
}  // namespace

RenderBackend& gxtkBackend() {
    return *current;
}

void gxtkSetBackend(RenderBackend* backend) {
    current = backend ? backend : &defaultBackend;
}
