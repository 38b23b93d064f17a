// Process entry of the game: the program's start-up runs the globals' initialiser and creates the game.
#include "game/MyApp.h"
#include "host/BBGlfwGame.h"
#include "runs/RunCommands.h"
#include "runs/RunRecorder.h"

int bb_std_main(int argc, char** argv) {
    bbInit();
    bbMain();
    InstallRunRecorder(*BBGame::_game);
    return 0;
}

int main(int argc, char** argv) {
    if (const int rc = RunCommandLine(argc, argv); rc >= 0) return rc;
    BBTarvekGame::Main(argc, argv);
    return 0;
}
