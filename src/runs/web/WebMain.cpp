// The module's entry: the page starts it once its storage is read, its data unpacked and the player has
// clicked or tapped (the browser starts sound only inside such a gesture), with the page's arguments. With
// none it starts the game; "--watch RUN" plays a run file on the canvas; "--replay SCRIPT [--at N]..."
// replays an input script as vexmoor-replay does and hands the digest to the page.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "game/MyApp.h"
#include "game/Names.h"
#include "graphics/RenderBackend.h"
#include "graphics/gles2/GLES2Backend.h"
#include "host/Files.h"
#include "host/InputScript.h"
#include "host/web/BBWebGame.h"
#include "host/web/WebHttp.h"
#include "host/web/WebPage.h"
#include "net/AsyncEvent.h"
#include "net/Http.h"
#include "runs/Digest.h"
#include "runs/Replay.h"
#include "runs/RunFile.h"
#include "runs/RunRecorder.h"
#include "runs/web/WebWatch.h"

namespace {

// A file of the generated data every game needs: without it the packs did not arrive whole.
const char* const kDataProbe = "/data/dravi_font.png";

bool Exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The WebGL 1 context on the page's canvas, current from now on; false when the browser has none.
bool OpenCanvasContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0) return false;
    emscripten_webgl_make_context_current(context);
    ++BBGame::graphicsSeq;
    return true;
}

// The canvas is drawn through WebGL 1 (the OpenGL ES 2.0 backend), sized by the host's context.
void UseCanvasBackend() {
    gxtkSetBackend(&gxtkGLES2());
}

void CanvasSize(int* width, int* height) {
    if (emscripten_get_canvas_element_size("#canvas", width, height) != EMSCRIPTEN_RESULT_SUCCESS ||
        *width < 1 || *height < 1) {
        *width = 640;
        *height = 480;
    }
}

std::string ReadWhole(const std::string& path) {
    const FileReadResult file = ReadFilePrefix(path, kRunMaxBytes);
    return file.status == FileReadStatus::kOk ? file.bytes : std::string();
}

// Pictures of a replay drawn through WebGL on the page's canvas, sized as the script's largest device;
// each is written as raw RGB rows, top row first (what the page's tests compare with the native frames).
class CanvasReplayPictures : public ReplayPictures {
  public:
    bool Open(int width, int height) override {
        emscripten_set_canvas_element_size("#canvas", width, height);
        if (!OpenCanvasContext()) return false;
        UseCanvasBackend();
        return true;
    }
    bool Write(const std::string& path, int width, int height) override {
        std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
        gxtkBackend().ReadPixels(0, 0, width, height, argb.data());
        std::string rgb(argb.size() * 3, '\0');
        for (size_t i = 0; i < argb.size(); ++i) {
            rgb[3 * i] = static_cast<char>((argb[i] >> 16) & 255);
            rgb[3 * i + 1] = static_cast<char>((argb[i] >> 8) & 255);
            rgb[3 * i + 2] = static_cast<char>(argb[i] & 255);
        }
        return WriteFileReplacing(path, rgb).code == 0;
    }
};

// Replays the script as vexmoor-replay does (a fresh directory) and gives the page the digest, with the
// digests of the checkpoints first, and the saved state the game left. With frame steps the frames after
// those steps are drawn on the canvas and kept as /replay-frame-N.rgb.
int ReplayScript(const std::string& scriptPath, const std::set<int>& checkpoints,
                 const std::set<int>& frames) {
    FileReadResult text = ReadFileBounded(scriptPath, kRunMaxBytes);
    InputScript script;
    std::string error;
    if (text.status != FileReadStatus::kOk || !ParseInputScript(text.bytes, script, error)) {
        WebPageFail("The input script cannot be read: " + (error.empty() ? scriptPath : error));
        return 2;
    }
    ::mkdir("/replay", 0755);
    if (::chdir("/replay") != 0) return 1;
    const int fd = ::open("/replay-digest.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ReplayOptions options;
    options.dataDir = BBWebGame::kDataDir;
    options.checkpoints = checkpoints;
    CanvasReplayPictures canvas;
    options.pictureMaker = &canvas;
    for (const int step : frames) options.pictures[step] = "/replay-frame-" + std::to_string(step) + ".rgb";
    const int rc = RunReplay(script, options, fd);
    ::close(fd);
    WebPageDigest(ReadWhole("/replay-digest.txt"), ReadWhole("/replay/.tarvekstate"));
    return rc;
}

// "--get URL": one request of the framework's HTTP client (through fetch here); the page gets
// "STATUS\nTEXT" as the digest. The answer arrives in a later pass of the async events, run each frame.
class OneRequest : public c_IOnHttpRequestComplete {
  public:
    void p_OnHttpRequestComplete(c_HttpRequest* request) override {
        emscripten_cancel_main_loop();
        WebPageDigest(std::to_string(request->p_Status()) + "\n" + request->p_ResponseText().ToUtf8(),
                      std::string());
    }
};

int GetUrl(const std::string& url) {
    static OneRequest done;
    auto* request = new c_HttpRequest();
    request->p_Open("GET", String(url), &done);
    request->p_Send();
    emscripten_set_main_loop([] { bb_asyncevent_UpdateAsyncEvents(); }, 0, 0);
    return 0;
}

}  // namespace

