// BBTarvekGame::Main: process start-up around the program's own start-up function.
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/Files.h"
#include "host/InputRecorder.h"
#include "host/QuietSound.h"
#include "host/glfw/BBGlfwGame.h"
#include "host/glfw/StartupErrors.h"

namespace {

// A recorded session replays the same game only from the save it started with: a copy of it goes beside
// the script (vexmoor-replay starts from it); with no save, an older copy there is removed.
void KeepStartingSave(const std::string& copy) {
    const FileReadResult save = ReadFilePrefix("./.tarvekstate", kStartingSaveMaxBytes);
    if (save.status == FileReadStatus::kOk) {
        if (WriteFileReplacing(copy, save.bytes).code != 0)
            std::fprintf(stderr, "vexmoor: cannot keep the starting save beside the script as %s\n",
                         copy.c_str());
    } else {
        ::unlink(copy.c_str());
    }
}

}  // namespace

// The program's start-up (defined beside main): gives every global its value and creates the application.
extern int bb_std_main(int argc, char** argv);

int BBTarvekGame::Main(int argc, char** argv) {
    bbWatchGlfwErrors();
    bbQuietSoundLibraries();
    if (!glfwInit()) {
        bbPrint("glfwInit failed");
        const std::string advice =
            bbGlfwFailureAdvice(bbLastGlfwError(), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        std::fprintf(stderr, "%s\n", advice.c_str());
        bbExit(-1);
    }
    new BBTarvekGame();
    // One game per directory: a second copy would overwrite the first one's saves.
    BBGame::_game->TakeStateOwnership();
    BBGlfwGame::_glfwGame->WatchFocusRequests();
    // VEXMOOR_RECORD=path writes the session's input as a replayable script.
    if (const char* path = std::getenv("VEXMOOR_RECORD")) {
        auto* recorder = new InputRecorder(path);
        if (recorder->Ok()) {
            KeepStartingSave(std::string(path) + kStartingSaveSuffix);
            BBGame::_game->SetRecorder(recorder);
            // The program ends through bbExit (F4, close request, Escape): finish the script there, so the
            // event that ended the session and the final "end" line are kept.
            bbSetExitHook([] {
                if (InputRecorder* r = BBGame::_game ? BBGame::_game->Recorder() : nullptr) r->Finish();
            });
        } else {
            bbPrint(String("Cannot record input to ") + String(path));
            delete recorder;
        }
    }
    bbInstallSignalHandlers();
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    try {
        bb_std_main(argc, argv);
    } catch (ThrowableObject* ex) {
        glfwTerminate();
        BBGame::_game->Die(ex);
    } catch (ThrowableObject& ex) {
        glfwTerminate();
        BBGame::_game->Die(&ex);
    }
    if (BBGame::_game->Delegate()) BBGlfwGame::_glfwGame->Run();
    glfwTerminate();
    return 0;
}
