// HeadlessGame: the desktop mode answer of the windowless host.
#include "host/HeadlessGame.h"

BBDisplayMode* HeadlessGame::GetDesktopMode() {
    if (!hasDesktop) return nullptr;
    BBDisplayMode* m = new BBDisplayMode();
    m->width = desktopWidth;
    m->height = desktopHeight;
    return m;
}
