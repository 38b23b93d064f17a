// The real OpenGL 1.1 entry-point table and the switch that lets tests put another table in its place.
#include <GLFW/glfw3.h>

#include "graphics/gxtkGraphics.h"

namespace {

// The device draws into whichever window's context is current; without one there is nothing to size.
void CurrentWindowSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (GLFWwindow* window = glfwGetCurrentContext()) glfwGetWindowSize(window, width, height);
}

const gxtkGLApi kRealGL = {
    glViewport,        glMatrixMode,      glLoadIdentity,  glOrtho,      glEnableClientState, glVertexPointer,
    glTexCoordPointer, glColorPointer,    glEnable,        glDisable,    glBlendFunc,         glDrawArrays,
    glDrawElements,    glClearColor,      glClear,         glScissor,    glReadPixels,        glGenTextures,
    glDeleteTextures,  glBindTexture,     glTexParameteri, glTexImage2D, glTexSubImage2D,     glPixelStorei,
    glGetError,        CurrentWindowSize,
};

}  // namespace

const gxtkGLApi* gxtkGL = &kRealGL;

const gxtkGLApi& gxtkRealGL() {
    return kRealGL;
}

void gxtkSetGL(const gxtkGLApi* api) {
    gxtkGL = api ? api : &kRealGL;
}
