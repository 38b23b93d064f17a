// xwd_pixel: prints the colour of chosen pixels of a window dump written by `xwd` (ZPixmap, true colour),
// one "x y r g b" line per point, so that a shell test can judge a screenshot of the real game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderFields = 25;
constexpr uint32_t kMaxSide = 16384;

uint32_t Big32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The colour component selected by mask, scaled to 0..255.
int Component(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const uint32_t top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255u / top);
}

int Fail(const char* what) {
    std::fprintf(stderr, "xwd_pixel: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) return Fail("usage: xwd_pixel FILE X Y [X Y ...]");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail("cannot open the dump");
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (data.size() < kHeaderFields * 4) return Fail("dump shorter than its header");
    uint32_t h[kHeaderFields];
    for (size_t i = 0; i < kHeaderFields; ++i) h[i] = Big32(&data[4 * i]);
    const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const uint32_t byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12], ncolors = h[19];
    if (version != 7 || format != 2) return Fail("not a version 7 ZPixmap dump");
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return Fail("only 24 and 32 bits per pixel are read");
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return Fail("bad image size");
    if (bytesPerLine < width * (bitsPerPixel / 8) || bytesPerLine > 4 * kMaxSide)
        return Fail("bad line length");
    // Header, window name, colour table (12 bytes an entry), then the lines of pixels.
    const uint64_t pixelsAt = uint64_t{headerSize} + 12ull * ncolors;
    if (headerSize < kHeaderFields * 4 || pixelsAt + uint64_t{bytesPerLine} * height > data.size())
        return Fail("dump shorter than its pixels");

    for (int a = 2; a + 1 < argc; a += 2) {
        const long x = std::strtol(argv[a], nullptr, 10), y = std::strtol(argv[a + 1], nullptr, 10);
        if (x < 0 || y < 0 || x >= static_cast<long>(width) || y >= static_cast<long>(height))
            return Fail("point outside the image");
        const size_t bytes = bitsPerPixel / 8;
        const unsigned char* p = &data[pixelsAt + uint64_t(y) * bytesPerLine + uint64_t(x) * bytes];
        uint32_t pixel = 0;
        for (size_t i = 0; i < bytes; ++i) {
            // Byte order 0 is least significant byte first.
            const size_t shift = byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i);
            pixel |= uint32_t{p[i]} << shift;
        }
        std::printf("%ld %ld %d %d %d\n", x, y, Component(pixel, h[14]), Component(pixel, h[15]),
                    Component(pixel, h[16]));
    }
    return 0;
}
