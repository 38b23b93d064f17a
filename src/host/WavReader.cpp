// The RIFF/WAVE reader for uncompressed PCM: every size field is checked against what the file holds.
#include <cstdlib>
#include <cstring>

#include "host/AudioReaders.h"

namespace {

// Reads a file front to back and never lets a size field reach past the bytes really left in it.
class RiffCursor {
  public:
    RiffCursor(FILE* file, int64_t size) : file_(file), left_(size) {}

    int64_t Left() const { return left_; }

    bool Read(void* out, int64_t n) {
        if (n < 0 || n > left_) return false;
        if (n > 0 && std::fread(out, 1, static_cast<size_t>(n), file_) != static_cast<size_t>(n))
            return false;
        left_ -= n;
        return true;
    }

    bool Skip(int64_t n) {
        if (n < 0 || n > left_) return false;
        if (n > 0 && fseeko(file_, static_cast<off_t>(n), SEEK_CUR) != 0) return false;
        left_ -= n;
        return true;
    }

    bool U16(uint32_t* value) {
        unsigned char b[2];
        if (!Read(b, 2)) return false;
        *value = b[0] | (b[1] << 8);
        return true;
    }

    bool U32(uint32_t* value) {
        unsigned char b[4];
        if (!Read(b, 4)) return false;
        *value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }

    bool Tag(char tag[4]) { return Read(tag, 4); }

    // Chunks of odd length are followed by one pad byte, which a file cut right after them may lack.
    bool SkipChunk(uint32_t size) {
        if (!Skip(size)) return false;
        return (size & 1) == 0 || left_ == 0 || Skip(1);
    }

  private:
    FILE* file_;
    int64_t left_;
};

bool TagIs(const char tag[4], const char* text) {
    return std::memcmp(tag, text, 4) == 0;
}

}  // namespace

unsigned char* ReadWavFile(FILE* file, int* length, int* channels, int* bytesPerSample, int* hertz) {
    int64_t size = AudioFileSize(file);
    if (size < 0) return nullptr;
    RiffCursor in(file, size);

    char tag[4];
    uint32_t riffSize = 0;
    if (!in.Tag(tag) || !TagIs(tag, "RIFF") || !in.U32(&riffSize)) return nullptr;
    if (!in.Tag(tag) || !TagIs(tag, "WAVE")) return nullptr;
    if (!in.Tag(tag) || !TagIs(tag, "fmt ")) return nullptr;

    uint32_t fmtSize = 0, formatTag = 0, channelCount = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    if (!in.U32(&fmtSize) || fmtSize < 16 || fmtSize > in.Left()) return nullptr;
    if (!in.U16(&formatTag) || formatTag != 1) return nullptr;
    if (!in.U16(&channelCount) || !in.U32(&rate) || !in.U32(&byteRate) || !in.U16(&blockAlign) ||
        !in.U16(&bits)) {
        return nullptr;
    }
    // 16 bytes of the fmt chunk are read; the rest (and its pad byte) is of no use to us.
    if (!in.SkipChunk(fmtSize - 16)) return nullptr;
    const uint32_t sampleBytes = bits / 8;
    if (channelCount == 0 || rate == 0 || rate > kMaxSampleRate || sampleBytes == 0) return nullptr;
    const int64_t frameBytes = static_cast<int64_t>(channelCount) * sampleBytes;

    for (;;) {
        uint32_t chunkSize = 0;
        if (!in.Tag(tag) || !in.U32(&chunkSize)) return nullptr;
        if (!TagIs(tag, "data")) {
            if (!in.SkipChunk(chunkSize)) return nullptr;
            continue;
        }
        if (chunkSize > in.Left() || chunkSize > kMaxPcmBytes) return nullptr;
        const int64_t frames = chunkSize / frameBytes;
        const int64_t bytes = frames * frameBytes;
        // One byte at least, so that an empty sound is a valid (silent) block and not an allocation failure.
        unsigned char* pcm =
            static_cast<unsigned char*>(std::malloc(bytes > 0 ? static_cast<size_t>(bytes) : 1));
        if (!pcm) return nullptr;
        if (!in.Read(pcm, bytes)) {
            std::free(pcm);
            return nullptr;
        }
        *length = static_cast<int>(frames);
        *channels = static_cast<int>(channelCount);
        *bytesPerSample = static_cast<int>(sampleBytes);
        *hertz = static_cast<int>(rate);
        return pcm;
    }
}
