// The PNG decoder (stb_image, PNG only, bounded) and image loading over it through a host.
#include "host/ImageData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/BBGame.h"
#include "host/Files.h"
#include "host/ImageAhead.h"

namespace {

// The largest single block the decoder may ask for: the filtered rows of a 4096 x 4096 RGBA picture plus
// room for interlacing. Hostile files ask for gigabytes before their data is even read; they get nothing.
constexpr size_t kMaxImageBlock =
    static_cast<size_t>(kMaxImageDimension) * (kMaxImageDimension * 4 + 1) + (size_t{1} << 20);

void* ImageMalloc(size_t size) {
    return size <= kMaxImageBlock ? std::malloc(size) : nullptr;
}

void* ImageRealloc(void* block, size_t size) {
    return size <= kMaxImageBlock ? std::realloc(block, size) : nullptr;
}

}  // namespace

// Only the PNG reader is built: the other formats of the library are neither needed nor trusted.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS kMaxImageDimension
#define STBI_MALLOC(size) ImageMalloc(size)
#define STBI_REALLOC(block, size) ImageRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#include <stb_image.h>

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool IsEmptyDataChunk(uint32_t length, const unsigned char* type) {
    return length == 0 && std::memcmp(type, "IDAT", 4) == 0;
}

// Calls f(offset, extent, empty) for each chunk of a PNG, in order, where extent is the bytes the chunk
// takes in the file and empty tells an image-data chunk of length 0. An empty image-data chunk counts
// even when the file ends inside its checksum; any other chunk must be whole. Answers where the walk
// stopped: the start of the bytes that are not a chunk.
template <class F>
size_t ForEachChunk(const unsigned char* data, size_t size, F f) {
    size_t pos = sizeof kPngSignature;
    while (size - pos >= 8) {
        const uint32_t length = BigEndian32(data + pos);
        if (IsEmptyDataChunk(length, data + pos + 4)) {
            const size_t extent = size - pos < 12 ? size - pos : 12;
            f(pos, extent, true);
            pos += extent;
            continue;
        }
        if (size - pos < 12 || length > size - pos - 12) break;
        f(pos, 12 + static_cast<size_t>(length), false);
        pos += 12 + static_cast<size_t>(length);
    }
    return pos;
}

// The decoder copies an image-data chunk of length 0 that comes first into a buffer it has not made yet
// (a copy from a null pointer, which the compiler may take as proof that the pointer is set). Such
// chunks carry nothing, so they are left out: the answer is the file without them, or empty when the
// file has none.
std::vector<unsigned char> WithoutEmptyDataChunks(const unsigned char* data, size_t size) {
    std::vector<unsigned char> out;
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0)
        return out;
    bool any = false;
    ForEachChunk(data, size, [&](size_t, size_t, bool empty) { any = any || empty; });
    if (!any) return out;
    out.assign(data, data + sizeof kPngSignature);
    const size_t end = ForEachChunk(data, size, [&](size_t pos, size_t extent, bool empty) {
        if (!empty) out.insert(out.end(), data + pos, data + pos + extent);
    });
    out.insert(out.end(), data + end, data + size);
    return out;
}

// Whether a grey or RGB picture (no alpha channel, no palette) has a transparency chunk before its
// data: decoding then gives it an alpha channel, one more than its header declares.
bool GainsAlphaChannel(const unsigned char* data, size_t size) {
    // The header chunk comes first: its colour type is byte 9 of its data.
    const size_t headerData = sizeof kPngSignature + 8;
    if (size < headerData + 13 || std::memcmp(data + sizeof kPngSignature + 4, "IHDR", 4) != 0) return false;
    const unsigned char colourType = data[headerData + 9];
    if (colourType != 0 && colourType != 2) return false;
    bool transparency = false, inData = false;
    ForEachChunk(data, size, [&](size_t pos, size_t, bool) {
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0) inData = true;
        if (!inData && std::memcmp(data + pos + 4, "tRNS", 4) == 0) transparency = true;
    });
    return transparency;
}

// The size and channel count a picture decodes to, when it is a PNG within the limits: what every
// picture passes before it is decoded.
bool HeaderWithinLimits(const unsigned char* data, size_t size, int* width, int* height, int* depth) {
    const int length = static_cast<int>(size);
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &comp)) return false;
    // The header scan stops before any transparency chunk of a picture without a palette.
    if ((comp == 1 || comp == 3) && GainsAlphaChannel(data, size)) ++comp;
    if (w < 1 || h < 1 || w > kMaxImageDimension || h > kMaxImageDimension || comp < 1 || comp > 4)
        return false;
    // Deflate expands at most 1032-fold, so a file too small to hold even one bit per pixel is cut short
    // or lying about its size: refuse it before the decoder reserves room for the whole picture.
    const long long leastRowBytes = (w + 7) / 8 + 1;
    if (leastRowBytes * h > static_cast<long long>(size) * 1032) return false;
    *width = w;
    *height = h;
    *depth = comp;
    return true;
}

