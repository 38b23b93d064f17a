// Images cut into frames, the graphics context with its matrix stack, and the bb_graphics_* drawing calls.
#pragma once

#include "core/Array.h"
#include "core/String.h"
#include "graphics/gxtkGraphics.h"

// Degrees to radians, in single precision.
constexpr float D2R = 0.0174532924f;

// Image flags.
enum {
    ImageMidHandle = 1,         // handle at the centre of the frame
    ImagePadX = 2,              // a one-pixel border left and right of every frame
    ImagePadY = 4,              // a one-pixel border above and below every frame
    ImageWholeSurface = 65536,  // set by the image: one frame covering its whole surface
};

// One frame's top-left corner on the surface.
class c_Frame {
  public:
    int x = 0, y = 0;
    c_Frame() = default;
    c_Frame(int x, int y) : x(x), y(y) {}
};

// A picture cut into equally sized frames, drawn with its handle on the drawing position.
class c_Image {
  public:
    gxtkSurface* surface = nullptr;
    int width = 0, height = 0;  // one frame, without its borders
    Array<c_Frame*> frames;
    int flags = 0;
    float handleX = 0, handleY = 0;
    c_Image* sourceImage = nullptr;  // owner of the surface when it is shared

    c_Image() = default;
    c_Image(const c_Image&) = delete;
    c_Image& operator=(const c_Image&) = delete;
    // Frees the frames and, unless the surface belongs to a source image, the surface.
    virtual ~c_Image();

    // frameCount frames side by side across the whole surface (fewer than 1 counts as 1).
    c_Image* p_Init(gxtkSurface* surface, int frameCount, int flags);
    // frameCount frames of frameWidth x frameHeight read like text from the region (srcX, srcY, srcWidth,
    // srcHeight), starting at (x, y) inside it. A frame that does not fit is a fatal error.
    c_Image* p_Init2(gxtkSurface* surface, int x, int y, int frameWidth, int frameHeight, int frameCount,
                     int flags, c_Image* source, int srcX, int srcY, int srcWidth, int srcHeight);
    // Applies the borders, the mid handle and the whole-surface test.
    int p_ApplyFlags(int flags);
    // Sets the handle and drops the mid-handle flag.
    int p_SetHandle(float x, float y);

    int p_Width() const { return width; }
    int p_Height() const { return height; }
    int p_Frames() const { return Length(frames); }
    float p_HandleX() const { return handleX; }
    float p_HandleY() const { return handleY; }

  private:
    // Stores the surface; a second set-up of the same image is a fatal error.
    void Attach(gxtkSurface* surface);
};

// The drawing state: colour, alpha, blend, scissor, the current matrix with its stack, and the font.
class c_GraphicsContext {
  public:
    c_Image* defaultFont = nullptr;
    c_Image* font = nullptr;
    int firstChar = 0;
    int matrixTop = 0;
    float xAxisX = 1, xAxisY = 0, yAxisX = 0, yAxisY = 1, originX = 0, originY = 0;
    bool hasTransform = false;
    bool matrixDirty = false;
    float colorR = 0, colorG = 0, colorB = 0;
    float alpha = 0;
    int blend = 0;
    float scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
    Array<float> matrixStack;

    c_GraphicsContext();
    c_GraphicsContext(const c_GraphicsContext&) = delete;
    c_GraphicsContext& operator=(const c_GraphicsContext&) = delete;
    virtual ~c_GraphicsContext();

    // Sends the matrix to the render device if it changed since it was last sent.
    int p_Validate();
};

extern gxtkGraphics* bb_graphics_device;
// The device while a frame is being rendered, null otherwise; all drawing goes to this one.
extern gxtkGraphics* bb_graphics_renderDevice;
extern c_GraphicsContext* bb_graphics_context;

// Start-up values of the module's globals: no devices and a fresh context.
void bb_graphics_InitGlobals();

int bb_graphics_SetGraphicsDevice(gxtkGraphics* device);

// Images; null when the file cannot be loaded.
c_Image* bb_graphics_LoadImage(const String& path, int frameCount, int flags);
c_Image* bb_graphics_LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount,
                                int flags);
// The same for a picture that may never be drawn: only the file's header is read now, and the picture is
// decoded at its first draw (gxtkGraphics::LoadSurfaceUndecoded).
c_Image* bb_graphics_LoadImageUndecoded(const String& path, int frameWidth, int frameHeight, int frameCount,
                                        int flags);
c_Image* bb_graphics_CreateImage(int width, int height, int frameCount, int flags);

// Frame brackets: BeginRender resets the context and the device, with the scissor open over the whole
// device (its size in pixels, which the application layer keeps); EndRender ends drawing.
int bb_graphics_BeginRender(int deviceWidth, int deviceHeight);
int bb_graphics_EndRender();

int bb_graphics_SetColor(float r, float g, float b);
int bb_graphics_SetAlpha(float alpha);
int bb_graphics_SetBlend(int blend);
// Window pixels; the matrix does not apply.
int bb_graphics_SetScissor(float x, float y, float w, float h);
int bb_graphics_SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
// The six values of m (fewer than six: nothing happens); the same holds for Transform2.
int bb_graphics_SetMatrix2(const Array<float>& m);
// Multiplies the current matrix by the given one, which then applies to points first.
int bb_graphics_Transform(float ix, float iy, float jx, float jy, float tx, float ty);
int bb_graphics_Transform2(const Array<float>& m);
int bb_graphics_Translate(float x, float y);
int bb_graphics_Scale(float x, float y);
// Degrees; positive angles turn counter-clockwise on screen.
int bb_graphics_Rotate(float angle);
int bb_graphics_PushMatrix();
// Restores the matrix saved last; with nothing saved it does nothing.
int bb_graphics_PopMatrix();
// Null selects the default font file, whose first character is always 32.
int bb_graphics_SetFont(c_Image* font, int firstChar);

int bb_graphics_DrawRect(float x, float y, float w, float h);
int bb_graphics_DrawLine(float x0, float y0, float x1, float y1);
int bb_graphics_DrawEllipse(float x, float y, float radiusX, float radiusY);
// The frame with its handle at (x, y); a null image or a frame index out of range draws nothing.
int bb_graphics_DrawImage(c_Image* image, float x, float y, int frame);
int bb_graphics_DrawImage2(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY,
                           int frame);
