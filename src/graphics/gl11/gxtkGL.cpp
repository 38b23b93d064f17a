// The real OpenGL 1.1 entry-point table.
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"

namespace {

// Entries are matched to gxtkGLApi by position: swapping two of one signature, such as glEnable
// and glDisable, still compiles but calls the wrong function. The last is the host's size query,
// not OpenGL.
const gxtkGLApi kRealGL = {
    glViewport,
    glMatrixMode,
    glLoadIdentity,
    glOrtho,
    glEnableClientState,
    glVertexPointer,
    glTexCoordPointer,
    glColorPointer,
    glEnable,
    glDisable,
    glBlendFunc,
    glDrawArrays,
    glDrawElements,
    glClearColor,
    glClear,
    glScissor,
    glReadPixels,
    glGenTextures,
    glDeleteTextures,
    glBindTexture,
    glTexParameteri,
    glTexImage2D,
    glTexSubImage2D,
    glPixelStorei,
    glGetError,
    BBGame::HostContextSize,
};

}  // namespace

// The table is constant and has static storage, so the reference can be kept for the life of the
// process.
const gxtkGLApi& gxtkRealGL() {
    return kRealGL;
}
