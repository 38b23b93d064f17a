// Data buffers: clipped copies, the "utf8" and "ascii" encodings with their fallback, loading and the fatal
// errors.
#include "net/DataBuffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "NetTestSupport.h"
#include "host/headless/HeadlessGame.h"
#include "net/Thread.h"

namespace {

// A buffer of the given bytes.
class Bytes {
  public:
    // A negative size means as long as the given bytes. A larger size leaves the rest of the
    // buffer unset by this class; a smaller one is not allowed, because the copy does not check
    // it.
    explicit Bytes(const std::string& bytes, int size = -1) {
        buffer.m_new(size < 0 ? static_cast<int>(bytes.size()) : size);
        std::copy(bytes.begin(), bytes.end(), buffer.data);
    }
    // Does no clipping, so the range must lie inside the buffer. The explicit count keeps zero
    // bytes in the result.
    std::string Read(int from, int count) const {
        return std::string(reinterpret_cast<const char*>(buffer.data) + from, static_cast<size_t>(count));
    }
    c_DataBuffer buffer;
};

TEST(DataBuffer, PokeStringEncodesAndClipsButAnswersTheFullLength) {
    struct Case {
        const char* name;
        String text;
        const char* encoding;
        int size, address, result;
        std::string after;  // the whole buffer afterwards, which starts as dots
    };
    // In the mid-character case the text encodes to 5 bytes, 61 62 E2 82 AC. From address 1 of a
    // 4-byte buffer 3 of them fit, so the euro sign is cut after its first byte and the answer is
    // still 5. In the low 8 bits case U+0141 becomes 41.
    const Case cases[] = {
        {"utf8 two bytes", String(u"\u00e9"), "utf8", 4, 0, 2, "\xC3\xA9.."},
        {"utf8 three bytes", String(u"a\u20ac"), "utf8", 4, 0, 4, "a\xE2\x82\xAC"},
        {"utf8 clipped mid character", String(u"ab\u20ac"), "utf8", 4, 1, 5, ".ab\xE2"},
        {"ascii clipped", String("0123456789"), "ascii", 12, 7, 10, ".......01234"},
        {"ascii low 8 bits", String(u"\u00e9\u0141"), "ascii", 2, 0, 2, "\xE9\x41"},
        {"address past the end", String("abc"), "ascii", 4, 9, 3, "...."},
        {"negative address", String("abc"), "ascii", 4, -2, 3, "...."},
    };
    for (const Case& c : cases) {
        Bytes b(std::string(static_cast<size_t>(c.size), '.'));
        EXPECT_EQ(b.buffer.p_PokeString(c.address, c.text, c.encoding), c.result) << c.name;
        EXPECT_EQ(b.Read(0, c.size), c.after) << c.name;
    }
    // The case as the game would meet it: ten characters at 95 of a 100-byte buffer.
    Bytes big(std::string(100, '.'));
    // 95 + 10 passes the end at 100, so five characters are stored. The answer of 10 does not
    // reveal this; a caller has to compare address plus result with the length.
    EXPECT_EQ(big.buffer.p_PokeString(95, "0123456789", "ascii"), 10);
    EXPECT_EQ(big.Read(90, 10), ".....01234");
}

TEST(DataBuffer, PeekStringDecodesOrFallsBackToOneCharacterPerByte) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* encoding;
        int address, count;
        String text;
    };
    // The fallback covers the whole range, not just the bad byte. In the cut-off case the 3 bytes
    // 61 E2 82 lack the last byte of the character, so they come back as three characters. A
    // four-byte sequence falls back as well, although it is valid UTF-8.
    const Case cases[] = {
        {"utf8 two bytes", "\xC3\xA9", "utf8", 0, 2, String(u"\u00e9")},
        {"utf8 three bytes", "x\xE2\x82\xAC", "utf8", 0, 4, String(u"x\u20ac")},
        {"utf8 malformed pair", "\xC3\x28", "utf8", 0, 2, String(u"\u00c3(")},
        {"utf8 cut off by the range", "a\xE2\x82\xAC", "utf8", 0, 3, String(u"a\u00e2\u0082")},
        {"utf8 four-byte lead", "\xF0\x9F\x98\x80", "utf8", 0, 4, String(u"\u00f0\u009f\u0098\u0080")},
        {"ascii high bytes", "\xFF\x80", "ascii", 0, 2, String(u"\u00ff\u0080")},
        {"count clipped", "hello", "ascii", 3, 10, String("lo")},
        {"nothing left", "hello", "utf8", 5, 3, String()},
        {"negative count", "hello", "utf8", 0, -1, String()},
    };
    for (const Case& c : cases) {
        Bytes b(c.bytes);
        EXPECT_EQ(b.buffer.p_PeekString(c.address, c.count, c.encoding), c.text) << c.name;
    }
    Bytes b("hello");
    // Without a count the string runs to the end of the buffer; a negative address gives an empty
    // one.
    EXPECT_EQ(b.buffer.p_PeekString2(1, "ascii"), String("ello"));
    EXPECT_EQ(b.buffer.p_PeekString2(-3, "ascii"), String());
}

