// c_Image, c_Frame, c_GraphicsContext and the bb_graphics_* functions that forward drawing to the device.
#include "graphics/Graphics.h"

#include <cmath>
#include <cstdio>

#include "core/Error.h"
#include "host/BBGame.h"
#include "host/Data.h"

// Keeps the drawing state in one shared context and passes it on to the device. A device must be
// set before images can be loaded, and drawing reaches it only between BeginRender and EndRender;
// outside them the setters just record their values. Colour, alpha, blend and scissor are
// forwarded at once, while matrix changes only mark the context dirty and are sent by p_Validate
// right before a draw. Images are cut into frames when set up, and the image calls pick one
// through DrawableFrame and draw it with DrawFrame.
gxtkGraphics* bb_graphics_device = nullptr;
gxtkGraphics* bb_graphics_renderDevice = nullptr;
// Made before anything else runs, so that the game object can be built against it.
c_GraphicsContext* bb_graphics_context = new c_GraphicsContext();

namespace {

// A matrix is stored as ix, iy, jx, jy, tx, ty. matrixTop counts floats, not matrices, so it moves
// in steps of this size.
constexpr int kMatrixFloats = 6;

// The file whose frames p_Init2 is laying out, while bb_graphics_LoadImage2 loads it.
const String* g_framesOf = nullptr;

// The fatal stop for frames that do not fit their picture; first names the file on standard error, since
// the message alone cannot tell which of the game's pictures is damaged.
[[noreturn]] void FrameOutsideSurface() {
    // Null when p_Init2 was called other than through LoadImage2; then only the general message
    // appears.
    if (g_framesOf) {
        const String real = BBGame::_game ? BBGame::_game->PathToFilePath(*g_framesOf) : *g_framesOf;
        std::fprintf(stderr, "vexmoor: the image %s is too small for its frames\n", real.ToUtf8().c_str());
        std::fflush(stderr);
    }
    bbError("Image frame outside surface");
}

bool IsIdentity(float ix, float iy, float jx, float jy, float tx, float ty) {
    // The comparison is exact: a turn by 360 degrees leaves a tiny sine and still counts as a
    // transform.
    return ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0;
}

void SetContextMatrix(c_GraphicsContext* c, float ix, float iy, float jx, float jy, float tx, float ty) {
    c->xAxisX = ix;
    c->xAxisY = iy;
    c->yAxisX = jx;
    c->yAxisY = jy;
    c->originX = tx;
    c->originY = ty;
    c->hasTransform = !IsIdentity(ix, iy, jx, jy, tx, ty);
    // Set even when the values are unchanged, since p_Validate looks at nothing but this flag.
    c->matrixDirty = true;
}

// The frame's pixels with its top-left corner at (x, y) under the device's current matrix.
void DrawFrame(gxtkGraphics* device, c_Image* image, c_Frame* frame, float x, float y) {
    // The flag promises a single frame at (0, 0) of the surface's full size, so no source
    // rectangle is needed.
    if (image->flags & ImageWholeSurface) {
        device->DrawSurface(image->surface, x, y);
    } else {
        device->DrawSurface2(image->surface, x, y, frame->x, frame->y, image->width, image->height);
    }
}

// The frame to draw, or null when there is nothing to draw it on.
c_Frame* DrawableFrame(c_Image* image, int frame) {
    // The null test has to come before the frame count is read from the image.
    if (!bb_graphics_renderDevice || !image || frame < 0 || frame >= Length(image->frames)) return nullptr;
    return image->frames[static_cast<size_t>(frame)];
}

}  // namespace

// ---- c_Image ----

c_Image::~c_Image() {
    for (c_Frame* f : frames) delete f;
    // With a source image the surface is only borrowed, and freeing it here would pull it from
    // under its owner.
    if (sourceImage) return;
    if (bb_graphics_device) {
        bb_graphics_device->ReleaseSurface(surface);
    } else {
        delete surface;
    }
}

void c_Image::Attach(gxtkSurface* s) {
    if (surface) bbError("Image already initialized");
    surface = s;
}

c_Image* c_Image::p_Init(gxtkSurface* s, int frameCount, int f) {
    Attach(s);
    // No frames at all would leave nothing to divide the surface by.
    if (frameCount < 1) frameCount = 1;
    // Whole-number division: a surface 100 wide with 3 frames gives width 33 and frames at 0, 33
    // and 66, leaving the last column unused.
    width = (s ? s->Width() : 0) / frameCount;
    height = s ? s->Height() : 0;
    frames.clear();
    frames.reserve(static_cast<size_t>(frameCount));
    for (int i = 0; i < frameCount; ++i) frames.push_back(new c_Frame(i * width, 0));
    // Comes last because the borders shrink width, while the frame offsets above need the full
    // step.
    p_ApplyFlags(f);
    return this;
}

