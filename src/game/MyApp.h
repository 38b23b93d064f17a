// c_MyApp: the whole game in one application class; its operations live in one file per subsystem.
#pragma once

#include "app/App.h"
#include "core/Array.h"
#include "core/String.h"
#include "game/Names.h"
#include "game/world/Grid.h"
#include "net/Http.h"

class c_Image;
class c_Sound;

// Module globals of the game, given their values by bbInit.
extern int bb_Orvantide_GameNum;
extern int bb_Orvantide_J_On_Allow;
extern int bb_Orvantide_J_On_Able;
extern float bb_Orvantide_overscan;
// The overscan at the top and bottom: bb_Orvantide_overscan (at the left and right) scaled by the device's
// height over its width, 0 while the device has no width.
float bb_Orvantide_VerticalOverscan();
extern int bb_Orvantide_iCadeControls;
extern int bb_Orvantide_HasMusicStream;
extern int bb_Orvantide_UseHDImages;
extern int bb_Orvantide_DebugMode;
extern float bb_Orvantide_rawscrw;
extern float bb_Orvantide_rawscrh;
extern float bb_Orvantide_jscrw;
extern float bb_Orvantide_jscrh;
extern Array<String> bb_Orvantide_CreditText;

// The value that marks an absent Float argument and the coordinates of a finger that is up.
constexpr float kNoValue = -3717.0f;

// ---- the game's state, one struct per subsystem; c_MyApp owns one of each ----

// The mode machine and the course of a game: station number, end of the game and its overlay, frame
// counter, the loading spinner.
struct c_FlowState {
    int mode = 0;
    int level = 0;
    int frameCount = 0;
    int hudHidden = 0;
    int logoTunePlayed = 0;
    int gameEnded = 0;
    int gameOutcome = kOutcomeOver;  // a GameOutcome
    int gameOverTimer = 0;
    int scoreRank = 0;
    int nthPlace = 0;  // the rank number p_MyNth found last
    int spinnerAngle = 0;
};

// The station: its parameters, grid and block map, the generator's own tables and progress, lighting,
// the object records (shots and aliens) and the cells around a point.
struct c_WorldState {
    int levelSeed = 0;
    int levelTheme = 1;
    int roomCount = 0;
    int corridorCount = 0;
    c_Grid grid;  // 1024 x 1024 cells of 10 layers (world/Grid.h)
    Array<int> blockMap = Array<int>(67000, 0);
    // The generator's own tables: the light style of each room (by block-map value 0..256, corridors
    // sharing 0), drawn anew by pass 2, and the door links between regions, 5 slots per region 0..1000
    // (-1 empty), reset by pass 4 and filled by pass 5.
    static constexpr int kRoomStyles = 257;
    static constexpr int kLinkRecords = 1001;
    static constexpr int kLinkSlots = 5;
    Array<int> roomStyles = Array<int>(kRoomStyles, 0);
    Array<int> roomLinks = Array<int>(kLinkRecords * kLinkSlots, 0);
    int buildPass = 0, buildStep = 0;
    // Per region: whether it is lit (regions 0..999), and the counter of its lighting up (0..1099), which
    // climbs to 30 once the region is lit; the station's start clears regions 0..1000 of both.
    Array<int> regionLit = Array<int>(1000, 0);
    Array<int> regionLightUp = Array<int>(1100, 0);
    Array<float> objects = Array<float>(11000, 0.0f);
    Array<int> cellMatrix = Array<int>(50, 0);
    int spawnSoundLatch = 0;
};

// The player in play: its record, the score, the camera and the movement the controls ask for.
struct c_PlayState {
    Array<float> player = Array<float>(512, 0.0f);
    int score = 0;
    int shownScore = 0;
    float cameraX = 0, cameraTargetX = 0, cameraY = 0, cameraTargetY = 0;
    float moveX = 0, moveY = 0, keyRampY = 0, keyRampX = 0;
};

// What flies and glows: stars, particles, blood and the spiro trail of the menu.
struct c_EffectsState {
    int starCount = 100;
    Array<float> stars = Array<float>(5100, 0.0f);
    int particleCount = 250;
    Array<float> particles = Array<float>(5100, 0.0f);
    Array<float> bloodSplats = Array<float>(2600, 0.0f);
    float spiroAngleA = 0, spiroAngleB = 0, spiroSpeed = 25, spiroHue = 0, spiroRadius = 25;
    Array<float> spiroTrail = Array<float>(512, 0.0f);
};