TEST(DataBuffer, ByteCopiesAreClippedAtBothEnds) {
    Bytes b(std::string("\x01\x02\x03\xFF", 4), 100);
    // Just bytes 98 and 99 remain. Their values are not checked, since Bytes filled only the first
    // four.
    Array<int> peeked = b.buffer.p_PeekBytes2(98, 10);
    EXPECT_EQ(peeked.size(), 2u);
    // Bytes are read as signed, so FF comes back as -1.
    EXPECT_EQ(b.buffer.p_PeekBytes2(0, 4), (Array<int>{1, 2, 3, -1}));
    EXPECT_TRUE(b.buffer.p_PeekBytes2(-1, 4).empty());
    EXPECT_TRUE(b.buffer.p_PeekBytes2(101, 4).empty());

    // Into an array: limited by the array's room after its offset.
    Array<int> into(3, 9);
    // Offset 1 leaves room for two of the ten values asked for, so bytes 2 and 3 are stored and
    // the 9 in front stays.
    b.buffer.p_PeekBytes(2, into, 1, 10);
    EXPECT_EQ(into, (Array<int>{9, 3, -1}));

    // From an array: low 8 bits, limited by the values after the offset and by the buffer.
    b.buffer.p_PokeBytes(97, Array<int>{0x141, 0x142, 0x143, 0x144, 0x145}, 1, 10);
    // Skipping one value leaves four, but only three bytes are free from 97 on. 0x142, 0x143 and
    // 0x144 are stored as 42, 43 and 44, and 0x145 is dropped.
    EXPECT_EQ(b.Read(97, 3), "BCD");
    // An offset beyond the array and a negative address both write nothing, so byte 0 keeps its 1.
    b.buffer.p_PokeBytes(0, Array<int>{7}, 4, 1);
    b.buffer.p_PokeBytes(-1, Array<int>{7}, 0, 1);
    EXPECT_EQ(b.buffer.p_PeekBytes2(0, 1), Array<int>{1});
}

TEST(DataBuffer, CopyBytesHandlesOverlapAndClipsToTheDestination) {
    Bytes b("abcdef");
    // Source and destination overlap by three bytes. A plain front-to-back loop would read bytes
    // it had just written and give \"aaaaaf\".
    b.buffer.p_CopyBytes(0, &b.buffer, 1, 4);
    EXPECT_EQ(b.Read(0, 6), "aabcdf");
    Bytes c("abcdef");
    // The overlap in the other direction, where copying from back to front would do the damage.
    c.buffer.p_CopyBytes(1, &c.buffer, 0, 4);
    EXPECT_EQ(c.Read(0, 6), "bcdeef");

    Bytes from("123456"), to("......");
    // Four bytes are left in the source from 2 on, but the destination has room for three from 3
    // on, so \"345\" is copied.
    from.buffer.p_CopyBytes(2, &to.buffer, 3, 100);
    EXPECT_EQ(to.Read(0, 6), "...345");
    from.buffer.p_CopyBytes(0, &to.buffer, 7, 2);
    from.buffer.p_CopyBytes(0, &to.buffer, -1, 2);
    EXPECT_EQ(to.Read(0, 6), "...345");
}