c_Image* c_Image::p_Init2(gxtkSurface* s, int x, int y, int frameWidth, int frameHeight, int frameCount,
                          int f, c_Image* source, int srcX, int srcY, int srcWidth, int srcHeight) {
    Attach(s);
    sourceImage = source;
    width = frameWidth;
    height = frameHeight;
    frames.clear();
    // A negative count would turn into a huge size_t here.
    if (frameCount > 0) frames.reserve(static_cast<size_t>(frameCount));
    // The cursor is relative to the source region; srcX and srcY are added only when a frame is
    // stored.
    int cx = x, cy = y;
    for (int i = 0; i < frameCount; ++i) {
        // With a region 64 wide and frames of 32, frames starting at x = 0 sit at 0 and 32; the
        // third would end at 96, so it moves to the next row.
        if (cx + width > srcWidth) {
            cy += height;
            if (width > srcWidth) FrameOutsideSurface();
            // Only the first row starts at x; later rows begin at the region's left edge.
            cx = 0;
        }
        if (cy + height > srcHeight) FrameOutsideSurface();
        frames.push_back(new c_Frame(srcX + cx, srcY + cy));
        cx += width;
    }
    p_ApplyFlags(f);
    return this;
}

int c_Image::p_ApplyFlags(int f) {
    flags = f;
    // The frame moves in by one pixel and loses two in width: a frame at 20 that is 10 wide
    // becomes one at 21 that is 8 wide.
    if (flags & ImagePadX) {
        for (c_Frame* frame : frames) frame->x += 1;
        width -= 2;
    }
    if (flags & ImagePadY) {
        for (c_Frame* frame : frames) frame->y += 1;
        height -= 2;
    }
    // Runs after the borders are taken off, so the handle is the centre of the visible part: 4 for
    // a width of 8. The flag is dropped because the handle is now held as plain numbers.
    if (flags & ImageMidHandle) {
        flags &= ~ImageMidHandle;
        handleX = static_cast<float>(width) * 0.5f;
        handleY = static_cast<float>(height) * 0.5f;
    }
    // A single frame with a border fails this test, since its corner has moved to 1.
    if (surface && frames.size() == 1 && frames[0]->x == 0 && frames[0]->y == 0 &&
        width == surface->Width() && height == surface->Height()) {
        flags |= ImageWholeSurface;
    }
    return 0;
}

int c_Image::p_SetHandle(float x, float y) {
    handleX = x;
    handleY = y;
    flags &= ~ImageMidHandle;
    return 0;
}

// ---- c_GraphicsContext ----

c_GraphicsContext::c_GraphicsContext() : matrixStack(32 * kMatrixFloats) {}

c_GraphicsContext::~c_GraphicsContext() {
    // Only the default font belongs to the context; a font given to SetFont is not freed here.
    delete defaultFont;
}

int c_GraphicsContext::p_Validate() {
    // Without a render device the flag stays set, so the matrix is still sent later.
    if (matrixDirty && bb_graphics_renderDevice) {
        bb_graphics_renderDevice->SetMatrix(xAxisX, xAxisY, yAxisX, yAxisY, originX, originY);
        matrixDirty = false;
    }
    return 0;
}

// ---- module functions ----

void bb_graphics_InitGlobals() {
    bb_graphics_device = nullptr;
    bb_graphics_renderDevice = nullptr;
    // Also frees a loaded default font. The device is already null here, so the font's surface is
    // deleted directly instead of going through ReleaseSurface.
    delete bb_graphics_context;
    bb_graphics_context = new c_GraphicsContext();
}

int bb_graphics_SetGraphicsDevice(gxtkGraphics* device) {
    // Drawing moves to this device at the next BeginRender, which copies the pointer.
    bb_graphics_device = device;
    return 0;
}

c_Image* bb_graphics_LoadImage(const String& path, int frameCount, int flags) {
    if (!bb_graphics_device) return nullptr;
    gxtkSurface* surface = bb_graphics_device->LoadSurface(bb_data_FixDataPath(path));
    if (!surface) return nullptr;
    return (new c_Image())->p_Init(surface, frameCount, flags);
}

namespace {

c_Image* LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount, int flags,
                    bool decodeNow) {
    if (!bb_graphics_device) return nullptr;
    const String file = bb_data_FixDataPath(path);
    gxtkSurface* surface =
        decodeNow ? bb_graphics_device->LoadSurface(file) : bb_graphics_device->LoadSurfaceUndecoded(file);
    if (!surface) return nullptr;
    // Points at a local string, so it must be cleared before this function returns.
    g_framesOf = &file;
    c_Image* image = (new c_Image())
                         ->p_Init2(surface, 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr, 0, 0,
                                   surface->Width(), surface->Height());
    g_framesOf = nullptr;
    return image;
}

}  // namespace

