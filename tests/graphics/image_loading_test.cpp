// Image files through the GLFW host's decoder: every channel count, and missing, damaged, hostile and
// oversized files, which must all come back as nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/ImageAhead.h"
#include "host/ImageData.h"
#include "host/glfw/BBGlfwGame.h"
#include "png_files.h"

namespace {

struct ImageFiles : ::testing::Test {
    BBGlfwGame host;
    TempDir dir;

    // Decoded bytes, or nothing; width, height and depth land in the fields.
    bool Load(const std::string& path, Bytes* out = nullptr) {
        unsigned char* p = host.LoadImageData(String(path), &w, &h, &depth);
        if (!p) return false;
        if (out) out->assign(p, p + static_cast<size_t>(w) * h * depth);
        std::free(p);
        return true;
    }
    int w = 0, h = 0, depth = 0;
};

TEST_F(ImageFiles, EachChannelCountDecodesAsItIs) {
    for (int comp = 1; comp <= 4; ++comp) {
        Bytes pixels;
        for (int i = 0; i < 3 * 2 * comp; ++i) pixels.push_back(static_cast<uint8_t>(i * 37 + comp));
        const std::string path =
            dir.Write("c" + std::to_string(comp) + ".png", EncodePng(3, 2, comp, pixels));
        Bytes decoded;
        ASSERT_TRUE(Load(path, &decoded)) << comp;
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(depth, comp);
        EXPECT_EQ(decoded, pixels) << "no premultiplication here: that is the surface's work";
    }
}

TEST_F(ImageFiles, SixteenBitChannelsComeBackAsEightBits) {
    // One RGBA pixel of 16-bit channels, filter byte 0 in front of the row.
    const Bytes row = {0, 0x12, 0x34, 0xab, 0xcd, 0xff, 0xff, 0x80, 0x00};
    Bytes decoded;
    ASSERT_TRUE(Load(dir.Write("deep.png", HandMadePng(1, 1, 16, 6, ZlibStored(row))), &decoded));
    EXPECT_EQ(decoded, (Bytes{0x12, 0xab, 0xff, 0x80}));
}

TEST_F(ImageFiles, EmptyDataChunksAreSkipped) {
    // Signature and header chunk (33 bytes), then an empty image-data chunk before the real ones.
    const Bytes good = EncodePng(2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Bytes withEmpty(good.begin(), good.begin() + 33);
    const Bytes empty = PngChunk("IDAT", {});
    withEmpty.insert(withEmpty.end(), empty.begin(), empty.end());
    withEmpty.insert(withEmpty.end(), good.begin() + 33, good.end());
    Bytes decoded;
    ASSERT_TRUE(Load(dir.Write("empty-idat.png", withEmpty), &decoded));
    EXPECT_EQ(decoded, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(ImageFiles, LargestAllowedSideDecodes) {
    const std::string path =
        dir.Write("wide.png", EncodePng(kMaxImageDimension, 1, 1, Bytes(kMaxImageDimension, 7)));
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(w, kMaxImageDimension);
}

TEST_F(ImageFiles, BadFilesGiveNothing) {
    const Bytes good = EncodePng(4, 4, 4, Bytes(4 * 4 * 4, 200));
    Bytes corruptDeflate = HandMadePng(2, 2, 8, 6, {0x78, 0x01, 0xff, 0xff, 0xff, 0xff});
    Bytes pixelsMissing = HandMadePng(64, 64, 8, 6, ZlibStored(Bytes(10, 0)));
    const int side = kMaxImageDimension + 1;
    Bytes tooWide = HandMadePng(side, 1, 8, 0, ZlibStored(Bytes(side + 1, 0)));
    // A 4096 x 4096 picture claimed by a file of a few dozen bytes: refused before any room is reserved.
    Bytes tiny4096 = HandMadePng(4096, 4096, 8, 6, ZlibStored(Bytes(16, 0)));
    Bytes huge = HandMadePng(100000, 100000, 8, 6, ZlibStored(Bytes(16, 0)));
    Bytes badColourType = HandMadePng(1, 1, 8, 5, ZlibStored(Bytes(5, 0)));
    Bytes hugeChunk = good;
    // An IDAT length of 1 GiB with nothing behind it: the decoder must not reserve that much.
    hugeChunk.insert(hugeChunk.begin() + 33, {0x40, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T'});
    // The header, then an empty image-data chunk whose checksum the end of the file cuts off.
    Bytes emptyDataCut(good.begin(), good.begin() + 33);
    emptyDataCut.insert(emptyDataCut.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35});
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not a picture", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"cut after the header", Bytes(good.begin(), good.begin() + 40)},
        {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"damaged deflate data", corruptDeflate},
        {"too few pixels", pixelsMissing},
        {"wider than allowed", tooWide},
        {"large picture in a tiny file", tiny4096},
        {"absurd size", huge},
        {"unknown colour type", badColourType},
        {"chunk length of 1 GiB", hugeChunk},
        {"empty image data cut in its checksum", emptyDataCut},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(dir.Write("bad.png", c.bytes))) << c.name;
    }
    EXPECT_FALSE(Load(dir.Path() + "/missing.png"));
    EXPECT_FALSE(Load(dir.Path())) << "a directory";
}

TEST_F(ImageFiles, FilesAboveTheSizeCapAreNotDecoded) {
    // A valid picture followed by padding up to one byte more than the cap (a sparse file).
    const std::string path = dir.Write("big.png", EncodePng(2, 2, 3, Bytes(12, 9)));
    ASSERT_TRUE(Load(path));
    ASSERT_EQ(truncate(path.c_str(), kMaxImageFileBytes + 1), 0);
    EXPECT_FALSE(Load(path));
    ASSERT_EQ(truncate(path.c_str(), kMaxImageFileBytes), 0);
    EXPECT_TRUE(Load(path)) << "trailing bytes after the end chunk are allowed up to the cap";
}

// The header alone gives a picture's size and channel count, with the checks made before decoding; what
// only decoding can find (damaged picture data) passes.
TEST_F(ImageFiles, TheHeaderGivesTheSizeWithoutDecoding) {
    const int side = kMaxImageDimension + 1;
    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
        int w, h, depth;
    } cases[] = {
        {"RGBA", EncodePng(3, 2, 4, Bytes(3 * 2 * 4, 9)), true, 3, 2, 4},
        {"grey", EncodePng(5, 1, 1, Bytes(5, 9)), true, 5, 1, 1},
        {"damaged deflate data", HandMadePng(2, 2, 8, 6, {0x78, 0x01, 0xff, 0xff, 0xff, 0xff}), true, 2, 2,
         4},
        {"not a picture", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, 0, 0, 0},
        {"empty", {}, false, 0, 0, 0},
        {"wider than allowed", HandMadePng(side, 1, 8, 0, ZlibStored(Bytes(side + 1, 0))), false, 0, 0, 0},
        {"large picture in a tiny file", HandMadePng(4096, 4096, 8, 6, ZlibStored(Bytes(16, 0))), false, 0, 0,
         0},
        {"unknown colour type", HandMadePng(1, 1, 8, 5, ZlibStored(Bytes(5, 0))), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        w = h = depth = 0;
        const std::string path = dir.Write("info.png", c.bytes);
        EXPECT_EQ(gxtkImageFileInfo(host, String(path), &w, &h, &depth), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ((std::vector<int>{w, h, depth}), (std::vector<int>{c.w, c.h, c.depth})) << c.name;
        }
    }
    EXPECT_FALSE(gxtkImageFileInfo(host, String(dir.Path() + "/missing.png"), &w, &h, &depth));
    EXPECT_FALSE(gxtkImageFileInfo(host, String(dir.Path()), &w, &h, &depth)) << "a directory";
    const std::string big = dir.Write("big.png", EncodePng(2, 2, 3, Bytes(12, 9)));
    ASSERT_EQ(truncate(big.c_str(), kMaxImageFileBytes + 1), 0);
    EXPECT_FALSE(gxtkImageFileInfo(host, String(big), &w, &h, &depth)) << "above the size cap";
}

// Sizes read ahead for a directory answer for its pictures without reading them again (the file is gone
// here to show it); files that were no pictures then are read as before. In a child of its own: the
// sizes are kept for the whole process.
TEST_F(ImageFiles, RememberedSizesAnswerForTheirFiles) {
    const std::string a = dir.Write("a.png", EncodePng(3, 2, 4, Bytes(3 * 2 * 4, 9)));
    ASSERT_EQ(mkdir((dir.Path() + "/sub").c_str(), 0700), 0);
    const std::string b = dir.Write("sub/b.png", EncodePng(5, 1, 1, Bytes(5, 9)));
    const std::string later = dir.Write("later.png", Bytes{'n', 'o', 't', ' ', 'y', 'e', 't'});
    EXPECT_EXIT(
        {
            int count = gxtkRememberImageInfo(dir.Path());
            std::remove(a.c_str());
            dir.Write("later.png", EncodePng(1, 1, 3, Bytes(3, 9)));
            bool ok = count == 2;
            ok = ok && gxtkImageFileInfo(host, String(a), &w, &h, &depth) && w == 3 && h == 2 && depth == 4;
            ok = ok && gxtkImageFileInfo(host, String(b), &w, &h, &depth) && w == 5 && h == 1 && depth == 1;
            ok = ok && gxtkImageFileInfo(host, String(later), &w, &h, &depth) && w == 1 && depth == 3;
            ok = ok && !gxtkImageFileInfo(host, String(dir.Path() + "/missing.png"), &w, &h, &depth);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The fuzzer's seed corpus is only useful if its files are what their names say.
TEST_F(ImageFiles, SeedCorpusHoldsGoodAndBrokenFiles) {
    int good = 0, broken = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VEXMOOR_SOURCE_DIR) + "/tests/fuzz/corpus/image")) {
        const std::string name = entry.path().filename().string();
        const bool valid = name.rfind("broken", 0) != 0 && entry.path().extension() == ".png";
        EXPECT_EQ(Load(entry.path().string()), valid) << name;
        ++(valid ? good : broken);
    }
    EXPECT_GE(good, 5);
    EXPECT_GE(broken, 5);
}

}  // namespace

// Pictures decoded ahead on the host's thread come out exactly as decoding on the spot gives them, taken in
// any order, with damaged and unopenable files left as they would be.
struct ImagesAhead : ImageFiles {
    std::string Picture(const std::string& name, int w, int h, int comp, int seed) {
        Bytes pixels;
        for (int i = 0; i < w * h * comp; ++i) pixels.push_back(static_cast<uint8_t>(i * seed + comp));
        return dir.Write(name, EncodePng(w, h, comp, pixels));
    }
    // What the host's LoadImageData hands over for path: whether anything, and the bytes.
    std::pair<bool, Bytes> Loaded(const std::string& path) {
        Bytes bytes;
        const bool ok = Load(path, &bytes);
        return {ok, bytes};
    }
};

TEST_F(ImagesAhead, GiveWhatDecodingOnTheSpotGivesInAnyOrder) {
    const std::vector<std::string> paths = {
        Picture("a.png", 40, 30, 4, 7), Picture("b.png", 3, 5, 1, 11),
        dir.Write("bad.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 'n', 'o'}),
        Picture("c.png", 64, 64, 3, 13), Picture("d.png", 9, 9, 2, 17)};
    std::vector<std::pair<bool, Bytes>> expected;
    for (const std::string& p : paths) expected.push_back(Loaded(p));
    ASSERT_FALSE(expected[2].first);

    for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4}, std::vector<int>{4, 3, 2, 1, 0},
                                          std::vector<int>{3, 0, 4, 2, 1}}) {
        std::vector<String> list;
        for (const std::string& p : paths) list.push_back(String(p));
        list.push_back(String(dir.Path() + "/missing" + std::to_string(order[0]) + ".png"));
        host.DecodeImagesAhead(list);
        ASSERT_NE(host.ImagesAhead(), nullptr);
        for (int i : order)
            EXPECT_EQ(Loaded(paths[static_cast<size_t>(i)]), expected[static_cast<size_t>(i)]) << i;
        // Taken once: a second load decodes the file again, as does a path that was never listed.
        EXPECT_EQ(Loaded(paths[0]), expected[0]);
        EXPECT_FALSE(Load(dir.Path() + "/missing" + std::to_string(order[0]) + ".png"));
    }
}

