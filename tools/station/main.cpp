// vexmoor-station: builds station N exactly as the game does, without a window, and prints its summary.
#include <cstdio>
#include <cstring>
#include <string>

#include "StationMap.h"
#include "game/MyApp.h"
#include "game/world/StationSummary.h"
#include "host/headless/HeadlessGame.h"

namespace {

// Checks the arguments, sets up the headless host and the game, has the game build the requested
// station, and prints the summary text on standard output. With --png it then draws the same game
// object's grid and writes the picture. Exit code 2 means bad arguments, 1 that the summary or the
// picture could not be written.
const char* const kUsage = "usage: vexmoor-station N [--png FILE]   (N: station number 1..999)\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// A station number: decimal digits only, 1..999.
bool ParseStation(const char* text, int& station) {
    const size_t n = std::strlen(text);
    // Nine digits cannot overflow an int, so the range test after the loop sees the true value.
    // "007" is accepted as 7.
    if (n == 0 || n > 9) return false;
    int value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 999) return false;
    // Written only once the number is known to be good; on failure the caller's variable is
    // unchanged.
    station = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int station = 0;
    bool haveStation = false;
    std::string pngPath;
    bool wantPng = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--png") == 0) {
            if (wantPng || i + 1 >= argc || argv[i + 1][0] == '\0') return Usage();
            wantPng = true;
            pngPath = argv[++i];
            continue;
        }
        // Anything that is not a known option must be the station number, so an unknown option
        // fails in ParseStation and a second number is refused.
        if (haveStation || !ParseStation(arg, station)) return Usage();
        haveStation = true;
    }
    if (!haveStation) return Usage();

    // The game's own start-up, minus the window: host, globals, game object.
    HeadlessGame host;
    bbInit();
    c_MyApp* app = new c_MyApp();
    app->p_BuildStationNow(station);
    const std::string summary = StationSummary(*app);
    std::fwrite(summary.data(), 1, summary.size(), stdout);
    // Catches output that could not be delivered, such as to a full disk, and stops before the
    // picture is drawn.
    if (std::fflush(stdout) != 0) return 1;

    if (wantPng) {
        std::string error;
        if (!WriteStationPng(DrawStationMap(app->world.grid), pngPath, error)) {
            std::fprintf(stderr, "vexmoor-station: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