c_Image* bb_graphics_LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount,
                                int flags) {
    return LoadImage2(path, frameWidth, frameHeight, frameCount, flags, true);
}

c_Image* bb_graphics_LoadImageUndecoded(const String& path, int frameWidth, int frameHeight, int frameCount,
                                        int flags) {
    return LoadImage2(path, frameWidth, frameHeight, frameCount, flags, false);
}

c_Image* bb_graphics_CreateImage(int width, int height, int frameCount, int flags) {
    if (!bb_graphics_device) return nullptr;
    // One strip holds all frames, which p_Init divides again: 3 frames of width 20 make a surface
    // 60 wide.
    gxtkSurface* surface = bb_graphics_device->CreateSurface(width * frameCount, height);
    if (!surface) return nullptr;
    return (new c_Image())->p_Init(surface, frameCount, flags);
}

int bb_graphics_BeginRender(int deviceWidth, int deviceHeight) {
    // Has to come first, so that the setters below reach the device as well as the context.
    bb_graphics_renderDevice = bb_graphics_device;
    c_GraphicsContext* c = bb_graphics_context;
    // Drops any matrices left pushed by the previous frame.
    c->matrixTop = 0;
    SetContextMatrix(c, 1, 0, 0, 1, 0, 0);
    bb_graphics_SetColor(255, 255, 255);
    bb_graphics_SetAlpha(1);
    bb_graphics_SetBlend(0);
    bb_graphics_SetScissor(0, 0, static_cast<float>(deviceWidth), static_cast<float>(deviceHeight));
    return 0;
}

int bb_graphics_EndRender() {
    bb_graphics_renderDevice = nullptr;
    return 0;
}

int bb_graphics_SetColor(float r, float g, float b) {
    c_GraphicsContext* c = bb_graphics_context;
    c->colorR = r;
    c->colorG = g;
    c->colorB = b;
    if (bb_graphics_renderDevice) bb_graphics_renderDevice->SetColor(r, g, b);
    return 0;
}

int bb_graphics_SetAlpha(float alpha) {
    bb_graphics_context->alpha = alpha;
    if (bb_graphics_renderDevice) bb_graphics_renderDevice->SetAlpha(alpha);
    return 0;
}

int bb_graphics_SetBlend(int blend) {
    bb_graphics_context->blend = blend;
    if (bb_graphics_renderDevice) bb_graphics_renderDevice->SetBlend(blend);
    return 0;
}

int bb_graphics_SetScissor(float x, float y, float w, float h) {
    c_GraphicsContext* c = bb_graphics_context;
    c->scissorX = x;
    c->scissorY = y;
    c->scissorWidth = w;
    c->scissorHeight = h;
    if (bb_graphics_renderDevice) {
        // The device gets whole pixels, cut towards zero (10.7 becomes 10), while the context
        // keeps the fractions.
        bb_graphics_renderDevice->SetScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                                             static_cast<int>(h));
    }
    return 0;
}

int bb_graphics_SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    SetContextMatrix(bb_graphics_context, ix, iy, jx, jy, tx, ty);
    return 0;
}

