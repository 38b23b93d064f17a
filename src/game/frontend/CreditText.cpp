// The credits page's text: the Vexmoor developers and the tools and libraries the game is made with.
#include "game/frontend/CreditText.h"

Array<String> bb_Orvantide_MakeCreditText() {
    // Every picture, letter, sound and tune comes from the content generator in tools/content, written
    // by the same developers; the lines name only what was really used. The page draws each line over
    // the hole of its ring of circles, which is about 130 pixels wide: lines stay short enough to fit.
    static const char* const kLines[] = {
        "",
        "A Game by",
        "Vexmoor developers",
        "made on Debian",
        "",
        "-=-=-",
        "",
        "Developed using",
        "C++ and GLFW 3",
        "www.glfw.org",
        "",
        "-=-=-",
        "",
        "Graphics",
        "",
        "Drawn in code by",
        "Vexmoor developers",
        "",
        "Font : Vexmoor",
        "Vexmoor developers",
        "PNGs written by",
        "stb_image_write",
        "",
        "",
        "-=-=-",
        "",
        "Audio",
        "",
        "Sound and Music by",
        "Vexmoor developers",
        "using our own",
        "synthesiser,",
        "libvorbis, libogg,",
        "OpenAL Soft",
        "and stb_vorbis.",
        "Listen loud!",
        "",
        "-=-=-",
        "",
        "Thanks to",
        "GLFW developers",
        "OpenAL Soft devs",
        "Sean Barrett, stb",
        "Xiph.Org, Vorbis",
        "Mesa developers",
        "GCC and Clang",
        "GoogleTest team",
        "Debian project",
        "And everyone Else",
        "www.debian.org",
        "",
        "-=-=-",
        "End",
    };
    Array<String> lines;
    for (const char* line : kLines) lines.push_back(String(line));
    return lines;
}
