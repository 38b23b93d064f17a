// Ogg Vorbis files made to break the decoder: each loads as null or as bounded sound, never a crash;
// and sound files still decode to exactly the samples of Debian's unmended decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/AudioFiles.h"
#include "audio/AudioTestHost.h"
#include "audio/ReferenceVorbis.h"
#include "host/AudioReaders.h"

// Our copy of the decoder, called directly as well (the game reaches it through ReadOggFile).
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.c>

using namespace audiotest;

namespace {

std::string CorpusDir() {
    return std::string(VEXMOOR_SOURCE_DIR) + "/tests/fuzz/corpus/audio_ogg";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, not reflected, over the page with its
// checksum field zeroed.
uint32_t OggCrc(const std::string& page) {
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Offset of each page of an Ogg stream ("OggS", 27 header bytes, the segment table, the body).
std::vector<size_t> PageOffsets(const std::string& ogg) {
    std::vector<size_t> pages;
    size_t at = 0;
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        pages.push_back(at);
        const size_t segments = static_cast<unsigned char>(ogg[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(ogg[at + 27 + i]);
        at += 27 + segments + body;
    }
    return pages;
}

// Sets the checksum of the page at `at` to match its bytes again after an edit.
void ResealPage(std::string& ogg, size_t at) {
    const size_t segments = static_cast<unsigned char>(ogg[at + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>(ogg[at + 27 + i]);
    std::memset(&ogg[at + 22], 0, 4);
    const std::string crc = Le32(OggCrc(ogg.substr(at, length)));
    ogg.replace(at + 22, 4, crc);
}

// A copy of the file with the 32-bit field at `offset` of the comment header (packet type byte and
// "vorbis" included) set to `value`. libvorbis starts that header on the second page.
std::string WithCommentField(const std::string& ogg, size_t offset, uint32_t value) {
    std::string out = ogg;
    const size_t page = PageOffsets(ogg).at(1);
    const size_t body = page + 27 + static_cast<unsigned char>(ogg[page + 26]);
    out.replace(body + offset, 4, Le32(value));
    ResealPage(out, page);
    return out;
}

// Offsets in the comment header: type and "vorbis" (7 bytes), vendor length, vendor, comment count.
constexpr size_t kVendorLength = 7;

size_t CommentCountOffset(const std::string& ogg) {
    const size_t page = PageOffsets(ogg).at(1);
    const size_t body = page + 27 + static_cast<unsigned char>(ogg[page + 26]);
    const auto* p = reinterpret_cast<const unsigned char*>(ogg.data() + body + kVendorLength);
    const uint32_t vendor = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    return kVendorLength + 4 + vendor;
}

class HostileOggTest : public ::testing::Test {
  protected:
    TempDir dir;
    const std::string mono = OggVorbis(Sine(440, 22050, 0.5), 1, 22050);
    const std::string stereo = OggVorbis(Sine(330, 44100, 0.4, 2), 2, 44100);

    // Every damaged comment header of the table below.
    std::vector<std::pair<const char*, std::string>> DamagedCommentHeaders() const {
        const size_t count = CommentCountOffset(mono);
        // libvorbis writes no user comments: the count is followed by the framing byte.
        return {
            {"vendor length 2^32-1 (wraps to zero bytes)",
             WithCommentField(mono, kVendorLength, 0xffffffffu)},
            {"vendor length 2^31-1 (length+1 overflows)", WithCommentField(mono, kVendorLength, 0x7fffffffu)},
            {"vendor longer than its packet", WithCommentField(mono, kVendorLength, 0x00100000u)},
            {"comment count 2^32-1 (negative)", WithCommentField(mono, count, 0xffffffffu)},
            {"comment table larger than an int", WithCommentField(mono, count, 0x20000001u)},
            {"more comments than the packet holds", WithCommentField(mono, count, 1000u)},
        };
    }
};

TEST_F(HostileOggTest, DamagedCommentHeadersAreRefused) {
    ASSERT_GE(PageOffsets(mono).size(), 3u);
    for (const auto& [name, bytes] : DamagedCommentHeaders()) {
        SCOPED_TRACE(name);
        Decoded d;
        Load(dir.Write("bad.ogg", bytes), d);
        EXPECT_EQ(d.pcm, nullptr);
        EXPECT_EQ(d.length, -1);
    }
    // The edit itself keeps a sound file sound: the same count written back decodes as before.
    Decoded same;
    Load(dir.Write("same.ogg", WithCommentField(mono, CommentCountOffset(mono), 0)), same);
    EXPECT_NE(same.pcm, nullptr);
}

TEST_F(HostileOggTest, FilesTheFuzzerFoundLoadWithinBounds) {
    // Inputs that crashed or overflowed the unmended decoder. The first two are broken in their
    // headers; the last decodes to samples far out of range, which must come out clamped.
    const struct {
        const char* file;
        bool refused;
    } cases[] = {
        {"setup_fails_before_comment_table.ogg", true},
        {"comment_length_past_packet_end.ogg", true},
        {"samples_far_out_of_range.ogg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes =
            ReadFile(std::string(VEXMOOR_SOURCE_DIR) + "/tests/fuzz/corpus/audio_ogg/" + c.file);
        ASSERT_FALSE(bytes.empty());
        Decoded d;
        Load(dir.Write("found.ogg", bytes), d);
        EXPECT_EQ(d.pcm == nullptr, c.refused);
        if (d.pcm) {
            EXPECT_TRUE(d.channels == 1 || d.channels == 2);
            EXPECT_EQ(d.bytesPerSample, 2);
            EXPECT_GT(d.length, 0);
            EXPECT_LE(static_cast<int64_t>(d.SampleCount()) * 2, kMaxPcmBytes);
        }
    }
}

TEST_F(HostileOggTest, TruncatedFilesGiveNullOrAPrefixOfTheWhole) {
    Decoded whole;
    Load(dir.Write("whole.ogg", stereo), whole);
    ASSERT_NE(whole.pcm, nullptr);
    int decoded = 0;
    for (size_t cut = 0; cut < stereo.size(); cut += 61) {
        SCOPED_TRACE(cut);
        Decoded d;
        Load(dir.Write("cut.ogg", stereo.substr(0, cut)), d);
        if (!d.pcm) continue;
        ++decoded;
        EXPECT_EQ(d.channels, whole.channels);
        EXPECT_EQ(d.hertz, whole.hertz);
        EXPECT_LE(d.length, whole.length);
    }
    // Files cut inside the audio still give the part before the cut.
    EXPECT_GT(decoded, 0);
}

TEST_F(HostileOggTest, MoreThanTwoChannelsAreRefused) {
    for (int channels : {3, 4, 6}) {
        SCOPED_TRACE(channels);
        const std::string file = OggVorbis(Sine(440, 8000, 0.1, channels), channels, 8000);
        ASSERT_FALSE(file.empty());
        Decoded d;
        Load(dir.Write("many.ogg", file), d);
        EXPECT_EQ(d.pcm, nullptr);
    }
}

// The decoder on its own allocator (malloc and free rather than the reader's fixed block) takes other
// paths when setup fails part-way; under the sanitizers this shows leaks and bad frees there.
TEST_F(HostileOggTest, DecoderOnItsOwnAllocatorSurvivesHostileFiles) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, bytes] : DamagedCommentHeaders()) files.emplace_back(name, bytes);
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir()))
        files.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
    for (size_t cut = 0; cut < stereo.size(); cut += 61) files.emplace_back("cut", stereo.substr(0, cut));
    int decoded = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        int channels = 0, rate = 0;
        short* out = nullptr;
        const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), &channels, &rate, &out);
        if (frames >= 0) {
            ++decoded;
            EXPECT_TRUE(channels == 1 || channels == 2);
            EXPECT_GT(rate, 0);
        }
        std::free(out);
    }
    EXPECT_GT(decoded, 0);
}

