// The real OpenGL 1.1 entry-point table and the switch that lets tests put another table in its place.
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"

namespace {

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
    BBGame::CurrentContextSize,
};

}  // namespace

const gxtkGLApi* gxtkGL = &kRealGL;

const gxtkGLApi& gxtkRealGL() {
    return kRealGL;
}

void gxtkSetGL(const gxtkGLApi* api) {
    gxtkGL = api ? api : &kRealGL;
}

// Lambdas without captures stand in for every entry point; texture names count up so that each surface gets
// its own.
gxtkGLApi gxtkNoGL(void (*windowSize)(int* width, int* height)) {
    return gxtkGLApi{
        [](GLint, GLint, GLsizei, GLsizei) {},
        [](GLenum) {},
        []() {},
        [](GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {},
        [](GLenum) {},
        [](GLint, GLenum, GLsizei, const GLvoid*) {},
        [](GLint, GLenum, GLsizei, const GLvoid*) {},
        [](GLint, GLenum, GLsizei, const GLvoid*) {},
        [](GLenum) {},
        [](GLenum) {},
        [](GLenum, GLenum) {},
        [](GLenum, GLint, GLsizei) {},
        [](GLenum, GLsizei, GLenum, const GLvoid*) {},
        [](GLclampf, GLclampf, GLclampf, GLclampf) {},
        [](GLbitfield) {},
        [](GLint, GLint, GLsizei, GLsizei) {},
        [](GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*) {},
        [](GLsizei n, GLuint* names) {
            static GLuint next = 0;
            for (GLsizei i = 0; i < n; ++i) names[i] = ++next;
        },
        [](GLsizei, const GLuint*) {},
        [](GLenum, GLuint) {},
        [](GLenum, GLenum, GLint) {},
        [](GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*) {},
        [](GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*) {},
        [](GLenum, GLint) {},
        []() -> GLenum { return GL_NO_ERROR; },
        windowSize,
    };
}
