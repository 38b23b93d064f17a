// Sound files through a host: the file opened by its game path, the reader picked by its extension.
#include "host/AudioReaders.h"
#include "host/BBGame.h"

int64_t AudioFileSize(FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(file);
    if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) return -1;
    return static_cast<int64_t>(size);
}

String AudioFileExtension(const String& path) {
    // The extension is what follows the last dot of the file name, in any case.
    const int dot = path.FindLast(".");
    if (dot < 0 || path.Find("/", dot) >= 0) return String();
    return path.Slice(dot).ToLower();
}

unsigned char* LoadAudioFile(BBGame& host, const String& path, int* length, int* channels, int* format,
                             int* hertz) {
    const String extension = AudioFileExtension(path);
    unsigned char* (*reader)(FILE*, int*, int*, int*, int*) = nullptr;
    if (extension == ".wav") {
        reader = ReadWavFile;
    } else if (extension == ".ogg") {
        reader = ReadOggFile;
    } else {
        return nullptr;
    }
    FILE* file = host.OpenFile(path, "rb");
    if (!file) return nullptr;
    unsigned char* pcm = reader(file, length, channels, format, hertz);
    std::fclose(file);
    return pcm;
}
