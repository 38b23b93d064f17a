// The desktop icon: the game's own player and alien sprites on a dark station badge, at any pixel size.
#pragma once

#include "Raster.h"

namespace content {

// The application icon, size x size pixels (16 to 256 and beyond); small sizes keep only the player.
Layer DrawAppIcon(int size);

}  // namespace content
