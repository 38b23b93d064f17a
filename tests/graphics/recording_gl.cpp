// The recording OpenGL table used by the device and surface tests.
#include "recording_gl.h"

#include <sstream>

#include "host/BBGame.h"

namespace recgl {

namespace {

// Stands in for the OpenGL driver by logging the calls made through a table of functions. The
// table entries write here, and Named(), Count() and Draws() only read, so a test can query the
// log repeatedly. Window size, size refusal and pixel values are set by the test through S() and
// take effect at the next call that uses them.
State state;

void Log(const char* name, std::vector<double> args) {
    state.calls.push_back({name, std::move(args)});
}

double P(const void* p) {
    // Addresses are kept as doubles to fit the common argument list; they are exact up to 2^53, so
    // a test can compare them with a pointer converted the same way.
    return static_cast<double>(reinterpret_cast<uintptr_t>(p));
}

const char* ModeName(double mode) {
    // The log holds the mode as a double; the cast recovers the enum exactly, as a double
    // represents every 32-bit integer.
    switch (static_cast<GLenum>(mode)) {
        case GL_POINTS:
            return "points";
        case GL_LINES:
            return "lines";
        case GL_TRIANGLES:
            return "triangles";
        case GL_TRIANGLE_FAN:
            return "fan";
        default:
            return "?";
    }
}

bool PowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Entries are matched to the members of gxtkGLApi by position, so their order must follow that
// declaration. Swapping two with the same signature, such as Enable and Disable, would still
// compile and log the wrong names. The lambdas capture nothing and reach the log through the
// file's state.
const gxtkGLApi kTable = {
    [](GLint x, GLint y, GLsizei w, GLsizei h) {
        Log("Viewport", {double(x), double(y), double(w), double(h)});
    },
    [](GLenum mode) { Log("MatrixMode", {double(mode)}); },
    []() { Log("LoadIdentity", {}); },
    [](GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
        Log("Ortho", {l, r, b, t, n, f});
    },
    [](GLenum a) { Log("EnableClientState", {double(a)}); },
    [](GLint size, GLenum type, GLsizei stride, const GLvoid* p) {
        Log("VertexPointer", {double(size), double(type), double(stride), P(p)});
    },
    [](GLint size, GLenum type, GLsizei stride, const GLvoid* p) {
        Log("TexCoordPointer", {double(size), double(type), double(stride), P(p)});
    },
    [](GLint size, GLenum type, GLsizei stride, const GLvoid* p) {
        Log("ColorPointer", {double(size), double(type), double(stride), P(p)});
    },
    [](GLenum cap) { Log("Enable", {double(cap)}); },
    [](GLenum cap) { Log("Disable", {double(cap)}); },
    [](GLenum s, GLenum d) {
        Log("BlendFunc", {double(s), double(d)});
    },
    [](GLenum mode, GLint first, GLsizei count) {
        Log("DrawArrays", {double(mode), double(first), double(count)});
    },
    [](GLenum mode, GLsizei count, GLenum type, const GLvoid* p) {
        Log("DrawElements", {double(mode), double(count), double(type), P(p)});
    },
    [](GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
        Log("ClearColor", {r, g, b, a});
    },
    [](GLbitfield mask) { Log("Clear", {double(mask)}); },
    [](GLint x, GLint y, GLsizei w, GLsizei h) {
        Log("Scissor", {double(x), double(y), double(w), double(h)});
    },
    [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, GLvoid* pixels) {
        Log("ReadPixels", {double(x), double(y), double(w), double(h), double(format), double(type)});
        // Writes one unsigned per pixel whatever format and type were asked for, so the buffer
        // needs room for w * h of them. Without a readValue function the block is filled with
        // zeros.
        auto* out = static_cast<unsigned*>(pixels);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) out[r * w + c] = state.readValue ? state.readValue(c, r) : 0;
    },
    [](GLsizei n, GLuint* names) {
        // Names are consecutive: with nextTexture at 5, asking for 3 gives 5, 6 and 7, and the log
        // keeps the count and the first name.
        for (GLsizei i = 0; i < n; ++i) names[i] = state.nextTexture++;
        Log("GenTextures", {double(n), double(names[0])});
    },
    [](GLsizei n, const GLuint* names) {
        Log("DeleteTextures", {double(n), double(names[0])});
    },
    [](GLenum target, GLuint name) {
        Log("BindTexture", {double(target), double(name)});
    },
    [](GLenum target, GLenum pname, GLint param) {
        Log("TexParameteri", {double(target), double(pname), double(param)});
    },
    [](GLenum, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type,
       const GLvoid* p) {
        // Target and border are left out of the log, so width and height are arguments 2 and 3.
        // The pixels are logged by address only; just TexSubImage2D copies bytes.
        Log("TexImage2D", {double(level), double(internalFormat), double(w), double(h), double(format),
                           double(type), P(p)});
        // A refusal shows only as a pending error, as in OpenGL, so the caller learns of it by
        // calling GetError. 100x64 is refused because of its width, 128x64 is accepted. An
        // accepted size does not clear an earlier error.
        if (state.refuseNonPowerOfTwo && !(PowerOfTwo(w) && PowerOfTwo(h)))
            state.pendingError = GL_INVALID_VALUE;
    },
    [](GLenum, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
       const GLvoid* p) {
        Log("TexSubImage2D",
            {double(level), double(x), double(y), double(w), double(h), double(format), double(type), P(p)});
        // Bytes per pixel follow from the format, and anything not listed counts as one byte.
        const size_t perPixel = format == GL_RGBA              ? 4
                                : format == GL_RGB             ? 3
                                : format == GL_LUMINANCE_ALPHA ? 2
                                                               : 1;
        const auto* bytes = static_cast<const unsigned char*>(p);
        // Expects rows without padding: a 3x2 GL_RGB block is read as 18 bytes. The copy stays
        // valid after the caller frees its pixels.
        state.uploads.emplace_back(bytes, bytes + static_cast<size_t>(w) * h * perPixel);
    },
    [](GLenum pname, GLint param) {
        Log("PixelStorei", {double(pname), double(param)});
    },
    []() -> GLenum {
        GLenum e = state.pendingError;
        // Reading the error clears it, so a second call returns GL_NO_ERROR and a retry with an
        // accepted size is not blamed for the first refusal.
        state.pendingError = GL_NO_ERROR;
        return e;
    },
    [](int* w, int* h) {
        *w = state.windowWidth;
        *h = state.windowHeight;
    },
};

}  // namespace