TEST_F(ImagesAhead, APictureTheThreadHasNotReachedIsDecodedFromTheFileOpenedForTheList) {
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) paths.push_back(Picture(std::to_string(i) + ".png", 24, 16, 4, 3 + i));
    std::vector<std::pair<bool, Bytes>> expected;
    for (const std::string& p : paths) expected.push_back(Loaded(p));
    std::vector<String> list;
    for (const std::string& p : paths) list.push_back(String(p));
    host.DecodeImagesAhead(list);
    // Gone from the disk: only the files opened for the list can give the pictures now.
    for (const std::string& p : paths) std::filesystem::remove(p);
    // The thread stays two pictures ahead of the taker at most, so it has not reached the last one: the
    // taker decodes it without opening its file again, and the earlier ones are still there.
    EXPECT_EQ(Loaded(paths[3]), expected[3]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Loaded(paths[static_cast<size_t>(i)]), expected[static_cast<size_t>(i)]) << i;
    host.ImagesAhead()->Stop();
}

TEST_F(ImagesAhead, ADroppedPictureLeavesTheListAndTheOthersStay) {
    const std::string a = Picture("a.png", 30, 20, 4, 9), b = Picture("b.png", 8, 8, 3, 5);
    const auto expectedA = Loaded(a), expectedB = Loaded(b);
    host.DecodeImagesAhead({String(a), String(b)});
    host.ImagesAhead()->Drop(String(a));
    EXPECT_FALSE(host.ImagesAhead()->Listed(String(a)));
    EXPECT_TRUE(host.ImagesAhead()->Listed(String(b)));
    EXPECT_EQ(Loaded(b), expectedB);
    EXPECT_EQ(Loaded(a), expectedA) << "decoded on the spot";
    host.ImagesAhead()->Drop(String(b));  // taken already: nothing happens
    host.ImagesAhead()->Stop();
}

