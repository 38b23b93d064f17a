// Process entry of the game.
#include "host/BBGlfwGame.h"

int main(int argc, char** argv) {
    BBTarvekGame::Main(argc, argv);
    return 0;
}