// The draw list and the state copied into each entry, the background fill, and the screen the list is
// fitted to.
struct c_DrawState {
    int drawListLength = 0;
    Array<float> drawList = Array<float>(37500, 0.0f);
    float drawSizeX = 1, drawSizeY = 1, drawRotation = 0;
    float drawRed = 255, drawGreen = 255, drawBlue = 255, drawAlpha = 1;
    int drawBlend = 1;
    int currentFont = 0;
    int buttonHit = 0;
    float clearRed = 0, clearGreen = 0, clearBlue = 0, clearAlpha = 0;
    // Background fill: the colour it eases towards and the current colour.
    float bgTargetRed = 0, bgTargetGreen = 0, bgTargetBlue = 0;
    float bgRed = 0, bgGreen = 0, bgBlue = 0;
    float screenScaleX = 0, screenScaleY = 0;
    int landscape = 0;
    int lastDevWidth = 0, lastDevHeight = 0;
    int fullscreen = 0;
};

// Images by slot with their frame sizes, the resolution factor, and the loader's progress.
struct c_AssetState {
    Array<c_Image*> images = Array<c_Image*>(Slot::kCount, nullptr);
    Array<int> imageSizes = Array<int>(3 * Slot::kCount, 0);
    int hdFactor = 0;
    float imageScale = 0;
    int loadStep = 0;
};

// The main menu and its options box: selected row and dial, focus, key repeat, drag, the gear shared with
// the options box, the side panels and the credits page.
struct c_MenuState {
    int menuRow = 0;
    float menuScroll = 0;
    int menuIntro = 0;
    // Focus: 0 options, 1 dial, 2 right panel.
    int menuFocus = kFocusOptions;  // a MenuFocus
    // The key repeat of a held up or down: updates until the selection moves again, and the next
    // countdown, which shortens while the direction is held.
    float menuRepeatCountdown = 0, menuRepeatInterval = 0;
    float scrollShown = 0, scrollVelocity = 0;
    int dragLastX = -1, dragLastY = -1;
    int rowTouched = 0;
    float gearAngle = 0;
    int stationLocked = 0;
    int menuPanelA = 0, menuPanelB = 0;
    float panelSlide = 0;
    float panelWidth = 0;
    float creditsOffset = 0;
    int creditsLine = 0;
    int optionsOpen = 0;
    int optionsSlide = 0;
    int optionsKeyLatch = 0, optionsPointerLatch = 0, optionsItem = 0;
};

// The pause menu and the badge pop-ups.
struct c_PauseState {
    int paused = 0;
    int pauseChoice = 0;
    int pauseSlide = 0;
    int pauseItem = 0;
    Array<int> badgePopupIds = Array<int>(15, 0);
    Array<int> badgePopupTimers = Array<int>(15, 0);
};

// What the saved file keeps: settings, badges and the score table.
struct c_SavedData {
    Array<int> settings = Array<int>(Setting::kCount, 0);
    Array<bool> badges = Array<bool>(256, false);
    Array<int> scoreTable = Array<int>(19980, 0);
};

// Sound effects by number, the channels they play on and the last one used, the tune and whether music
// plays.
struct c_AudioState {
    Array<c_Sound*> sounds = Array<c_Sound*>(Sfx::kCount, nullptr);
    Array<int> sfxChannels = Array<int>(33, 0);
    int sfxChannelCursor = 0;
    String currentTune;
    int musicOn = 0;
};

// Input as the game sees it: control scheme, pointer and touches, the latches that make a press count
// once, the virtual buttons and the last character.
struct c_InputState {
    int controlMode = kControlModeKeyboard;  // a ControlMode
    int pointerX = 0, pointerPrevX = 0, pointerY = 0, pointerPrevY = 0;
    int pointerWasDown = 0, pointerDown = 0, mouseHits = 0;
    Array<int> touchDown = Array<int>(10, 0);
    Array<int> touchX = Array<int>(10, 0);
    Array<int> touchY = Array<int>(10, 0);
    int clickLatch = 0;
    int inputDelay = 0;
    int controlLatch = 0;
    Array<int> virtualButtons = Array<int>(20, 0);
    int lastChar = 0;
};

