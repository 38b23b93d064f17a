// A small application on the real host: reports its callbacks so a script can watch the window's life.
#include <cstdio>

#include "app/App.h"
#include "host/glfw/BBGlfwGame.h"

namespace {

class WindowApp : public c_App {
  public:
    int updates = 0, renders = 0;
    int p_OnCreate() override {
        bbPrint(String("create ") + String(bb_app_DeviceWidth()) + "x" + String(bb_app_DeviceHeight()));
        bb_app_SetUpdateRate(60);
        return 0;
    }
    int p_OnUpdate() override {
        ++updates;
        if (updates == 30) bbPrint(String("updates 30 renders ") + String(renders > 0 ? 1 : 0));
        return 0;
    }
    int p_OnRender() override {
        ++renders;
        return 0;
    }
};

}  // namespace

int bb_std_main(int argc, char** argv) {
    bb_app_InitGlobals();
    new WindowApp();
    return 0;
}

int main(int argc, char** argv) {
    BBTarvekGame::Main(argc, argv);
    return 0;
}
