// Paths given by the game turned into paths the host's OpenFile understands.
#pragma once

#include "core/String.h"

// Leaves scheme, drive, "./" and "/" paths alone; anything else is looked for in the data directory.
String bb_data_FixDataPath(const String& path);
