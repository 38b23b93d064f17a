// The entry-point table in use, the default one that reaches no driver, and the switch that lets hosts and
// tests put another table in its place.
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"

namespace {

const gxtkGLApi kNoDriverGL = gxtkNoGL(BBGame::HostContextSize);
const gxtkGLApi* defaultGL = &kNoDriverGL;

}  // namespace

const gxtkGLApi* gxtkGL = &kNoDriverGL;

void gxtkSetGL(const gxtkGLApi* api) {
    gxtkGL = api ? api : defaultGL;
}

void gxtkSetDefaultGL(const gxtkGLApi* api) {
    if (!api) api = &kNoDriverGL;
    if (gxtkGL == defaultGL) gxtkGL = api;
    defaultGL = api;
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
