// The render device's fill savings change no pixel: scripted moments of a game (menu, play, pause, the
// options box over the pause menu, the banner after quitting) are drawn on the real renderer with the
// savings and without them (VEXMOOR_FILL_SAVINGS=0), at two window sizes, and compared pixel for pixel.
#include <cstdlib>
#include <string>
#include <vector>

#include "host/ImageData.h"
#include "replay/ReplayRun.h"

namespace {

const char* const kMomentsScript =
    "80 key down 39\n84 key up 39\n100 key down 13\n104 key up 13\n"    // station 1 from the menu
    "150 key down 37\n170 key up 37\n"                                  // a few steps in play
    "200 key down 27\n204 key up 27\n"                                  // pause
    "230 key down 40\n234 key up 40\n250 key down 13\n254 key up 13\n"  // the options box
    "300 key down 38\n304 key up 38\n320 key down 13\n324 key up 13\n"  // close it
    "360 key down 38\n364 key up 38\n380 key down 13\n384 key up 13\n"  // back to play
    "400 key down 27\n404 key up 27\n430 key down 38\n434 key up 38\n"  // pause, select quit
    "450 key down 13\n454 key up 13\n"                                  // quit: the banner
    "500 end\n";
const int kMoments[] = {90, 190, 230, 290, 500};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Picture Load(const std::string& path) {
    Picture p;
    const std::string bytes = ReadFileText(path);
    int depth = 0;
    unsigned char* px = gxtkDecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                        &p.width, &p.height, &depth);
    if (!px) return p;
    p.rgb.assign(px, px + static_cast<size_t>(p.width) * p.height * depth);
    std::free(px);
    return p;
}

class FillSavings : public ReplayTest {
  protected:
    // Runs the moments script with the savings on or off; the pictures land in dir/<tag>-<moment>.png.
    void Run(const std::string& script, const std::string& tag, bool savings) {
        setenv("VEXMOOR_FILL_SAVINGS", savings ? "1" : "0", 1);
        std::vector<std::string> args;
        for (int m : kMoments)
            args.insert(args.end(),
                        {"--png-at", std::to_string(m), dir + "/" + tag + "-" + std::to_string(m) + ".png"});
        args.push_back(script);
        const RunOutcome r = Replay(args);
        unsetenv("VEXMOOR_FILL_SAVINGS");
        ASSERT_EQ(r.code, 0) << r.err;
    }
};

TEST_F(FillSavings, FramesAreIdenticalWithAndWithout) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{640, 480}, Size{1280, 720}}) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        const std::string script = WriteFile(
            name + ".script", size.width == 640 ? std::string(kMomentsScript)
                                                : "1 resize " + std::to_string(size.width) + " " +
                                                      std::to_string(size.height) + "\n" + kMomentsScript);
        Run(script, name + "-saved", true);
        Run(script, name + "-plain", false);
        std::vector<std::vector<unsigned char>> seen;
        for (int m : kMoments) {
            const std::string moment = name + " at update " + std::to_string(m);
            const Picture saved = Load(dir + "/" + name + "-saved-" + std::to_string(m) + ".png");
            const Picture plain = Load(dir + "/" + name + "-plain-" + std::to_string(m) + ".png");
            ASSERT_EQ(saved.width, size.width) << moment;
            ASSERT_EQ(saved.height, size.height) << moment;
            ASSERT_EQ(plain.rgb.size(), saved.rgb.size()) << moment;
            size_t differing = 0, first = 0;
            for (size_t i = 0; i < saved.rgb.size(); i += 3) {
                if (saved.rgb[i] != plain.rgb[i] || saved.rgb[i + 1] != plain.rgb[i + 1] ||
                    saved.rgb[i + 2] != plain.rgb[i + 2]) {
                    if (differing++ == 0) first = i / 3;
                }
            }
            EXPECT_EQ(differing, 0u) << moment << ": first at x " << first % size.width << ", y "
                                     << first / size.width;
            // The moments really are different pictures, so the comparison covers what they show.
            for (const auto& earlier : seen) EXPECT_NE(earlier, saved.rgb) << moment;
            seen.push_back(saved.rgb);
        }
    }
}

}  // namespace
