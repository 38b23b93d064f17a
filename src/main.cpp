// Process entry of the game: the program's start-up runs the globals' initialiser and creates the game.
#include "game/MyApp.h"
#include "host/BBGlfwGame.h"

int bb_std_main(int argc, char** argv) {
    bbInit();
    bbMain();
    return 0;
}

int main(int argc, char** argv) {
    BBTarvekGame::Main(argc, argv);
    return 0;
}
