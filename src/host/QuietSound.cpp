// Keeps the sound libraries from filling the terminal when a machine has no sound device: without one,
// OpenAL Soft logs its failed backends and ALSA prints a dozen configuration errors, none of which a player
// can act on. The game says the one thing that matters itself ("no sound device; playing silently").
#include "host/QuietSound.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

// ALSA's error handler type (snd_lib_error_handler_t), declared here so that the game needs no ALSA
// headers: OpenAL Soft loads ALSA at run time, and so do we, only to hand it this handler.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool bbQuietSoundLibraries() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return false;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The library stays loaded for the whole run (the handle is never closed), so OpenAL Soft's own
    // loading of the same library finds it with the handler in place.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL)) {
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(SilentAlsaError);
    }
    return true;
}
