// The state digest of a replayed game: the mode machine, score, player, objects, world and draw list.
#include "runs/Digest.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/App.h"
#include "core/Trig.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "game/world/StationSummary.h"
#include "graphics/Graphics.h"

namespace {

constexpr int kObjectRecords = 1100;  // records in the table

// A Float in the shortest text that reads back to the same value.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string Num(int v) {
    return std::to_string(v);
}

template <typename... T>
std::string Line(const char* word, const T&... values) {
    std::string line = word;
    ((line += " " + Num(values)), ...);
    return line + "\n";
}

// The words written with the font in the draw list, in drawing order. Glyphs are entries of the font's
// slot with frame = character - 32 (a space draws nothing). The pen moves along the text's direction (the
// rotation turned back), so a word ends where the next glyph is not a little further along the same line:
// more than one and a half glyph widths on, off the line, or after another entry.
std::string DrawnWords(const c_MyApp& app, size_t used) {
    constexpr float kDegToRad = D2R;
    const int font = app.draw.currentFont;
    if (font < 0 || 3 * font + 2 >= static_cast<int>(app.assets.imageSizes.size())) return "";
    const float glyphWidth = static_cast<float>(app.assets.imageSizes[static_cast<size_t>(3 * font)]);
    std::string words;
    bool inWord = false;
    float lastX = 0, lastY = 0;
    const ConstDrawListView list(app.draw.drawList);
    for (size_t at = 0; at + kDrawEntrySize <= used; at += kDrawEntrySize) {
        const ConstDrawListEntry e = list.AtElement(static_cast<int>(at));
        if (e[kEntryKind] != static_cast<float>(font)) {
            inWord = false;
            continue;
        }
        const int frame = static_cast<int>(e[kEntryFrame]);
        const char ch = frame >= 1 && frame <= 94 ? static_cast<char>(frame + 32) : '?';
        const float theta = -e[kEntryRotation] * kDegToRad;
        const float dx = e[kEntryX] - lastX, dy = e[kEntryY] - lastY;
        const float along = dx * bbCosF(theta) + dy * bbSinF(theta);
        const float across = dy * bbCosF(theta) - dx * bbSinF(theta);
        const float step = 1.5f * glyphWidth * std::fabs(e[kEntrySizeX]);
        if (inWord && (along <= 0 || along > step || std::fabs(across) > 1)) inWord = false;
        if (!inWord && !words.empty()) words += ' ';
        words += ch;
        inWord = true;
        lastX = e[kEntryX];
        lastY = e[kEntryY];
    }
    return words;
}

}  // namespace

uint64_t DigestHashInts(const int* values, size_t count, uint64_t hash) {
    for (size_t i = 0; i < count; ++i) hash = Fnv1aFeed32(hash, static_cast<uint32_t>(values[i]));
    return hash;
}

uint64_t DigestHashFloats(const float* values, size_t count, uint64_t hash) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        hash = Fnv1aFeed32(hash, bits);
    }
    return hash;
}

std::string GameDigest(const c_MyApp& app, int updates) {
    std::string d;
    d += Line("updates", updates);
    d += Line("mode", app.flow.mode, app.flow.level);
    d += Line("score", app.play.score, app.play.shownScore);
    d += Line("ended", app.flow.gameEnded, app.flow.gameOutcome, app.flow.gameOverTimer);
    d += Line("paused", app.pause.paused, app.pause.pauseChoice, app.pause.pauseItem);
    d += Line("build", app.world.buildPass, app.world.buildStep);
    d += Line("menu", app.menu.menuRow, app.menu.optionsOpen, app.menu.menuPanelA, app.menu.menuPanelB);
    d += Line("rng", static_cast<int>(bb_random_Seed));
    // Position, body angle, shields, life state and weapon of the player; the whole record hashed.
    const ConstPlayerRecord p(app.play.player.data());
    d += Line("player", p[kPlayerX], p[kPlayerY], p[kPlayerBody], p[kPlayerShields], p[kPlayerLife],
              p[kPlayerWeapon]);
    d += "player-hash " + Hex64(DigestHashFloats(app.play.player.data(), app.play.player.size())) + "\n";
    d += Line("camera", app.play.cameraX, app.play.cameraY);
    int live = 0;
    const ConstObjectTable objects(app.world.objects);
    for (int r = 0; r < kObjectRecords; ++r)
        if (objects.At(r)[kObjectKind] != kObjectFree) ++live;
    d += "objects " + Num(live) + " " +
         Hex64(DigestHashFloats(app.world.objects.data(), app.world.objects.size())) + "\n";
    d += "world " + Hex64(StationCellsHash(app.world.grid)) + "\n";
    // Lit flags, then light-up counters, hashed as one stream.
    const uint64_t lit = DigestHashInts(app.world.regionLit.data(), app.world.regionLit.size());
    d += "region-lit " +
         Hex64(DigestHashInts(app.world.regionLightUp.data(), app.world.regionLightUp.size(), lit)) + "\n";
    d += "particles " + Hex64(DigestHashFloats(app.effects.particles.data(), app.effects.particles.size())) +
         " " + Hex64(DigestHashFloats(app.effects.bloodSplats.data(), app.effects.bloodSplats.size())) + "\n";
    // Every station with a score or progress: its four best scores, its progress and its count of
    // unfinished games.
    for (int station = 1; station <= kStations; ++station) {
        const auto scores = StationScores(app.saved.scoreTable, station);
        const int* places = scores.Places();
        const int* progress = scores.Progress();
        if (places[0] == 0 && places[1] == 0 && places[2] == 0 && places[3] == 0 && progress[0] == 0 &&
            progress[1] == 0)
            continue;
        d += Line("station", station, places[0], places[1], places[2], places[3], progress[0], progress[1]);
    }
    d += "scores " + Hex64(DigestHashInts(app.saved.scoreTable.data(), app.saved.scoreTable.size())) + "\n";
    d += Line("settings", app.saved.settings[Setting::kSoundMode], app.saved.settings[Setting::kLeftStickY],
              app.saved.settings[Setting::kRightStickY]);
    const int length = app.draw.drawListLength < 0 ? 0 : app.draw.drawListLength;
    const size_t used = static_cast<size_t>(length) < app.draw.drawList.size() ? static_cast<size_t>(length)
                                                                               : app.draw.drawList.size();
    d += "drawlist " + Num(length / kDrawEntrySize) + " " +
         Hex64(DigestHashFloats(app.draw.drawList.data(), used)) + "\n";
    d += "text " + DrawnWords(app, used) + "\n";
    return d;
}

std::string GameTraceLine(const c_MyApp& app, int step) {
    const ConstPlayerRecord p(app.play.player.data());
    std::string line = "step " + Num(step) + " mode " + Num(app.flow.mode) + " load " +
                       Num(app.assets.loadStep) + " build " + Num(app.world.buildPass) + " paused " +
                       Num(app.pause.paused) + " ended " + Num(app.flow.gameEnded) + " score " +
                       Num(app.play.score) + " player " + Num(p[kPlayerX]) + "," + Num(p[kPlayerY]) +
                       " life " + Num(p[kPlayerLife]) + " shields " + Num(p[kPlayerShields]) + " menuRow " +
                       Num(app.menu.menuRow) + " level " + Num(app.flow.level);
    return line + "\n";
}
