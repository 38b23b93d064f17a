// AudioFiles: 16-bit PCM WAV and Ogg Vorbis writers for the generated sounds.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Audio.h"

namespace content {
namespace {

// WAV stores the low byte first. Masking also handles negative samples: -2 becomes 254, 255, its
// two's complement form.
void Put16(std::vector<unsigned char>& b, int v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
    for (int k = 0; k < 4; k++) b.push_back((v >> (8 * k)) & 255);
}
// Copies exactly four characters without the terminator, so `t` must have at least four.
void PutTag(std::vector<unsigned char>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// Clamping comes first, because a louder sample would not fit 16 bits and would wrap. Scaling by
// 32767 keeps both ends symmetric: -1 gives -32767, 1 gives 32767, and 0.5 gives 16384 after
// rounding.
int16_t ToPcm(float v) {
    float c = v < -1 ? -1 : (v > 1 ? 1 : v);
    return (int16_t)std::lround(c * 32767);
}

bool WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out buffered data and can itself fail, so its result counts. It stands first
    // so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& mono, int rate) {
    std::vector<unsigned char> b;
    uint32_t dataBytes = uint32_t(mono.size() * 2);
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36. With 1000 samples it is 2036.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, uint32_t(rate));
    // Bytes per second: one channel of two bytes, so 44100 gives 88200.
    Put32(b, uint32_t(rate * 2));
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (float v : mono) Put16(b, ToPcm(v));
    return WriteAll(path, b);
}

bool WriteOgg(const std::string& path, const std::vector<float>& stereo, int rate, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "Vexmoor content generator");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number keeps the output the same from run to run.
    ogg_stream_init(&os, 0x56584d52);
    bool ok = true;
    // Once a write fails, `ok` stays false and later pages are skipped; encoding runs on, and the
    // function returns false at the end.
    auto writePage = [&](const ogg_page& og) {
        ok = ok && std::fwrite(og.header, 1, og.header_len, f) == size_t(og.header_len);
        ok = ok && std::fwrite(og.body, 1, og.body_len, f) == size_t(og.body_len);
    };
    {
        // A decoder needs these three packets before any sound. Flushing them, instead of waiting
        // for full pages, makes the audio start on a page of its own, as Vorbis requires.
        ogg_packet header, comm, code;
        vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comm);
        ogg_stream_packetin(&os, &code);
        ogg_page og;
        while (ogg_stream_flush(&os, &og)) writePage(og);
    }
    size_t frames = stereo.size() / 2, pos = 0;
    bool eos = false, ended = false;
    while (!eos) {
        if (!ended) {
            // 10000 frames go in as 4096, 4096 and 1808; the next turn finds 0 left and tells the
            // encoder that the input has ended, which `ended` keeps from happening twice.
            size_t chunk = std::min<size_t>(4096, frames - pos);
            if (chunk == 0) {
                vorbis_analysis_wrote(&vd, 0);
                ended = true;
            } else {
                // The encoder wants one array per channel, so the interleaved pairs are taken
                // apart here.
                float** buf = vorbis_analysis_buffer(&vd, int(chunk));
                for (size_t i = 0; i < chunk; i++) {
                    buf[0][i] = stereo[2 * (pos + i)];
                    buf[1][i] = stereo[2 * (pos + i) + 1];
                }
                vorbis_analysis_wrote(&vd, int(chunk));
                pos += chunk;
            }
        }
        bool produced = false;
        // One chunk may complete several blocks or none, so everything ready is drained before
        // more input is given.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                produced = true;
                ogg_stream_packetin(&os, &op);
                ogg_page og;
                while (ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (ended && !produced && !eos) {
            // Nothing more will come: flush whatever the stream still holds.
            ogg_page og;
            while (ogg_stream_flush(&os, &og)) writePage(og);
            break;
        }
    }
    // `vd` refers to `vi`, so the encoder state is cleared before the settings it was built on.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 && ok;
}

}  // namespace content