extern "C" {

// A run kept during the frame goes to the browser's storage at once, and the page lists it.
// The touch stick steers only in play that a tap started, while nothing is over it.
bool WantsTouchStick(const c_MyApp& app) {
    return app.flow.mode == kModePlay && app.input.controlMode == kControlModeTouch &&
           app.pause.paused == 0 && app.flow.gameEnded == 0 && app.menu.optionsOpen == 0;
}

void AfterFrame() {
    const auto* app = dynamic_cast<const c_MyApp*>(bb_app__app);
    if (BBWebGame::_webGame) BBWebGame::_webGame->SetTouchStickEnabled(app && WantsTouchStick(*app));
    static bool menuShown = false;
    if (!menuShown && app && app->flow.mode == kModeMenu) {
        menuShown = true;
        WebPageMenuShown();
    }
    static std::string lastRun;
    auto* runs = BBGame::_game ? dynamic_cast<RunRecorder*>(BBGame::_game->Delegate()) : nullptr;
    if (runs && runs->LastSaved() != lastRun) {
        lastRun = runs->LastSaved();
        bbWebSyncStorage();
        WebPageRunsChanged();
    }
}

// The game starts, and with it its sound, on the canvas's host.
EMSCRIPTEN_KEEPALIVE void vexmoor_web_play() {
    BBWebGame* host = BBWebGame::_webGame;
    if (!host || host->Started()) return;
    try {
        bbInit();
        bbMain();
        InstallRunRecorder(*host);
    } catch (ThrowableObject* ex) {
        host->Die(ex);
    } catch (ThrowableObject& ex) {
        host->Die(&ex);
    }
    if (!host->Delegate()) {
        WebPageFail("The game did not start.");
        return;
    }
    host->afterFrame = AfterFrame;
    host->StartGame();
    host->InstallEventHandlers();
}

// The canvas's size in device pixels changed (the page resized it).
EMSCRIPTEN_KEEPALIVE void vexmoor_web_resize(int width, int height) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnCanvasSize(width, height);
}

// The digest of the game under way (as vexmoor-replay prints it), for the page's tests; empty before the
// game starts. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* vexmoor_web_digest() {
    static std::string text;
    const auto* app = dynamic_cast<const c_MyApp*>(bb_app__app);
    text = app && BBGame::_game ? GameDigest(*app, BBGame::_game->UpdateCount()) : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void vexmoor_web_visibility(int visible) {
    if (BBWebGame::_webGame) BBWebGame::_webGame->OnVisibility(visible != 0);
}

}  // extern "C"

int main(int argc, char** argv) {
    bbWebUseFetch();
    std::string watchPath, replayPath, getUrl;
    std::set<int> checkpoints, frames;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--watch") == 0) watchPath = argv[i + 1];
        if (std::strcmp(argv[i], "--replay") == 0) replayPath = argv[i + 1];
        if (std::strcmp(argv[i], "--get") == 0) getUrl = argv[i + 1];
        if (std::strcmp(argv[i], "--at") == 0) checkpoints.insert(std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--frame") == 0) frames.insert(std::atoi(argv[i + 1]));
    }
    if (!Exists(kDataProbe)) {
        WebPageFail("The game's data did not arrive whole (" + std::string(kDataProbe) +
                    " is missing). Reload the page to try again.");
        return 1;
    }
    if (!getUrl.empty()) return GetUrl(getUrl);
    if (!replayPath.empty()) return ReplayScript(replayPath, checkpoints, frames);

    if (!OpenCanvasContext()) {
        WebPageFail("This browser cannot draw the game: WebGL is turned off or not available.");
        return 1;
    }
    UseCanvasBackend();
    int width, height;
    CanvasSize(&width, &height);
    if (!watchPath.empty()) return WebWatchStart(watchPath, width, height);

    // The game's working directory is the page's storage: the saved state and the kept runs.
    if (::chdir(BBWebGame::kSaveDir) != 0) {
        WebPageFail("The browser's storage for saved games could not be opened.");
        return 1;
    }
    auto* host = new BBWebGame();
    host->OnCanvasSize(width, height);
    vexmoor_web_play();
    return 0;
}
