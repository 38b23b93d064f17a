// The game's named numbers: record entries and the views over the record tables, draw-list entries,
// modes, control numbers, settings entries, image slots, sound numbers and the score table's layout.
// Every value is the number the game has always used; saved files and replays depend on them.
#pragma once

#include <cstddef>

#include "core/Array.h"

// ---- records ----

// One record of a Float table, its entries addressed by name (Entry is the record's enum). Reads and
// writes go straight to the table; the view holds nothing but the address of the record's element 0.
template <typename Entry, typename Float = float>
class Record {
  public:
    // No record: what a search of a full pool gives.
    Record() = default;
    explicit Record(Float* first) : first_(first) {}
    explicit operator bool() const { return first_ != nullptr; }
    Float& operator[](Entry e) const { return first_[e]; }

  private:
    Float* first_ = nullptr;
};

// A Float array viewed as records of Size Floats: record i is elements Size·i .. Size·i + Size − 1, and its
// element 0 is its kind (0 marks a free record).
template <typename Entry, int Size, typename Float = float>
class RecordTable {
  public:
    static constexpr int kRecordSize = Size;

    template <typename Table>
    explicit RecordTable(Table& table) : base_(table.data()) {}
    // Record i.
    Record<Entry, Float> At(int i) const {
        return Record<Entry, Float>(base_ + static_cast<ptrdiff_t>(Size * i));
    }
    // The record that starts at element `at`, as the free-record searches return it.
    Record<Entry, Float> AtElement(int at) const {
        return Record<Entry, Float>(base_ + static_cast<ptrdiff_t>(at));
    }

  private:
    Float* base_;
};

// The player record (c_MyApp::play.player, one record of 512 Floats). Entries not named here are not used.
enum PlayerEntry : int {
    kPlayerX = 1,  // world position in pixels
    kPlayerY = 2,
    kPlayerBody = 5,     // body angle in degrees, 0 up, clockwise; the sprite is drawn turned by it
    kPlayerAim = 6,      // aim angle; the body turns towards it
    kPlayerShields = 7,  // shields left, shown as icons
    kPlayerScreenX = 8,  // world position minus the camera, as drawn this update
    kPlayerScreenY = 9,
    kPlayerWalk = 10,            // walk phase of the animation
    kPlayerPose = 11,            // firing-pose countdown
    kPlayerCooldown = 12,        // updates until the next shot
    kPlayerInterval = 13,        // fire interval of the standard weapon
    kPlayerGlow = 17,            // alpha of the invulnerability glow
    kPlayerSafe = 18,            // invulnerability countdown in updates
    kPlayerLife = 19,            // 0 playing; above 0 dying, counting up; below 0 leaving, counting down
    kPlayerWeapon = 21,          // weapon kind: 1 standard, 2..7 picked up; also the kind of its shots
    kPlayerWeaponInterval = 22,  // fire interval of the picked-up weapon
    kPlayerShotsLeft = 23,       // shots left with the picked-up weapon
    kPlayerShotCount = 24,       // the pickup's shot count: the full length of the ammunition bar
    kPlayerBulletParam = 25,     // copied into every shot as its damage
    kPlayerTKey = 99,            // cleared every play update unless T is held; nothing reads it
};
using PlayerRecord = Record<PlayerEntry>;
using ConstPlayerRecord = Record<PlayerEntry, const float>;