// Frames and updates per second, counted over each second.
struct c_TimingState {
    int renderLastMs = 0, renderFpsNow = 0, renderFps = 0;
    int updateLastMs = 0, updateFpsNow = 0, updateFps = 0;
};

// The start-up ping: the request under way, its answer and whether it is done.
struct c_PingState {
    String pingResponse = String("N/A");
    c_HttpRequest* pingRequest = nullptr;
    int pingDone = 0;
};

class c_MyApp : public c_App, public c_IOnHttpRequestComplete {
  public:
    c_MyApp();
    ~c_MyApp() override;

    // ---- lifecycle (shell) ----
    int p_OnCreate() override;
    int p_OnSuspend() override;
    int p_OnResume() override;
    int p_OnUpdate() override;
    int p_OnRender() override;

    // ---- start-up ping ----
    // Starts a background GET of url?query; its answer arrives in p_OnHttpRequestComplete.
    int p_GetURL(const String& url, const String& query);
    void p_OnHttpRequestComplete(c_HttpRequest* request) override;

    // ---- saved settings, badges and scores (Persistence.cpp) ----
    int p_Save();
    // The text p_Save writes: settings, badges and records with their check values.
    String p_SaveText() const;
    int p_Load();
    String p_BadgeID(int id);
    String p_BadgeName(int id);

    // ---- assets (Assets.cpp) ----
    int p_LoadImg(int slot, const String& name, int frameWidth, int frameHeight, int frameCount, int flags);
    // p_LoadImg, with the picture decoded only at its first draw when decodeNow is false.
    int LoadImageSlot(int slot, const String& name, int frameWidth, int frameHeight, int frameCount,
                      int flags, bool decodeNow);
    int p_LoadFont(int slot, const String& name, int glyphWidth, int glyphHeight);
    int p_ReserveImg(int slot, int width, int height);
    int p_Loader();
    int p_Reload();
    int p_FullscreenFlip();
    int p_LoadGame();
    int p_LoadMenu();
    int p_BankLoad();
    // The loading screen; the argument is always 1.
    int p_WaitStart(int kind);
    // Eases the background fill towards (red, green, blue) and starts a new frame of drawing.
    int p_DoBG(int red, int green, int blue, float alpha);

    // ---- sound effects and tunes (Sound.cpp) ----
    int p_LoadSFX(int n);
    int p_PlaySFX(int n, float rate = 1, float volume = 1, float pan = 0);
    int p_PlayTune(const String& name, int loop);
    int p_StopTune();

    // ---- draw list, text and hit tests (frontend/DrawList.cpp, frontend/Text.cpp) ----
    int p_ResetDraw();
    int p_CLS2D(float red = kNoValue, float green = 0, float blue = 0, float alpha = 1);
    int p_SetCol(float red, float green, float blue, float alpha = kNoValue);
    int p_SetSize(float sx, float sy = kNoValue);
    int p_Alpha(float a);
    int p_SetRot(float a);
    int p_Ink(int index, float brightness);
    int p_DrawImg(int slot, float x, float y, float frame = 0);
    int p_Rect(float x, float y, float width, float height);
    int p_Oval(float x, float y, float radiusX, float radiusY);
    int p_Line(float x1, float y1, float x2, float y2);
    int p_Text(float x, float y, const String& text, float alignX = 1, float alignY = 1, int fontOffset = 0);
    String p_rstr(int value, int width, const String& pad);
    int p_Button(int slot, float x, float y, float frame);
    int p_Button0(int slot, float x, float y, float frame);
    int p_Touch(float x, float y, float width, float height);
    int p_MouseIn(float x, float y, float width, float height);
    int p_MouseIn_Centered(float cx, float cy, float width, float height);
    int p_MouseIn_Radius(float cx, float cy, float width, float height);
    // Replays the recorded draw list onto the render device (called by p_OnRender).
    int p_RenderDrawList();

