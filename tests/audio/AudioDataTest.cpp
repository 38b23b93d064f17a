// Decoding sound files through the desktop host: WAV layouts, damaged files, Ogg Vorbis and its caps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "audio/AudioFiles.h"
#include "audio/AudioTestHost.h"
#include "host/AudioReaders.h"

using namespace audiotest;

namespace {

struct BadCase {
    const char* name;
    std::string bytes;
};

class AudioDataTest : public ::testing::Test {
  protected:
    TempDir dir;

    // Each file, stored under the given name, is refused and leaves the out values untouched.
    void ExpectRefused(const std::vector<BadCase>& cases, const std::string& name) {
        for (const BadCase& c : cases) {
            SCOPED_TRACE(c.name);
            Decoded d;
            Load(dir.Write(name, c.bytes), d);
            EXPECT_EQ(d.pcm, nullptr);
            EXPECT_EQ(d.length, -1);
        }
    }
};

struct LayoutCase {
    const char* name;
    WavFormat format;
    std::string between;  // chunks between fmt and data
    int frameCount;
};

TEST_F(AudioDataTest, WavLayoutsDecodeToTheirPcm) {
    WavFormat mono8;
    mono8.bits = 8;
    mono8.rate = 11025;
    WavFormat stereo8 = mono8;
    stereo8.channels = 2;
    WavFormat mono16;
    WavFormat stereo16;
    stereo16.channels = 2;
    stereo16.rate = 44100;
    WavFormat extended = mono16;
    extended.fmtExtra = Le16(0);  // an 18-byte fmt chunk with an empty extension
    WavFormat oddExtra = mono16;
    oddExtra.fmtExtra = "x";  // odd fmt chunk: one pad byte follows
    const LayoutCase cases[] = {
        {"8-bit mono", mono8, "", 100},
        {"8-bit stereo", stereo8, "", 100},
        {"16-bit mono", mono16, "", 100},
        {"16-bit stereo", stereo16, "", 100},
        {"LIST chunk before data", stereo16, Chunk("LIST", std::string(26, 'i')), 50},
        {"odd-sized chunk with its pad byte", mono16, Chunk("junk", "abc"), 10},
        {"several chunks before data", mono8, Chunk("fact", Le32(7)) + Chunk("cue ", std::string(7, 'c')), 7},
        {"18-byte fmt chunk", extended, "", 20},
        {"odd fmt chunk", oddExtra, "", 20},
        {"no frames at all", mono16, "", 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int frameBytes = c.format.channels * c.format.bits / 8;
        std::string data;
        for (int i = 0; i < c.frameCount * frameBytes; ++i) data.push_back(static_cast<char>(i * 7 + 3));
        Decoded d;
        Load(dir.Write("s.wav", Wav(c.format, data, c.between)), d);
        ASSERT_NE(d.pcm, nullptr);
        EXPECT_EQ(d.length, c.frameCount);
        EXPECT_EQ(d.channels, c.format.channels);
        EXPECT_EQ(d.bytesPerSample, c.format.bits / 8);
        EXPECT_EQ(d.hertz, static_cast<int>(c.format.rate));
        EXPECT_EQ(d.Bytes(), data);
    }
}

TEST_F(AudioDataTest, ExtensionChoosesTheReaderWhateverItsCase) {
    const std::string wav = SineWav(440, 8000, 0.01);
    for (const char* name : {"a.wav", "B.WAV", "c.Wav", "dir.ogg/d.wav"}) {
        SCOPED_TRACE(name);
        Decoded d;
        Load(dir.Write(name, wav), d);
        ASSERT_NE(d.pcm, nullptr);
        EXPECT_EQ(d.length, 80);
    }
    // A WAV file under another name is not read at all; a dot in a folder name is no extension.
    for (const char* name : {"e.mp3", "f.wav.bak", "wav", "g.", "k.wav/noext"}) {
        SCOPED_TRACE(name);
        Decoded d;
        Load(dir.Write(name, wav), d);
        EXPECT_EQ(d.pcm, nullptr);
        EXPECT_EQ(d.length, -1);
    }
    Decoded missing;
    Load(dir.Path() + "/missing.wav", missing);
    EXPECT_EQ(missing.pcm, nullptr);
}

TEST_F(AudioDataTest, SampleLayoutsOpenAlCannotTakeStillDecode) {
    // They become silent samples on the device; the reader hands them over as they are.
    for (const WavFormat& f : LayoutsWithoutOpenAlFormat()) {
        Decoded d;
        const std::string data(static_cast<size_t>(f.channels * f.bits / 8 * 10), '\x11');
        Load(dir.Write("odd.wav", Wav(f, data)), d);
        ASSERT_NE(d.pcm, nullptr);
        EXPECT_EQ(d.length, 10);
        EXPECT_EQ(d.bytesPerSample, f.bits / 8);
        EXPECT_EQ(d.channels, f.channels);
    }
    // A data chunk that ends in a partial frame gives the whole frames only.
    WavFormat stereo;
    stereo.channels = 2;
    Decoded d;
    Load(dir.Write("partial.wav", Wav(stereo, std::string(4 * 3 + 3, '\x22'))), d);
    ASSERT_NE(d.pcm, nullptr);
    EXPECT_EQ(d.length, 3);
}

TEST_F(AudioDataTest, DamagedWavFilesGiveNull) {
    const WavFormat f;
    const std::string data = Pcm16(Sine(440, 22050, 0.01));
    const std::string good = Wav(f, data);
    // The good file with one field of its fmt chunk changed.
    auto with = [&](void (*change)(WavFormat&)) {
        WavFormat g = f;
        change(g);
        return Wav(g, data);
    };
    // "RIFF" size "WAVE" "fmt " with a length that the rest of the file cannot hold.
    const std::string fmtTooLong = "RIFF" + Le32(100) + "WAVE" + "fmt " + Le32(0xfffffff0u) + good.substr(20);
    const std::string fmtTooShort = "RIFF" + Le32(100) + "WAVE" + "fmt " + Le32(8) + good.substr(20);
    const std::string header = good.substr(0, 12 + 8 + 16);  // RIFF, WAVE and the fmt chunk
    ExpectRefused(
        {
            {"empty file", ""},
            {"not RIFF", "RIFX" + good.substr(4)},
            {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
            {"no fmt chunk first", good.substr(0, 12) + Chunk("LIST", "abcd") + good.substr(12)},
            {"compressed format", with([](WavFormat& g) { g.formatTag = 3; })},
            {"extensible format", with([](WavFormat& g) { g.formatTag = 0xfffe; })},
            {"zero channels", with([](WavFormat& g) { g.channels = 0; })},
            {"fewer than 8 bits", with([](WavFormat& g) { g.bits = 4; })},
            {"zero sample rate", with([](WavFormat& g) { g.rate = 0; })},
            {"absurd sample rate", with([](WavFormat& g) { g.rate = 0x7fffffff; })},
            {"fmt longer than the file", fmtTooLong},
            {"fmt shorter than its fields", fmtTooShort},
            {"no data chunk", header},
            {"no data chunk after another chunk", header + Chunk("LIST", "abcdef")},
            {"data longer than the file",
             header + "data" + Le32(static_cast<uint32_t>(data.size() + 1)) + data},
            {"data size near 4 GiB", header + "data" + Le32(0xffffffffu) + data},
            {"chunk longer than the file", header + "LIST" + Le32(0x7fffffff) + "abcd" + Chunk("data", data)},
        },
        "bad.wav");
}

TEST_F(AudioDataTest, WavCutAnywhereGivesNull) {
    WavFormat f;
    f.channels = 2;
    const std::string good = Wav(f, Pcm16(Sine(440, 22050, 0.002, 2)), Chunk("LIST", "INFOabc"));
    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        Decoded d;
        Load(dir.Write("cut.wav", good.substr(0, cut)), d);
        EXPECT_EQ(d.pcm, nullptr);
    }
    Decoded whole;
    Load(dir.Write("cut.wav", good), whole);
    EXPECT_NE(whole.pcm, nullptr);
}

TEST_F(AudioDataTest, OggVorbisDecodesToSixteenBitPcm) {
    struct OggCase {
        int channels, rate;
        double seconds;
    };
    for (const OggCase& c : {OggCase{1, 22050, 0.5}, OggCase{2, 44100, 1.2}}) {
        SCOPED_TRACE(c.channels);
        const std::vector<int16_t> tone = Sine(440, c.rate, c.seconds, c.channels);
        Decoded d;
        Load(dir.Write("t.ogg", OggVorbis(tone, c.channels, c.rate)), d);
        ASSERT_NE(d.pcm, nullptr);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.bytesPerSample, 2);
        EXPECT_EQ(d.hertz, c.rate);
        EXPECT_EQ(d.length, static_cast<int>(tone.size()) / c.channels);
        // Lossy, but still the same tone: compare the energy of the middle part.
        const auto* pcm = reinterpret_cast<const int16_t*>(d.pcm);
        double in = 0, out = 0;
        for (size_t i = tone.size() / 4; i < tone.size() * 3 / 4; ++i) {
            in += static_cast<double>(tone[i]) * tone[i];
            out += static_cast<double>(pcm[i]) * pcm[i];
        }
        EXPECT_NEAR(out / in, 1.0, 0.1);
    }
    Decoded upper;
    Load(dir.Write("T.OGG", OggVorbis(Sine(440, 8000, 0.1), 1, 8000)), upper);
    EXPECT_NE(upper.pcm, nullptr);
}

TEST_F(AudioDataTest, UnusableOggFilesGiveNull) {
    const std::string good = OggVorbis(Sine(440, 22050, 0.3), 1, 22050);
    const std::string threeChannels = OggVorbis(Sine(440, 22050, 0.1, 3), 3, 22050);
    ASSERT_FALSE(threeChannels.empty());
    std::string badSetup = good;
    // Inside the identification header: the version field must be 0.
    badSetup[28 + 7] = 5;
    ExpectRefused(
        {
            {"empty file", ""},
            {"not Ogg", std::string(4096, 'z')},
            {"a WAV file", SineWav(440, 8000, 0.1)},
            {"headers cut off", good.substr(0, 40)},
            {"damaged identification header", badSetup},
            {"three channels", threeChannels},
        },
        "bad.ogg");
}

TEST_F(AudioDataTest, OggFilesAboveTheSizeCapAreNotDecoded) {
    // A sparse file: a valid stream at the front, then zeros up to just past the cap.
    const std::string path = dir.Write("huge.ogg", OggVorbis(Sine(440, 8000, 0.1), 1, 8000));
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxOggFileBytes) + 1), 0);
    Decoded d;
    Load(path, d);
    EXPECT_EQ(d.pcm, nullptr);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxOggFileBytes)), 0);
    Decoded atCap;
    Load(path, atCap);
    EXPECT_NE(atCap.pcm, nullptr);
}

}  // namespace
