// PNG bytes and temporary files for the graphics tests.
#include "png_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace {

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put32(Bytes& out, uint32_t v) {
    // Most significant byte first, the order PNG fields and the zlib checksum use: 258 gives 0, 0,
    // 1, 2.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

}  // namespace

Bytes EncodePng(int w, int h, int comp, const Bytes& pixels) {
    Bytes out;
    // The encoder reads h rows of w * comp bytes, so pixels must hold at least that many; the
    // callback appends whatever it is handed to out.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<Bytes*>(context);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, comp, pixels.data(), w * comp);
    return out;
}

Bytes ZlibStored(const Bytes& data) {
    Bytes out = {0x78, 0x01};
    size_t pos = 0;
    // The body runs once even for empty data, since the stream needs a block marked as last.
    do {
        // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465.
        const size_t n = std::min<size_t>(data.size() - pos, 65535);
        const bool last = pos + n == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        // The length is repeated inverted, low byte first like the length itself.
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + static_cast<long>(pos),
                   data.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < data.size());
    // Adler-32 of the uncompressed data: bytes 1, 2 give a = 4 and b = 6, stored as 0, 6, 0, 4.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(out, b << 16 | a);
    return out;
}

Bytes PngChunk(const char type[4], const Bytes& data) {
    Bytes out;
    Put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers type and data but not the length, hence the separate buffer.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc32(body.data(), body.size()));
    return out;
}

// Nothing is checked against idat, so the header can claim a size the data does not hold.
Bytes HandMadePng(uint32_t w, uint32_t h, int bitDepth, int colourType, const Bytes& idat) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    ihdr.push_back(static_cast<uint8_t>(bitDepth));
    ihdr.push_back(static_cast<uint8_t>(colourType));
    ihdr.push_back(0);  // deflate
    ihdr.push_back(0);  // adaptive filtering
    ihdr.push_back(0);  // not interlaced
    for (const Bytes& chunk : {PngChunk("IHDR", ihdr), PngChunk("IDAT", idat), PngChunk("IEND", {})})
        out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

TempDir::TempDir() {
    char name[] = "/tmp/vexmoor-gfx-XXXXXX";
    // mkdtemp fills in the X's in place; on failure path_ stays empty and the destructor removes
    // nothing.
    if (mkdtemp(name)) path_ = name;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// An existing file of that name is replaced, and the path comes back even if opening failed.
std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
    const std::string full = path_ + "/" + name;
    if (FILE* f = std::fopen(full.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return full;
}
