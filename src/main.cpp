// Process entry of the game: the program's start-up runs the globals' initialiser and creates the game.
#include "game/MyApp.h"
#include "host/CommandLine.h"
#include "host/glfw/BBGlfwGame.h"
#include "host/glfw/StartupErrors.h"
#include "runs/RunRecorder.h"
#include "runs/SubmitCommands.h"
#include "runs/desktop/RunCommands.h"

int bb_std_main(int argc, char** argv) {
    // Without its generated data the game would open a blank window: say where the data was looked for.
    bbRequireGameData("fonts/shadow_editundo.png");
    bbInit();
    bbMain();
    InstallRunRecorder(*BBGame::_game);
    return 0;
}

int main(int argc, char** argv) {
    // Options that answer at once (help, version, the runs list, a mistyped option) never open the game's
    // window; --watch opens one of its own.
    // The leaderboard commands take a list of runs and settings of their own.
    if (IsServerClientCommand(argc, argv)) return ServerClientCommand(argc, argv, stdout, stderr);
    const int answered = bbHandleCommandLine(argc, argv, stdout, stderr, kRunOptions, kRunOptionCount);
    if (answered >= 0) return answered;
    BBTarvekGame::Main(argc, argv);
    return 0;
}
