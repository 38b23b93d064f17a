// The play tests' shared game object, built on first use and kept for the whole test program.
#include "play/PlayWorld.h"

namespace play {

World& TheWorld() {
    // Lives until the process ends, like the game object it holds.
    static World* world = new World();
    return *world;
}

}  // namespace play