    // ---- controls mapping (player/Controls.cpp) ----
    // Non-zero while the control is active for joystick joy (0..3; -1 keyboard and virtual buttons only);
    // useStick 1 lets the left stick count as the four directions.
    int p_PlayKey(int control, int useStick, int joy);
    // How many of the four joysticks see the control (keyboard and virtual buttons count for each).
    int p_PlayKeyAll(int control, int useStick);
    // Axis of stick 0 (left) or 1 (right) of joystick joy; 0 for joy < 0. Y follows the stick's flip setting.
    float p_StickX(int stick, int joy);
    float p_StickY(int stick, int joy);
    // 1 switches iCade input on (character input enabled, queue drained), 0 off (virtual slots 0..18
    // cleared).
    int p_iCade(int on);
    // Sets moveX, moveY from joystick 0's left stick and the ramped direction controls.
    int p_AnalogueControl();
    // Drains the character queue into the virtual buttons while iCade input is on.
    int p_iCadeDecode();
    // Ends the one-update presses (value 1) of virtual slots 0..18; latched ones (2) stay.
    int p_ClearMomentary();
    // The update's control latch: released when no control is held; back closes the menu panels.
    int p_ControlLatch();

    // ---- main menu and options box (frontend/Menu.cpp, frontend/OptionBox.cpp) ----
    // One update of the main menu: draws it and handles its input; starting a station sets mode 11.
    int p_Menu();
    // One update of the options box (while open or sliding); always 0.
    int p_OptionBox();

    // ---- random numbers, grid, station parameters (world/Random.cpp, world/Grid.cpp, world/Level.cpp) ----
    // Seeds the shared generator from a station seed; -37171650 seeds it from the clock.
    void p_SeedRnd(int seed);
    // One whole number from lo to hi inclusive; advances the generator exactly once.
    int p_Rand(float lo, float hi);
    // Zeroes the grid's first 500,000 cells in row order, as the game start does.
    void p_ResetGrid();
    // Whether a layer-3 code blocks: with kSolidForObjects (0) doors block except at frames 0 and 1, with
    // kSolidForPlayer (1) never (SolidMode, src/game/world/Grid.h).
    bool p_isSolid(int code, int mode);
    // Fills cellMatrix 1..9 with the codes of the 3 x 3 cells around world (x, y), crate cells as 3;
    // elements 0..10 stay 1 when the cell is outside 1..1022.
    void p_GetMatrix(float x, float y, int unused);
    // Lights the region under world (x, y) / the given region (0..999; others are ignored).
    void p_LightRoom(float x, float y);
    void p_LightRoomb(int region);
    // Darkens every region and clears the light-up counters of regions 0..1000, as each station's start does.
    void p_ResetRegionLight();
    // Sets station n's parameters, builds its block map (pass 1) and puts the player and camera at the start.
    void p_GetLev(int n);
    // Layer value of cell (x, y), 0 beyond the grid, and its store; layers and codes in world/Grid.h.
    int GridGet(int x, int y, int layer) const { return world.grid.Get(x, y, layer); }
    void GridSet(int x, int y, int layer, int value) { world.grid.Set(x, y, layer, value); }

    // ---- station generator (world/Generator.cpp) ----
    void p_SecondPass();   // pass 2: cells, floor and lights of the band of buildStep
    void p_SecondBPass();  // pass 3: wall edges
    void p_ThirdPass();   // pass 4: wall pieces and neighbour masks; resets the link records and region light
    void p_FourthPass();  // pass 5: doors
    void p_FifthPass();   // pass 6: alien spawners
    void p_FifthPassB();  // pass 7: crates and the disk crate
    // Records a door between regions a and b in the link records.
    void p_LinkRooms(int a, int b);
    // Puts a spawner of kind 0..10 and variant 1..6 into cell (x, y) unless its content is positive.
    void p_PlantSeed(int x, int y, int kind, int variant);
    // The mode machine's station-building work for one update: runs the slice due at (buildPass, buildStep),
    // advances both and clears objects 0..5099 on entering pass 6. Returns 1 when this slice finished the
    // station (buildPass became 7), else 0.
    int p_BuildSlice();
    // The part of a level start that prepares the station: clears the objects, the grid's cleared prefix,
    // sets station n's parameters and block map (p_GetLev) and clears the live object records again. Both
    // the game start (p_LoadGame) and p_BuildStationNow run it.
    void p_StartStation(int n);
    // Builds station n completely at once, as the level start and its 36 building updates do (no drawing).
    void p_BuildStationNow(int n);
    // Generator internals.
    void p_BlockMapPass();
    int& BlockAt(int bx, int by);
    bool LinkRecordHolds(int record, int value) const;
    void LinkRecordAdd(int record, int value);
    bool CrateFits(int x, int y) const;
    bool CrateAnchorAccepted(int a, int b) const;