int bb_graphics_SetMatrix2(const Array<float>& m) {
    if (Length(m) < kMatrixFloats) return 0;
    return bb_graphics_SetMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

int bb_graphics_Transform(float ix, float iy, float jx, float jy, float tx, float ty) {
    c_GraphicsContext* c = bb_graphics_context;
    // All six results are worked out from the old matrix before any is stored. After Translate(10,
    // 0), Scale(2, 2) keeps the origin at 10, so the point (3, 0) lands at 2 * 3 + 10 = 16.
    SetContextMatrix(c, ix * c->xAxisX + iy * c->yAxisX, ix * c->xAxisY + iy * c->yAxisY,
                     jx * c->xAxisX + jy * c->yAxisX, jx * c->xAxisY + jy * c->yAxisY,
                     tx * c->xAxisX + ty * c->yAxisX + c->originX,
                     tx * c->xAxisY + ty * c->yAxisY + c->originY);
    return 0;
}

int bb_graphics_Transform2(const Array<float>& m) {
    if (Length(m) < kMatrixFloats) return 0;
    return bb_graphics_Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

int bb_graphics_Translate(float x, float y) {
    return bb_graphics_Transform(1, 0, 0, 1, x, y);
}

int bb_graphics_Scale(float x, float y) {
    return bb_graphics_Transform(x, 0, 0, y, 0, 0);
}

int bb_graphics_Rotate(float angle) {
    const double th = static_cast<double>(angle * D2R);
    const float cs = static_cast<float>(std::cos(th)), sn = static_cast<float>(std::sin(th));
    // At 90 degrees the x axis becomes (0, -1), which points up on a screen whose y grows
    // downwards.
    return bb_graphics_Transform(cs, -sn, sn, cs, 0, 0);
}

int bb_graphics_PushMatrix() {
    c_GraphicsContext* c = bb_graphics_context;
    // Size and top are both multiples of six, so a full stack is met exactly: 192 floats hold 32
    // matrices, then 384 hold 64. Growing must come before m is taken, as resize may move the
    // storage.
    if (c->matrixTop == Length(c->matrixStack)) c->matrixStack.resize(c->matrixStack.size() * 2);
    float* m = &c->matrixStack[static_cast<size_t>(c->matrixTop)];
    m[0] = c->xAxisX;
    m[1] = c->xAxisY;
    m[2] = c->yAxisX;
    m[3] = c->yAxisY;
    m[4] = c->originX;
    m[5] = c->originY;
    c->matrixTop += kMatrixFloats;
    return 0;
}

int bb_graphics_PopMatrix() {
    c_GraphicsContext* c = bb_graphics_context;
    // An unmatched pop would read in front of the stack.
    if (c->matrixTop < kMatrixFloats) return 0;
    c->matrixTop -= kMatrixFloats;
    const float* m = &c->matrixStack[static_cast<size_t>(c->matrixTop)];
    // Going through SetContextMatrix marks the restored matrix dirty, so the next draw sends it
    // again.
    SetContextMatrix(c, m[0], m[1], m[2], m[3], m[4], m[5]);
    return 0;
}

int bb_graphics_SetFont(c_Image* font, int firstChar) {
    c_GraphicsContext* c = bb_graphics_context;
    if (!font) {
        // Loaded at the first need and kept in the context. After a failed load the font is null,
        // and the next call with a null font tries again.
        if (!c->defaultFont) c->defaultFont = bb_graphics_LoadImage("dravi_font.png", 96, ImagePadX);
        if (!c->defaultFont) {
            c->font = nullptr;
            c->firstChar = 32;
            return 0;
        }
        font = c->defaultFont;
        // Replaces the caller's value, so that frame 0 stands for the space character.
        firstChar = 32;
    }
    c->font = font;
    c->firstChar = firstChar;
    return 0;
}

int bb_graphics_DrawRect(float x, float y, float w, float h) {
    if (!bb_graphics_renderDevice) return 0;
    bb_graphics_context->p_Validate();
    return bb_graphics_renderDevice->DrawRect(x, y, w, h);
}

int bb_graphics_DrawLine(float x0, float y0, float x1, float y1) {
    if (!bb_graphics_renderDevice) return 0;
    bb_graphics_context->p_Validate();
    return bb_graphics_renderDevice->DrawLine(x0, y0, x1, y1);
}

int bb_graphics_DrawEllipse(float x, float y, float radiusX, float radiusY) {
    if (!bb_graphics_renderDevice) return 0;
    bb_graphics_context->p_Validate();
    // The device takes a bounding box: centre (50, 40) with radii 10 and 5 becomes corner (40, 35)
    // and size 20 x 10.
    return bb_graphics_renderDevice->DrawOval(x - radiusX, y - radiusY, radiusX * 2, radiusY * 2);
}

int bb_graphics_DrawImage(c_Image* image, float x, float y, int frame) {
    c_Frame* f = DrawableFrame(image, frame);
    if (!f) return 0;
    bb_graphics_context->p_Validate();
    // The handle is subtracted before the current matrix applies, so it scales and turns with the
    // picture.
    DrawFrame(bb_graphics_renderDevice, image, f, x - image->handleX, y - image->handleY);
    return 0;
}

int bb_graphics_DrawImage2(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                           int frame) {
    c_Frame* f = DrawableFrame(image, frame);
    if (!f) return 0;
    // The later a step is added, the earlier it applies to a pixel: handle shift, scale, rotation,
    // then the move to (x, y). With handle (8, 8), scale 2, no rotation and position (100, 50),
    // the frame's corner lands at (84, 34) and the handle exactly at (100, 50), if the caller's
    // matrix is the identity.
    bb_graphics_PushMatrix();
    bb_graphics_Transform(1, 0, 0, 1, x, y);
    bb_graphics_Rotate(rotation);
    bb_graphics_Transform(scaleX, 0, 0, scaleY, 0, 0);
    bb_graphics_Transform(1, 0, 0, 1, -image->handleX, -image->handleY);
    bb_graphics_context->p_Validate();
    DrawFrame(bb_graphics_renderDevice, image, f, 0, 0);
    // Gives the caller its own matrix back; the early return above comes before the push, so the
    // two stay paired.
    bb_graphics_PopMatrix();
    return 0;
}