// Object records (c_MyApp::world.objects, 10 Floats each): shots and aliens. Shots and aliens share the kind
// and the position; the other entries mean different things for each.
enum ObjectEntry : int {
    kObjectKind = 0,  // see ObjectKind
    kObjectX = 1,     // world position
    kObjectY = 2,
    // Shot.
    kShotVX = 3,  // velocity per update
    kShotVY = 4,
    kShotHeading = 5,  // degrees, 0 up, clockwise
    kShotLife = 7,     // updates left; the shot is freed when it drops below 0
    kShotDamage = 8,   // taken off a crate's or an alien's hit points
    // Alien.
    kAlienTargetX = 3,  // the point it walks towards
    kAlienTargetY = 4,
    kAlienFacing = 5,       // degrees, 0 up, clockwise
    kAlienWant = 6,         // the facing towards the target
    kAlienFrame = 7,        // frame in the variant's strip: 0..4 walking, 5..6 hit
    kAlienHitPoints = 8,    // 2 × variant + 2 at birth; the alien dies below 2
    kAlienSpawnerKind = 9,  // kind of the spawner that made it
};
// Object kinds: 0 free, 1..99 a shot whose kind is the weapon that fired it, 100 + variant (1..6) an alien.
enum ObjectKind : int {
    kObjectFree = 0,
    kShotTwin = 5,       // the twin shot's first bullet
    kShotWandering = 6,  // wanders a little every update
    kShotHoming = 7,     // turns towards the nearest alien
    kAlienKindBase = 100,
    kAlienKindEnd = 200,  // homing shots look at kinds below this
};
using ObjectTable = RecordTable<ObjectEntry, 10>;
using ConstObjectTable = RecordTable<ObjectEntry, 10, const float>;
using ObjectRecord = Record<ObjectEntry>;

// Particle records (c_MyApp::effects.particles, 10 Floats each).
enum ParticleEntry : int {
    kParticleKind = 0,  // see ParticleKind
    kParticleX = 1,     // world position
    kParticleY = 2,
    kParticleVX = 3,  // velocity per update
    kParticleVY = 4,
    kParticleAngle = 5,   // degrees
    kParticleSpin = 6,    // degrees per update
    kParticleLife = 7,    // also the alpha; freed once below 0
    kParticleColour = 8,  // colour-table index
    kParticleValue = 9,   // debris: frame of the debris image; number: the number shown
};
enum ParticleKind : int {
    kParticleFree = 0,
    kParticleDebris = 5,
    kParticleNumber = 99,  // a floating score number
};
using ParticleTable = RecordTable<ParticleEntry, 10>;
using ConstParticleTable = RecordTable<ParticleEntry, 10, const float>;
using ParticleRecord = Record<ParticleEntry>;

// Blood records (c_MyApp::effects.bloodSplats, 10 Floats each; 8 and 9 unused).
enum BloodEntry : int {
    kBloodShape = 0,  // 0 free, else frame + 1 of the blood image
    kBloodX = 1,      // world position
    kBloodY = 2,
    kBloodVX = 3,  // velocity per update
    kBloodVY = 4,
    kBloodAngle = 5,  // degrees
    kBloodSpin = 6,   // degrees per update
    kBloodLife = 7,   // 100..200 at birth; fades over its last 50
};
using BloodTable = RecordTable<BloodEntry, 10>;
using ConstBloodTable = RecordTable<BloodEntry, 10, const float>;
using BloodRecord = Record<BloodEntry>;

// Star records (c_MyApp::effects.stars, 10 Floats each; 4, 7, 8 and 9 unused).
enum StarEntry : int {
    kStarFrame = 0,  // frame of the star image
    kStarX = 1,      // virtual-screen position
    kStarY = 2,
    kStarDepth = 3,  // 0.2..0.8: speed factor and alpha
    kStarAngle = 5,  // degrees
    kStarSpin = 6,   // degrees per update
};
using StarTable = RecordTable<StarEntry, 10>;
using ConstStarTable = RecordTable<StarEntry, 10, const float>;
using StarRecord = Record<StarEntry>;

// ---- the draw list ----