TEST_F(ImagesAhead, TheSameListInTheSameContextIsNotDecodedAgain) {
    const std::string a = Picture("a.png", 30, 20, 4, 9);
    const auto expected = Loaded(a);
    const int context = BBGame::graphicsSeq;
    host.DecodeImagesAhead({String(a)});
    EXPECT_EQ(Loaded(a), expected);
    host.DecodeImagesAhead({String(a)});
    EXPECT_FALSE(host.ImagesAhead()->Listed(String(a))) << "its textures still hold it";
    BBGame::graphicsSeq = context + 1;  // a new context has no textures
    host.DecodeImagesAhead({String(a)});
    EXPECT_TRUE(host.ImagesAhead()->Listed(String(a)));
    EXPECT_EQ(Loaded(a), expected);
    BBGame::graphicsSeq = context;
}

TEST_F(ImagesAhead, AListReplacedOrStoppedWithPicturesUntakenFreesThem) {
    const std::string a = Picture("a.png", 50, 50, 4, 3), b = Picture("b.png", 20, 10, 4, 5);
    const auto expected = Loaded(b);
    host.DecodeImagesAhead({String(a), String(b)});
    host.DecodeImagesAhead({String(b)});  // the first list, perhaps decoded, is dropped
    EXPECT_EQ(Loaded(b), expected);
    host.DecodeImagesAhead({String(a), String(b)});
    host.ImagesAhead()->Stop();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, d = 0;
    EXPECT_FALSE(host.ImagesAhead()->Take(String(a), &pixels, &w, &h, &d));
    EXPECT_EQ(Loaded(b), expected);
}

