// PNG bytes and files for tests: well-formed images from pixels, hand-made chunks for damaged ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A valid PNG of w x h pixels with comp channels (1 to 4), rows of w * comp bytes.
Bytes EncodePng(int w, int h, int comp, const Bytes& pixels);
// The PNG signature, an IHDR chunk with the given fields, the given IDAT payload and IEND.
Bytes HandMadePng(uint32_t w, uint32_t h, int bitDepth, int colourType, const Bytes& idat);
// A zlib stream holding data in stored (uncompressed) blocks.
Bytes ZlibStored(const Bytes& data);
// One chunk: length, type, data, CRC.
Bytes PngChunk(const char type[4], const Bytes& data);

// A directory of its own below /tmp, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Writes bytes to name inside the directory and answers the full path.
    std::string Write(const std::string& name, const Bytes& bytes) const;

  private:
    std::string path_;
};