// Two seconds of stereo with different channels, like a tune: a chord on the left, a falling tone
// and a little noise on the right, so the encoder's channel coupling has something to code.
std::vector<int16_t> TuneLike(int rate) {
    const int frames = rate * 2;
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames) * 2);
    uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double left = 6000 * (std::sin(2 * M_PI * 262 * t) + std::sin(2 * M_PI * 330 * t) +
                                    std::sin(2 * M_PI * 392 * t));
        noise = noise * 1664525u + 1013904223u;
        const double right =
            9000 * std::sin(2 * M_PI * (880 - 200 * t) * t) + static_cast<int>(noise >> 22) - 512;
        out.push_back(static_cast<int16_t>(std::lround(left)));
        out.push_back(static_cast<int16_t>(std::lround(right)));
    }
    return out;
}

TEST_F(HostileOggTest, SoundFilesDecodeToTheSamplesOfTheUnmendedDecoder) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"mono 22050 Hz", mono},
        {"stereo 44100 Hz", stereo},
        {"stereo 8000 Hz, loud", OggVorbis(Sine(200, 8000, 0.7, 2, 32000), 2, 8000)},
        {"tune-like stereo 44100 Hz", OggVorbis(TuneLike(44100), 2, 44100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        referencevorbis::Pcm expected;
        ASSERT_TRUE(referencevorbis::Decode(c.bytes, expected));
        Decoded d;
        Load(dir.Write("tune.ogg", c.bytes), d);
        ASSERT_NE(d.pcm, nullptr);
        EXPECT_EQ(d.channels, expected.channels);
        EXPECT_EQ(d.hertz, expected.rate);
        ASSERT_EQ(d.SampleCount(), expected.samples.size());
        EXPECT_EQ(std::memcmp(d.Samples(), expected.samples.data(), expected.samples.size() * 2), 0);
    }
}

}  // namespace