    // ---- arena, stars and lighting (world/Arena.cpp) ----
    // Draws the 53 x 53 cells around the player and runs what lives in them: light-up, spawners, crate
    // contents, pickups, crates and doors.
    void p_DrawArena();
    // Places the stars anew (count 1..499 replaces starCount), reseeding from the clock.
    void p_ResetStars(int count);
    // Moves the stars by (dx, dy) times their depth, wraps them round the screen and queues them.
    void p_DoStars(float dx, float dy);

    // ---- particles and blood (world/Particles.cpp) ----
    // Starts a particle; -3717 for angle or speed picks a random one.
    void p_ThrowParticle(float x, float y, int kind, int colour, float angle, float speed);
    // Places a particle with a given velocity (the floating score numbers).
    void p_AddParticle(int kind, float x, float y, float vx, float vy, int value, int colour, int life);
    // Element index of the free particle record with the highest number, or -1.
    int p_FreeParticle();
    // Sets particleCount when 1..499, then frees records 0..particleCount.
    void p_ResetParticles(int count);
    // Frees particle records 0..last, whatever they hold.
    void p_FreeParticles(int last);
    void p_DoParticles(float size);
    void p_ThrowBlood(float x, float y, float angle, float speed);
    void p_DoBlood();

    // ---- shots and aliens (world/Objects.cpp) ----
    void p_DoObjects();
    // Signed shortest turn from `current` to `target` on the circle lo..hi, truncated to whole units.
    static int m_WhichWayDoIGo(float current, float target, int lo, int hi);
    // Takes `damage` hit points off the crate covering world (x, y); false when no crate is there.
    bool p_isCrate(float x, float y, int damage);
    // Adds points to the score and floats them up from world (x, y).
    void p_Gimme(int points, float x, float y);
    // Element index of the first free object record among 0..n, or -1.
    int p_FreeObj(int n);
    void p_ResetObj();

    // ---- player and shooting (player/Player.cpp) ----
    // One update of the player: movement with wall sliding, aim and turning, lighting, the dying and
    // leaving sequences, drawing, and firing.
    int p_DoPlayer();
    // Puts the bullet (or the twin shot's two bullets) of the current weapon into free object records.
    int p_Shoot();

    // ---- game flow, scoring and game over (Flow.cpp) ----
    // The in-game overlay of every play update: pause request, pause button, pause menu.
    int p_InGame();
    // One step of play once the station is built.
    int p_Game();
    // Eases the shown score towards the score and draws it with the shield icons and the ammunition bar.
    int p_ScoreDisplay();
    // The end-of-game overlay; in mode 10 it counts up to the return to the menu, below it fades out.
    int p_GameOver();
    // Rank text ("1st!" .. "4th") of the score among the station's four places, "" for none; the rank
    // number (0 for none) is left in nthPlace.
    String p_MyNth();

    // ---- pause menu and badge pop-ups (frontend/PauseMenu.cpp) ----
    int p_PauseMenu();
    int p_ShowBadges();

    // ---- state, by subsystem ----
    c_FlowState flow;
    c_WorldState world;
    c_PlayState play;
    c_EffectsState effects;
    c_DrawState draw;
    c_AssetState assets;
    c_MenuState menu;
    c_PauseState pause;
    c_SavedData saved;
    c_AudioState audio;
    c_InputState input;
    c_TimingState timing;
    c_PingState ping;
};

// The field of a c_MyApp that sits in group Group as Field, for tables of fields by name:
// MemberOf<&c_MyApp::menu, &c_MenuState::menuRow>(app) is app.menu.menuRow.
template <auto Group, auto Field>
auto& MemberOf(c_MyApp& app) {
    return (app.*Group).*Field;
}

// The ping endpoint: the server's "/housecall.php", host from VEXMOOR_PING_HOST or the built-in default.
String bb_Orvantide_PingURL();

// Gives every module global of the game and the framework its start-up value.
void bbInit();
// Creates the game object.
int bbMain();
