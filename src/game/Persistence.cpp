// Saving and loading the settings, badge flags, high scores and station progress as one checked text.
#include <cstdint>
#include <string>
#include <vector>

#include "game/MyApp.h"

namespace {

constexpr int kBadgeWords = 8;
constexpr int kRecordsWritten = 1004;

// Check weights. Every weight is odd, so changing any single value always changes the sum (mod 2^32);
// the low bits of the weights are distinct odd numbers 1, 3, 5, ... so that two swapped values are
// caught unless they differ by a multiple of 2^26 or more; the upper bits only scramble the sum.
uint32_t WeightAt(uint32_t position, uint32_t salt) {
    return 2u * position + 1u + 64u * ((position * 7919u + salt * 104729u) % 1009u);
}

uint32_t SettingsWeight(int i) {
    return WeightAt(static_cast<uint32_t>(i), 3u);
}
uint32_t PlaceWeight(int k) {
    return WeightAt(static_cast<uint32_t>(k), 11u);
}
uint32_t ProgressWeight(int r, int k) {
    return WeightAt(static_cast<uint32_t>(4 + k), 17u + static_cast<uint32_t>(r));
}

int SettingsCheck(const Array<int>& settings) {
    uint32_t sum = 0;
    for (int i = 0; i < Setting::kCount; ++i) sum += SettingsWeight(i) * static_cast<uint32_t>(settings[i]);
    return static_cast<int>(sum);
}

// Check of record r from its four places a[0..3] and four progress values b[0..3].
int RecordCheck(int r, const int* a, const int* b) {
    uint32_t sum = 0;
    for (int k = 0; k < 4; ++k) {
        sum += PlaceWeight(k) * static_cast<uint32_t>(a[k]);
        sum += ProgressWeight(r, k) * static_cast<uint32_t>(b[k]);
    }
    return static_cast<int>(sum);
}

int BadgeWord(const Array<bool>& badges, int w) {
    uint32_t word = 0;
    for (int b = 0; b < 32; ++b)
        if (badges[32 * w + b]) word |= 1u << b;
    return static_cast<int>(word);
}

int BadgeCheck(const int* words) {
    uint32_t sum = 0;
    for (int w = 0; w < kBadgeWords; ++w) sum += static_cast<uint32_t>(words[w]);
    return static_cast<int>(sum);
}

// The saved text split at "|", without copying it: the start and end of the first parts that any
// section can reach, and the count of all parts. A huge text costs one scan, not one string per part.
class Parts {
  public:
    static constexpr int kMaxKept = 26 + 9 + 9 * kRecordsWritten + 1;

    explicit Parts(const String& text) : text_(text) {
        const std::u16string& s = text.Data();
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == u'|') {
                if (static_cast<int>(bounds_.size()) < kMaxKept) bounds_.push_back({start, i});
                ++count_;
                start = i + 1;
            }
        }
    }
    int Count() const { return count_; }
    // Int value of part i, 0 when it is not a number or does not exist.
    int Int(int i) const {
        if (i < 0 || i >= static_cast<int>(bounds_.size())) return 0;
        const auto& b = bounds_[static_cast<size_t>(i)];
        return text_.Slice(static_cast<int>(b.first), static_cast<int>(b.second)).ToInt();
    }
    // True when parts first .. first + count - 1 are all decimal Ints as the game writes them: an optional
    // minus sign, at least one digit, nothing else, within the 32-bit range. Anything else cannot have
    // come from a save, however its value happens to fit the check: a file of zeros or garbage reads as
    // zeros, whose weighted check is zero too.
    bool AllNumbers(int first, int count) const {
        for (int i = first; i < first + count; ++i)
            if (!IsNumber(i)) return false;
        return true;
    }

  private:
    bool IsNumber(int i) const {
        if (i < 0 || i >= static_cast<int>(bounds_.size())) return false;
        const auto& b = bounds_[static_cast<size_t>(i)];
        const std::u16string& s = text_.Data();
        size_t at = b.first;
        const bool negative = at < b.second && s[at] == u'-';
        if (negative) ++at;
        if (at == b.second) return false;
        const int64_t limit = negative ? 2147483648LL : 2147483647LL;
        int64_t value = 0;
        for (; at < b.second; ++at) {
            if (s[at] < u'0' || s[at] > u'9') return false;
            value = value * 10 + (s[at] - u'0');
            if (value > limit) return false;
        }
        return true;
    }

    const String& text_;
    std::vector<std::pair<size_t, size_t>> bounds_;
    int count_ = 0;
};

}  // namespace

int c_MyApp::p_Save() {
    String text = p_SaveText();
    if (bb_Orvantide_DebugMode == 1) bbPrint(text);
    bb_app_SaveState(text);
    return 0;
}