namespace {

// The desktop host, told to start no threads of its own, as a host in a browser.
class ThreadFreeHost : public BBGlfwGame {
  public:
    bool UsesThreads() const override { return false; }
};

TEST_F(ImagesAhead, WithoutThreadsEachPictureIsDecodedAsItIsTakenAndIsTheSame) {
    const std::vector<std::string> paths = {
        Picture("a.png", 40, 30, 4, 7), Picture("b.png", 3, 5, 1, 11),
        dir.Write("bad.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 'n', 'o'}),
        Picture("c.png", 64, 64, 3, 13)};
    std::vector<std::pair<bool, Bytes>> expected;
    std::vector<String> list;
    for (const std::string& p : paths) {
        expected.push_back(Loaded(p));
        list.push_back(String(p));
    }
    host.DecodeImagesAhead(list);
    EXPECT_EQ(host.ImagesAhead()->Threads(), 1) << "the desktop host decodes on a thread";
    host.ImagesAhead()->Stop();

    ThreadFreeHost threadFree;
    threadFree.DecodeImagesAhead(list);
    EXPECT_EQ(threadFree.ImagesAhead()->Threads(), 0);
    // Gone from the disk: the pictures come from the files opened for the list, decoded as they are taken.
    for (const std::string& p : paths) std::filesystem::remove(p);
    for (size_t i = paths.size(); i-- > 0;) {
        EXPECT_TRUE(threadFree.ImagesAhead()->Listed(list[i]));
        int tw = 0, th = 0, td = 0;
        unsigned char* pixels = threadFree.LoadImageData(list[i], &tw, &th, &td);
        std::pair<bool, Bytes> got{pixels != nullptr, {}};
        if (pixels) got.second.assign(pixels, pixels + static_cast<size_t>(tw) * th * td);
        std::free(pixels);
        EXPECT_EQ(got, expected[i]) << i;
    }
}

}  // namespace
