// The Ogg Vorbis reader: decodes a whole file to interleaved 16-bit PCM, within fixed memory bounds.
#include <cstdlib>
#include <memory>

#include "audio/AudioReaders.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.c>  // our mended copy in third_party/stb_vorbis

namespace {

// Everything the decoder allocates comes from one block of this size, so a hostile header can neither
// ask the heap for huge blocks nor grow the stack; real tunes need a small part of it.
constexpr int kDecoderArenaBytes = 4 << 20;

// Room kept free per channel before each frame: a Vorbis frame yields at most 4096 samples per channel.
constexpr int64_t kFrameRoom = 4096;

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

unsigned char* ReadOggFile(FILE* file, int* length, int* channels, int* bytesPerSample, int* hertz) {
    const int64_t size = AudioFileSize(file);
    if (size <= 0 || size > kMaxOggFileBytes) return nullptr;

    std::unique_ptr<char[]> arena(new char[kDecoderArenaBytes]);
    stb_vorbis_alloc alloc{arena.get(), kDecoderArenaBytes};
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_file_section(file, 0, &error, &alloc, static_cast<unsigned>(size)));
    if (!vorbis) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0 ||
        info.sample_rate > kMaxSampleRate) {
        return nullptr;
    }

    const int64_t room = info.channels * kFrameRoom;  // in 16-bit samples
    const int64_t maxSamples = kMaxPcmBytes / 2;
    int64_t capacity = room, used = 0;
    short* pcm = static_cast<short*>(std::malloc(static_cast<size_t>(capacity) * sizeof(short)));
    if (!pcm) return nullptr;
    for (;;) {
        if (capacity - used < room) {
            const int64_t grown = capacity * 2 < maxSamples ? capacity * 2 : maxSamples;
            // A stream longer than any tune we ship is refused rather than decoded without end.
            if (grown - used < room) break;
            short* bigger =
                static_cast<short*>(std::realloc(pcm, static_cast<size_t>(grown) * sizeof(short)));
            if (!bigger) break;
            pcm = bigger;
            capacity = grown;
        }
        const int frames = stb_vorbis_get_frame_short_interleaved(vorbis.get(), info.channels, pcm + used,
                                                                  static_cast<int>(capacity - used));
        if (frames <= 0) {
            if (used == 0) break;
            // Hand back only what was decoded.
            short* shrunk = static_cast<short*>(std::realloc(pcm, static_cast<size_t>(used) * sizeof(short)));
            if (shrunk) pcm = shrunk;
            *length = static_cast<int>(used / info.channels);
            *channels = info.channels;
            *bytesPerSample = 2;
            *hertz = static_cast<int>(info.sample_rate);
            return reinterpret_cast<unsigned char*>(pcm);
        }
        used += static_cast<int64_t>(frames) * info.channels;
    }
    std::free(pcm);
    return nullptr;
}
