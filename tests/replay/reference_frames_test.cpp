// The renderer draws what it drew before: frames of scripted moments on the real renderer are compared
// pixel for pixel with pictures kept in tests/replay/frames, made by the renderer as it stood when they
// were saved (busy play at 640 x 480: sprites, blending, lights, text; the options box over the pause
// menu at 1280 x 720). A change of the device or its backend that moves one pixel shows here.
#include <cstdlib>
#include <string>
#include <vector>

#include "host/ImageData.h"
#include "replay/ReplayRun.h"

namespace {

struct Picture {
    int width = 0, height = 0, depth = 0;
    std::vector<unsigned char> pixels;
};

Picture Load(const std::string& path) {
    Picture p;
    const std::string bytes = ReadFileText(path);
    unsigned char* px = gxtkDecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                        &p.width, &p.height, &p.depth);
    if (!px) return p;
    p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height * p.depth);
    std::free(px);
    return p;
}

const char* const kOptionsScript =
    "1 resize 1280 720\n"
    "80 key down 39\n84 key up 39\n100 key down 13\n104 key up 13\n"    // station 1 from the menu
    "150 key down 37\n170 key up 37\n"                                  // a few steps in play
    "200 key down 27\n204 key up 27\n"                                  // pause
    "230 key down 40\n234 key up 40\n250 key down 13\n254 key up 13\n"  // the options box
    "300 end\n";

using ReferenceFrames = ReplayTest;

TEST_F(ReferenceFrames, MatchTheSavedPictures) {
    struct Case {
        std::string script;  // a path, or the script's text
        bool inline_;
        int update;
        const char* reference;
    } cases[] = {
        {std::string(VEXMOOR_SOURCE_DIR) + "/tools/gallery/stories/3-fight.script", false, 545,
         "fight-545.png"},
        {kOptionsScript, true, 290, "options-290.png"},
    };
    for (const Case& c : cases) {
        const std::string script = c.inline_ ? WriteFile("moment.script", c.script) : c.script;
        const std::string out = dir + "/" + c.reference;
        const RunOutcome r = Replay({"--png-at", std::to_string(c.update), out, script});
        ASSERT_EQ(r.code, 0) << r.err;
        const Picture seen = Load(out);
        const Picture saved = Load(std::string(VEXMOOR_SOURCE_DIR) + "/tests/replay/frames/" + c.reference);
        ASSERT_GT(saved.width, 0) << c.reference;
        ASSERT_EQ(seen.width, saved.width) << c.reference;
        ASSERT_EQ(seen.height, saved.height) << c.reference;
        ASSERT_EQ(seen.depth, saved.depth) << c.reference;
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < saved.pixels.size(); ++i)
            if (seen.pixels[i] != saved.pixels[i] && differing++ == 0) first = i / saved.depth;
        EXPECT_EQ(differing, 0u) << c.reference << ": first at x " << first % saved.width << ", y "
                                 << first / saved.width;
    }
}

}  // namespace
