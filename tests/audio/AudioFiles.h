// Sound files built in memory for the audio tests and benchmarks: RIFF/WAVE pieces, tones, Ogg Vorbis.
#pragma once

#include <ogg/ogg.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace audiotest {

inline std::string Le16(uint32_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

inline std::string Le32(uint32_t v) {
    return Le16(v & 0xffff) + Le16(v >> 16);
}

// A RIFF chunk: tag, size, body, and the pad byte that follows an odd-sized body.
inline std::string Chunk(const std::string& tag, const std::string& body) {
    std::string c = tag + Le32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2) c.push_back('\0');
    return c;
}

struct WavFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::string fmtExtra;  // bytes after the 16 standard ones (the fmt chunk grows by their count)
};

inline std::string FmtChunk(const WavFormat& f) {
    const uint32_t block = f.channels * (f.bits / 8u);
    return Chunk("fmt ", Le16(f.formatTag) + Le16(f.channels) + Le32(f.rate) + Le32(f.rate * block) +
                             Le16(block) + Le16(f.bits) + f.fmtExtra);
}

// Layouts that decode but that OpenAL has no format for: 24-bit samples and four channels.
inline std::vector<WavFormat> LayoutsWithoutOpenAlFormat() {
    WavFormat bits24;
    bits24.bits = 24;
    WavFormat quad;
    quad.channels = 4;
    return {bits24, quad};
}

// "RIFF" size "WAVE", the fmt chunk, any chunks given in `between`, then the data chunk.
inline std::string Wav(const WavFormat& f, const std::string& data, const std::string& between = "") {
    std::string body = "WAVE" + FmtChunk(f) + between + Chunk("data", data);
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string Pcm16(const std::vector<int16_t>& samples) {
    std::string out;
    for (int16_t s : samples) out += Le16(static_cast<uint16_t>(s));
    return out;
}

// A sine tone, the same in every channel, interleaved.
inline std::vector<int16_t> Sine(double hertz, int rate, double seconds, int channels = 1,
                                 double amplitude = 12000) {
    const int frames = static_cast<int>(rate * seconds);
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hertz * i / rate)));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

// A 16-bit WAV file of the tone.
inline std::string SineWav(double hertz, int rate, double seconds, int channels = 1) {
    WavFormat f;
    f.channels = static_cast<uint16_t>(channels);
    f.rate = static_cast<uint32_t>(rate);
    return Wav(f, Pcm16(Sine(hertz, rate, seconds, channels)));
}

// Interleaved 16-bit samples encoded as an Ogg Vorbis file with libvorbis.
inline std::string OggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    std::string out;
    ogg_page og;
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    auto writePage = [&]() {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    };
    while (ogg_stream_flush(&os, &og) != 0) writePage();

    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buf[c][i] =
                        interleaved[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] /
                        32768.0f;
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A directory of its own under the system's temporary directory, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexmoor-audio-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }

    // Writes the bytes to name (sub-directories are created) and returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return file.string();
    }

  private:
    std::string path_;
};

}  // namespace audiotest
