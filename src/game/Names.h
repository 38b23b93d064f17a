// The game's named numbers: settings entries, image slots, sound numbers, and the score table's layout.
// Every value is the number the game has always used; saved files and replays depend on them.
#pragma once

#include "core/Array.h"

// Entries of c_MyApp::settings, the persisted Int settings.
namespace Setting {
enum Entry : int {
    kSoundMode = 5,  // a SoundMode below
    // Carried in the saved file and repaired by every load; nothing else reads them.
    kCarried10 = 10,
    kCarried11 = 11,
    kCarried12 = 12,
    kCarried14 = 14,
    // 0 negates the stick's raw Y axis, any other value uses it as read.
    kLeftStickY = 15,
    kRightStickY = 16,
    kCount = 25,
};
// Values of kSoundMode. Without a music stream the options box offers only kSoundOff and kSoundAll.
enum SoundMode : int {
    kSoundOff = 0,
    kSoundAll = 1,      // effects and music
    kSoundEffects = 2,  // effects only
    kSoundMusic = 3,    // music only
    kSoundModes = 4,
};
}  // namespace Setting

// Slots of c_MyApp::images; imageSizes keeps three entries per slot (frame width, height, count).
namespace Slot {
enum Image : int {
    kPlayer = 1,
    kAliens = 2,
    kGfx = 3,  // disk, weapon pickups, shots
    kCrates = 4,
    kTile = 5,
    kWalls = 6,
    kDoors = 7,
    kDebris = 9,
    kPlayerShadow = 11,
    kSwirl = 12,  // a waking spawner
    kBlood = 15,
    kBadges = 80,
    kReserved = 81,  // a blank picture made by the loader; nothing draws it
    kCircle = 85,    // the dial's backdrop and ring
    kLight = 86,
    kFont = 90,  // the text font
    kMakerLogo = 93,
    kDpad = 94,
    kButtons = 95,  // station states, the options gear, the "Coded in" badge
    kParts = 96,    // stars and dust
    kIcons = 97,    // pause, quit, start, highlight, shield
    kLogo = 98,     // the game's title
    kMenu = 99,
    kCount = 100,
};
}  // namespace Slot

// Sound effect numbers: c_MyApp::sounds slots, and the files sfx/NNN.wav. A range is first..last; one
// event picks a number in it at random.
namespace Sfx {
enum Number : int {
    kAlienHitFirst = 1,  // an alien hit by a shot, 1..6
    kAlienHitLast = 6,
    kDoorOpens = 7,
    kDoorCloses = 8,
    kSpare9 = 9,        // loaded, played by nothing
    kPickupFirst = 10,  // a weapon pickup taken, 10..11
    kPickupLast = 11,
    kSpawnerWakes = 12,
    kAlienCryFirst = 13,  // the second sound of a hit alien, 13..17
    kRefused = 14,        // also: a locked station refuses to start
    kAlienCryLast = 17,
    kCratesPlaced = 18,
    kPlayerDies = 19,
    kShieldLost = 20,
    kShotBase = 20,  // a shot plays kShotBase + the weapon (1..7)
    kSpare28 = 28,
    kSpare29 = 29,
    kStart = 40,  // a game starts; the player leaves a completed station
    kSpare41 = 41,
    kCrateHitFirst = 42,  // a crate hit by a shot, 42..45
    kCrateHitLast = 45,
    kCrateBreaks = 46,
    kSpare95 = 95,
    kSpare96 = 96,
    kConfirm = 98,
    kTick = 99,  // a click, a move of the selection
    kCount = 100,
};
}  // namespace Sfx

// The score table (c_MyApp::scoreTable): four best scores per station, best first, for stations
// 1..kStations, then after all of them the same number of progress values per station from kProgressBase.
// Progress value kState is 1 once the station is unlocked and 2 once completed; kUnfinished counts the
// games that ended without completing it. The saved file's records are numbered from 0 and run on past the
// last station into the progress values, so the index helpers take a record (station - 1).
constexpr int kStations = 999;
constexpr int kPlacesPerStation = 4;
constexpr int kProgressBase = kPlacesPerStation * kStations;

namespace ScoreIndex {
enum Progress : int { kState = 0, kUnfinished = 1 };
// Element of place k (0 best .. 3) of record r.
constexpr int Place(int r, int k) {
    return kPlacesPerStation * r + k;
}
// Element of progress value k of record r.
constexpr int Progress(int r, int k) {
    return kProgressBase + kPlacesPerStation * r + k;
}
}  // namespace ScoreIndex

// One station's entries in the score table; Int is int, or const int for a table read only.
template <class Int>
class StationScoresView {
  public:
    StationScoresView(Int* table, int station)
        : places_(table + ScoreIndex::Place(station - 1, 0)),
          progress_(table + ScoreIndex::Progress(station - 1, 0)) {}
    Int* Places() const { return places_; }
    Int& Place(int k) const { return places_[k]; }
    Int* Progress() const { return progress_; }
    Int& State() const { return progress_[ScoreIndex::kState]; }
    Int& Unfinished() const { return progress_[ScoreIndex::kUnfinished]; }

  private:
    Int* places_;
    Int* progress_;
};

// The entries of station 1..kStations; callers check the station number.
inline StationScoresView<int> StationScores(Array<int>& table, int station) {
    return {table.data(), station};
}
inline StationScoresView<const int> StationScores(const Array<int>& table, int station) {
    return {table.data(), station};
}
