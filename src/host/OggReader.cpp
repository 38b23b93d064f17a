// The Ogg Vorbis reader: decodes a whole file to interleaved 16-bit PCM, within fixed memory bounds.
#include <cstdlib>
#include <memory>

#include "host/AudioReaders.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.c>  // our mended copy in third_party/stb_vorbis

namespace {

// Everything the decoder allocates comes from one block of this size, so a hostile header can neither
// ask the heap for huge blocks nor grow the stack; real tunes need a small part of it.
constexpr int kDecoderArenaBytes = 4 << 20;

}  // namespace

OggFrames::OggFrames() = default;

OggFrames::~OggFrames() {
    Close();
}

void OggFrames::Close() {
    if (vorbis_) stb_vorbis_close(vorbis_);
    vorbis_ = nullptr;
    delete[] arena_;
    arena_ = nullptr;
    channels_ = hertz_ = 0;
}

bool OggFrames::Open(FILE* file) {
    Close();
    const int64_t size = AudioFileSize(file);
    if (size <= 0 || size > kMaxOggFileBytes) return false;
    arena_ = new char[kDecoderArenaBytes];
    stb_vorbis_alloc alloc{arena_, kDecoderArenaBytes};
    int error = 0;
    vorbis_ = stb_vorbis_open_file_section(file, 0, &error, &alloc, static_cast<unsigned>(size));
    if (!vorbis_) {
        Close();
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0 ||
        info.sample_rate > kMaxSampleRate) {
        Close();
        return false;
    }
    channels_ = info.channels;
    hertz_ = static_cast<int>(info.sample_rate);
    return true;
}

int OggFrames::Next(short* out, int room) {
    if (!vorbis_ || room < channels_ * kFrameRoom) return 0;
    const int frames = stb_vorbis_get_frame_short_interleaved(vorbis_, channels_, out, room);
    return frames > 0 ? frames : 0;
}

unsigned char* ReadOggFile(FILE* file, int* length, int* channels, int* bytesPerSample, int* hertz) {
    OggFrames ogg;
    if (!ogg.Open(file)) return nullptr;
    const int64_t room = ogg.Channels() * static_cast<int64_t>(OggFrames::kFrameRoom);  // in 16-bit samples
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
        const int frames = ogg.Next(pcm + used, static_cast<int>(capacity - used));
        if (frames <= 0) {
            if (used == 0) break;
            // Hand back only what was decoded.
            short* shrunk = static_cast<short*>(std::realloc(pcm, static_cast<size_t>(used) * sizeof(short)));
            if (shrunk) pcm = shrunk;
            *length = static_cast<int>(used / ogg.Channels());
            *channels = ogg.Channels();
            *bytesPerSample = 2;
            *hertz = ogg.Hertz();
            return reinterpret_cast<unsigned char*>(pcm);
        }
        used += static_cast<int64_t>(frames) * ogg.Channels();
    }
    std::free(pcm);
    return nullptr;
}
