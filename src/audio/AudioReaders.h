// The sound file readers behind BBGlfwGame::LoadAudioData, and the limits they put on outside files.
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

class BBGame;
class String;
// Opens a game path through a host and decodes it with the reader its extension names (".wav" or ".ogg",
// in any case): what every host's LoadAudioData does. Null for other extensions and unusable files.
unsigned char* LoadAudioFile(BBGame& host, const String& path, int* length, int* channels, int* format,
                             int* hertz);

// Size in bytes of a seekable open file, -1 when it cannot be measured; leaves the position at the start.
int64_t AudioFileSize(FILE* file);