TEST(DataBuffer, NewTakesABlockOnceAndDiscardEmptiesIt) {
    BBDataBuffer b;
    EXPECT_FALSE(b._New(-1));
    // A length of 0 still yields a non-null block, so the buffer counts as taken and the next _New
    // is refused until Discard.
    EXPECT_TRUE(b._New(0));
    EXPECT_NE(b.data, nullptr);
    EXPECT_FALSE(b._New(8));
    b.Discard();
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.length, 0);
    void* block = std::malloc(5);
    // The given block is adopted as it is, without a copy, so the test does not free it itself.
    EXPECT_TRUE(b._New(5, block));
    EXPECT_EQ(static_cast<void*>(b.data), block);
    EXPECT_EQ(b.length, 5);
}

class DataBufferFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time from sharing
        // or deleting each other's file.
        path = std::string(VEXMOOR_BINARY_DIR) + "/net_databuffer_" + std::to_string(getpid()) + ".bin";
        // The count of 6 keeps the leading zero byte, and binary mode writes the bytes unchanged.
        std::ofstream(path, std::ios::binary) << std::string("\x00\xFFtext", 6);
    }
    void TearDown() override { std::remove(path.c_str()); }

    HeadlessGame game;
    std::string path;
};

TEST_F(DataBufferFileTest, LoadReadsTheWholeFileOrAnswersNull) {
    c_DataBuffer* b = c_DataBuffer::m_Load(path);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->length, 6);
    EXPECT_EQ(b->p_PeekBytes2(0, 2), (Array<int>{0, -1}));
    EXPECT_EQ(b->p_PeekString(2, 4, "ascii"), String("text"));
    // A buffer that already holds data refuses to load again.
    EXPECT_FALSE(b->_Load(path));
    delete b;
    EXPECT_EQ(c_DataBuffer::m_Load(path + ".missing"), nullptr);
}

struct Loader : c_Thread {
    c_DataBuffer buffer;
    String path;
    // Passes itself as the thread whose result is to be set, so the outcome can be read from
    // Result once the run has ended.
    void Run__UNSAFE__() override { buffer._LoadAsync(path, this); }
};

TEST_F(DataBufferFileTest, LoadAsyncSetsTheThreadResultOnlyOnSuccess) {
    for (bool exists : {true, false}) {
        Loader loader;
        loader.path = exists ? path : path + ".missing";
        loader.Start();
        // The loader is local to the loop, so its thread must have finished before the iteration
        // ends and destroys the buffer it loads into.
        ASSERT_TRUE(nettest::PumpUntil([&] { return loader.running.load() == 2; }));
        EXPECT_EQ(loader.Result(), exists ? static_cast<void*>(&loader.buffer) : nullptr);
        EXPECT_EQ(loader.buffer.length, exists ? 6 : 0);
    }
}

TEST(DataBufferDeathTest, FatalErrors) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Bytes b("abc");
            b.buffer.p_PeekString(0, 3, "latin1");
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Invalid string encoding:latin1");
    // Encoding names are case-sensitive, and the name is checked even when the text is empty and
    // the buffer has no block.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            c_DataBuffer b;
            b.p_PokeString(0, "", "UTF8");
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Invalid string encoding:UTF8");
    // Where _New answers false for a second allocation, m_new ends the program; the case below
    // shows the same for a negative length.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            c_DataBuffer b;
            b.m_new(4);
            b.m_new(4);
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Allocate DataBuffer failed");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            c_DataBuffer b;
            b.m_new(-1);
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Allocate DataBuffer failed");
}

}  // namespace
