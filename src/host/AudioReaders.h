// The sound file readers behind the hosts' LoadAudioData, and the limits they put on outside files.
#pragma once

#include <cstdint>
#include <cstdio>

// Largest block of decoded PCM a sound may produce (about six minutes of 16-bit stereo at 44.1 kHz);
// the longest tune is two minutes.
constexpr int64_t kMaxPcmBytes = 64 << 20;
// Largest Ogg Vorbis file we hand to the decoder.
constexpr int64_t kMaxOggFileBytes = 32 << 20;
// Sample rates above this are taken for a damaged header rather than sound.
constexpr uint32_t kMaxSampleRate = 384000;

// Each reader decodes a whole file opened for reading (positioned anywhere; the caller closes it) into
// one block from std::malloc, sets the out values (length in sample frames) and returns the block, or
// returns null and leaves the out values alone when the file is unusable.
unsigned char* ReadWavFile(FILE* file, int* length, int* channels, int* bytesPerSample, int* hertz);
unsigned char* ReadOggFile(FILE* file, int* length, int* channels, int* bytesPerSample, int* hertz);

struct stb_vorbis;

// An Ogg Vorbis file decoded a frame at a time, within the same bounds as ReadOggFile: the frames it
// yields, one after the other, are exactly the samples ReadOggFile returns for the file.
class OggFrames {
  public:
    // Room a call to Next needs per channel: a Vorbis frame yields at most 4096 samples per channel.
    static constexpr int kFrameRoom = 4096;

    OggFrames();
    ~OggFrames();
    OggFrames(const OggFrames&) = delete;
    OggFrames& operator=(const OggFrames&) = delete;

    // Starts decoding an open file (positioned at its start; the caller keeps it open and closes it);
    // false, with nothing open, for a file that is too large, damaged or of an unusable layout.
    bool Open(FILE* file);
    // Decodes the next frame as interleaved 16-bit samples into out, which holds room samples (at least
    // channels * kFrameRoom); answers the sample frames written, 0 at the end of the stream.
    int Next(short* out, int room);
    int Channels() const { return channels_; }
    int Hertz() const { return hertz_; }

  private:
    char* arena_ = nullptr;
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 0, hertz_ = 0;
    void Close();
};

class BBGame;
class String;
// The extension of a path's file name (from its last dot on) in lower case; empty when it has none.
String AudioFileExtension(const String& path);
// Opens a game path through a host and decodes it with the reader its extension names (".wav" or ".ogg",
// in any case): what every host's LoadAudioData does. Null for other extensions and unusable files.
unsigned char* LoadAudioFile(BBGame& host, const String& path, int* length, int* channels, int* format,
                             int* hertz);

// Size in bytes of a seekable open file, -1 when it cannot be measured; leaves the position at the start.
int64_t AudioFileSize(FILE* file);
