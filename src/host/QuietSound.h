// Keeps the sound libraries from filling the terminal when a machine has no sound device.
#pragma once

// Before the audio device opens OpenAL: lowers OpenAL Soft's log to nothing and gives ALSA a silent error
// handler, unless the player asked for OpenAL's log (ALSOFT_LOGLEVEL set). Returns whether it quieted them.
bool bbQuietSoundLibraries();