// An entry of the draw list (c_MyApp::draw.drawList, 15 Floats each; 8, 9 and 14 unused). Images and the
// primitives share the layout; entries 4 and 5 are the image's scale, a rectangle's size, an oval's radii
// or a line's end point.
enum DrawEntry : int {
    kEntryKind = 0,  // image slot (0 or more) or one of DrawKind
    kEntryX = 1,
    kEntryY = 2,
    kEntryRotation = 3,
    kEntrySizeX = 4,
    kEntrySizeY = 5,
    kEntryFrame = 6,  // image frame; 0 for the primitives
    kEntryAlpha = 7,
    kEntryRed = 10,
    kEntryGreen = 11,
    kEntryBlue = 12,
    kEntryBlend = 13,
};
// Kinds of the primitive entries; they borrow the numbers next to the no-value marker.
enum DrawKind : int {
    kEntryRect = -3717,
    kEntryOval = -3716,
    kEntryLine = -3715,
};
// Blend codes of the draw state.
enum DrawBlend : int {
    kBlendAlpha = 1,
    kBlendAdditive = 3,
};
using DrawListView = RecordTable<DrawEntry, 15>;
using ConstDrawListView = RecordTable<DrawEntry, 15, const float>;
using DrawListEntry = Record<DrawEntry>;
using ConstDrawListEntry = Record<DrawEntry, const float>;
constexpr int kDrawEntrySize = DrawListView::kRecordSize;

// ---- the mode machine ----

// Values of c_MyApp::flow.mode.
enum GameMode : int {
    kModeMenu = 1,
    kModeToMenu = 2,     // records the game just ended and returns to the menu
    kModePlay = 10,      // builds the station, then plays it; modes from here on are a game under way
    kModeLoadGame = 11,  // prepares a new game
};

// Values of c_MyApp::flow.gameOutcome: how the game ended. The field stays an int (the digest and run files
// carry the number); any value but these two counts as game over.
enum GameOutcome : int {
    kOutcomeQuit = -1,     // quit from the pause menu
    kOutcomeOver = 0,      // the player died
    kOutcomeComplete = 2,  // the disk was taken
};

// Values of c_MyApp::menu.menuFocus: the part of the main menu that left, right and activation act on.
enum MenuFocus : int {
    kFocusOptions = 0,  // the options gear
    kFocusDial = 1,     // the station dial
    kFocusPanel = 2,    // the right panel (credits)
};

// ---- controls ----

// Values of c_MyApp::input.controlMode: the control scheme the game was started with.
enum ControlMode : int {
    kControlModeKeyboard = 0,  // keyboard and mouse
    kControlModePad = 1,       // game pad
    kControlModeTouch = 2,
};

// Control numbers of p_PlayKey and p_PlayKeyAll; virtualButtons is indexed by the same numbers.
enum Control : int {
    kControlUp = 0,
    kControlLeft = 3,
    kControlRight = 5,
    kControlDown = 8,
    kControlFire = 10,    // fire, the aim following the movement
    kControlStrafe = 11,  // fire while keeping the aim
    kControlStand = 12,   // fire standing still; the movement only turns the aim
    kControlExtra1 = 13,  // 13..15: further buttons, used by the menus only
    kControlExtra2 = 14,
    kControlExtra3 = 15,
    kControlICadeO = 16,  // virtual slots of the iCade letters O and L, read only as part of back
    kControlICadeL = 17,
    kControlPadBack = 98,  // back from a pad or the keyboard; never from the keyboard alone
    kControlBack = 99,     // back and pause
};
// Virtual-button slots beyond the controls.
enum VirtualSlot : int {
    kVirtualLastMomentary = 18,  // slots 0..18 hold the one-update presses and the iCade latches
    kVirtualBackHits = 19,       // hits of the back key this update
};

// Entries of c_MyApp::saved.settings, the persisted Int settings.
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

// Slots of c_MyApp::assets.images; imageSizes keeps three entries per slot (frame width, height, count).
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

// Sound effect numbers: c_MyApp::audio.sounds slots, and the files sfx/NNN.wav. A range is first..last; one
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

// A station's progress state (StationScoresView::State): it is open to play once the station before it is
// above kStationNew.
enum StationState : int {
    kStationNew = 0,       // not completed, fewer than three unfinished games
    kStationUnlocked = 1,  // three unfinished games open the next station
    kStationCompleted = 2,
};

// The score table (c_MyApp::saved.scoreTable): four best scores per station, best first, for stations
// 1..kStations, then after all of them the same number of progress values per station from kProgressBase.
// Progress value kState is a StationState; kUnfinished counts the games that ended without completing it. The
// saved file's records are numbered from 0 and run on past the last station into the progress values, so the
// index helpers take a record (station - 1).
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