State& S() {
    return state;
}

void Reset() {
    state = State();
}

const gxtkGLApi& Table() {
    return kTable;
}

std::vector<Call> Named(const std::string& name) {
    // Returns copies, so the result survives a later clearing of the log.
    std::vector<Call> out;
    for (const Call& c : state.calls)
        if (c.name == name) out.push_back(c);
    return out;
}

int Count(const std::string& name) {
    return static_cast<int>(Named(name).size());
}

std::vector<std::string> Draws() {
    std::vector<std::string> out;
    for (const Call& c : state.calls) {
        std::ostringstream s;
        if (c.name == "DrawArrays") {
            // A fan of 5 vertices starting at 4 becomes "fan 4+5".
            s << ModeName(c.args[0]) << " " << c.args[1] << "+" << c.args[2];
        } else if (c.name == "DrawElements") {
            // Argument 1 is the index count here, not a first vertex: 6 indices give "indexed
            // triangles 6".
            s << "indexed " << ModeName(c.args[0]) << " " << c.args[1];
        } else {
            continue;
        }
        out.push_back(s.str());
    }
    return out;
}

}  // namespace recgl

void RecordingGL::SetUp() {
    // Clears the log before the table is installed, so calls made while installing it would be
    // kept.
    recgl::Reset();
    gxtkSetGL(&recgl::Table());
    savedSeq_ = BBGame::graphicsSeq;
    BBGame::graphicsSeq = 1;
}

void RecordingGL::TearDown() {
    gxtkSetGL(nullptr);
    BBGame::graphicsSeq = savedSeq_;
}
