// Fuzz target for image loading: bytes read as an image file, decoded, and stored in a surface.
#include <cstdint>
#include <cstdio>

#include "graphics/gxtkGraphics.h"
#include "host/ImageData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0, height = 0, depth = 0;
    unsigned char* pixels = nullptr;
    // The same capped read of an open file that the host does, over the input held in memory.
    if (FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr) {
        pixels = gxtkDecodeImageFile(file, &width, &height, &depth);
        std::fclose(file);
    } else {
        pixels = gxtkDecodeImage(data, size, &width, &height, &depth);
    }
    if (!pixels) return 0;
    if (width < 1 || height < 1 || width > kMaxImageDimension || height > kMaxImageDimension || depth < 1 ||
        depth > 4) {
        __builtin_trap();
    }
    // Premultiplication walks every decoded byte: a short buffer shows up here under AddressSanitizer.
    gxtkSurface surface;
    surface.SetData(pixels, width, height, depth);
    return 0;
}