// The header check of the bytes the decoder reads: the file's own, or, when it has empty data chunks, the
// copy in `mended` without them, to which data and size are then pointed.
bool MendedHeaderWithinLimits(const unsigned char*& data, size_t& size, std::vector<unsigned char>& mended,
                              int* width, int* height, int* depth) {
    if (!data || size == 0 || size > static_cast<size_t>(kMaxImageFileBytes)) return false;
    mended = WithoutEmptyDataChunks(data, size);
    if (!mended.empty()) {
        data = mended.data();
        size = mended.size();
    }
    return HeaderWithinLimits(data, size, width, height, depth);
}

// Reads an open file from its current position to its end; false past kMaxImageFileBytes or on an error.
bool ReadImageFile(FILE* file, std::vector<unsigned char>& bytes) {
    unsigned char chunk[4096];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        if (bytes.size() + n > static_cast<size_t>(kMaxImageFileBytes)) return false;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return !std::ferror(file);
}

}  // namespace

unsigned char* gxtkDecodeImage(const unsigned char* data, size_t size, int* width, int* height, int* depth) {
    std::vector<unsigned char> mended;
    int w = 0, h = 0, comp = 0;
    if (!MendedHeaderWithinLimits(data, size, mended, &w, &h, &comp)) return nullptr;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 0);
    if (!pixels) return nullptr;
    if (comp < 1 || comp > 4) {
        stbi_image_free(pixels);
        return nullptr;
    }
    *width = w;
    *height = h;
    *depth = comp;
    return pixels;
}

unsigned char* gxtkDecodeImageFile(FILE* file, int* width, int* height, int* depth) {
    if (!file) return nullptr;
    std::vector<unsigned char> bytes;
    if (!ReadImageFile(file, bytes)) return nullptr;
    return gxtkDecodeImage(bytes.data(), bytes.size(), width, height, depth);
}

namespace {

struct ImageInfo {
    int width, height, depth;
};

// The sizes gxtkRememberImageInfo read, by real file path; written before any thread or child exists.
std::unordered_map<std::string, ImageInfo>& RememberedInfo() {
    static std::unordered_map<std::string, ImageInfo> info;
    return info;
}

// Reads and closes the file.
bool FileImageInfo(FILE* file, int* width, int* height, int* depth) {
    if (!file) return false;
    std::vector<unsigned char> bytes;
    const bool read = ReadImageFile(file, bytes);
    std::fclose(file);
    if (!read) return false;
    const unsigned char* data = bytes.data();
    size_t size = bytes.size();
    std::vector<unsigned char> mended;
    return MendedHeaderWithinLimits(data, size, mended, width, height, depth);
}

}  // namespace

bool gxtkImageFileInfo(BBGame& host, const String& path, int* width, int* height, int* depth) {
    const auto& remembered = RememberedInfo();
    if (!remembered.empty()) {
        const String real = host.PathToFilePath(path);
        const auto it = real.Empty() ? remembered.end() : remembered.find(real.ToUtf8());
        if (it != remembered.end()) {
            *width = it->second.width;
            *height = it->second.height;
            *depth = it->second.depth;
            return true;
        }
    }
    return FileImageInfo(host.OpenFile(path, "rb"), width, height, depth);
}

int gxtkRememberImageInfo(const std::string& dir) {
    std::error_code ec;
    int count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string path = it->path().string();
        int w = 0, h = 0, d = 0;
        if (!FileImageInfo(OpenRegularFile(path, "rb"), &w, &h, &d)) continue;
        RememberedInfo()[path] = ImageInfo{w, h, d};
        ++count;
    }
    return count;
}

unsigned char* gxtkLoadImageFile(BBGame& host, const String& path, int* width, int* height, int* depth) {
    unsigned char* ahead = nullptr;
    if (host.ImagesAhead() && host.ImagesAhead()->Take(path, &ahead, width, height, depth)) return ahead;
    FILE* file = host.OpenFile(path, "rb");
    if (!file) return nullptr;
    unsigned char* pixels = gxtkDecodeImageFile(file, width, height, depth);
    std::fclose(file);
    return pixels;
}