String c_MyApp::p_SaveText() const {
    std::string out;
    out.reserve(64 * 1024);
    auto put = [&out](int v) {
        out += std::to_string(v);
        out += '|';
    };
    for (int i = 0; i < Setting::kCount; ++i) put(saved.settings[i]);
    put(SettingsCheck(saved.settings));

    int words[kBadgeWords];
    for (int w = 0; w < kBadgeWords; ++w) {
        words[w] = BadgeWord(saved.badges, w);
        put(words[w]);
    }
    put(BadgeCheck(words));

    for (int r = 0; r < kRecordsWritten; ++r) {
        int a[4], b[4];
        for (int k = 0; k < 4; ++k) {
            a[k] = saved.scoreTable[ScoreIndex::Place(r, k)];
            b[k] = saved.scoreTable[ScoreIndex::Progress(r, k)];
            put(a[k]);
            put(b[k]);
        }
        put(RecordCheck(r, a, b));
    }

    return String(out);
}

int c_MyApp::p_Load() {
    String text = bb_app_LoadState();
    Parts parts(text);
    if (bb_Orvantide_DebugMode == 1) bbPrint(text);

    int badgeStart = 0;
    if (parts.Count() >= Setting::kCount) {
        for (int i = 0; i < Setting::kCount; ++i) saved.settings[i] = parts.Int(i);
        // A text of exactly 25 parts has no check value: that counts as a mismatch.
        if (parts.Count() > Setting::kCount && parts.AllNumbers(0, Setting::kCount + 1) &&
            SettingsCheck(saved.settings) == parts.Int(Setting::kCount)) {
            bbPrint("Settings Loaded");
        } else {
            bbPrint("Settings Checksum Invalid");
            for (int i = 0; i < Setting::kCount; ++i) saved.settings[i] = 0;
            saved.settings[Setting::kSoundMode] = Setting::kSoundAll;
        }
        badgeStart = Setting::kCount + 1;
    }

    if (saved.settings[Setting::kCarried10] < 64) saved.settings[Setting::kCarried10] = 64;
    if (saved.settings[Setting::kCarried11] < 64) saved.settings[Setting::kCarried11] = 64;
    if (saved.settings[Setting::kCarried12] <= 7) saved.settings[Setting::kCarried12] = 10;
    saved.settings[Setting::kCarried14] = 1;
    bb_Orvantide_overscan = 0;

    const int badgeCheckAt = badgeStart + kBadgeWords;
    if (parts.Count() > badgeCheckAt) {
        int words[kBadgeWords];
        for (int w = 0; w < kBadgeWords; ++w) {
            words[w] = parts.Int(badgeStart + w);
            const uint32_t word = static_cast<uint32_t>(words[w]);
            for (int b = 0; b < 32; ++b) saved.badges[32 * w + b] = ((word >> b) & 1u) != 0;
        }
        if (parts.AllNumbers(badgeStart, kBadgeWords + 1) && BadgeCheck(words) == parts.Int(badgeCheckAt)) {
            bbPrint("Badges Loaded");
        } else {
            bbPrint("Badge Checksum Invalid");
            for (int i = 0; i < Length(saved.badges); ++i) saved.badges[i] = false;
        }
    }

    int at = badgeCheckAt + 1;
    for (int s = 1; s <= kStations; ++s, at += 9) {
        if (parts.Count() <= at + 20) continue;
        const int r = s - 1;
        int a[4], b[4];
        for (int k = 0; k < 4; ++k) {
            a[k] = parts.Int(at + 2 * k);
            b[k] = parts.Int(at + 2 * k + 1);
        }
        const bool valid = parts.AllNumbers(at, 9) && RecordCheck(r, a, b) == parts.Int(at + 8);
        for (int k = 0; k < 4; ++k) {
            saved.scoreTable[ScoreIndex::Place(r, k)] = valid ? a[k] : 0;
            saved.scoreTable[ScoreIndex::Progress(r, k)] = valid ? b[k] : 0;
        }
        if (StationScores(saved.scoreTable, s).State() > kStationNew) menu.menuRow = s;
    }
    if (menu.menuRow > kStations) menu.menuRow = kStations;
    menu.menuScroll = -32.0f * static_cast<float>(menu.menuRow);
    bbPrint("Highscores Loaded");
    return 0;
}

String c_MyApp::p_BadgeID(int id) {
    if (id == 0) return String("Test Badge|This is a Test Badge which has no purpose.");
    return String("Odd Badge|This badge hasn't been defined!");
}

String c_MyApp::p_BadgeName(int id) {
    String text = p_BadgeID(id);
    int bar = text.Find(String("|"));
    return bar < 0 ? text : text.Slice(0, bar);
}
