// The credits page's text: who made the game and with which tools.
#pragma once

#include "core/Array.h"
#include "core/String.h"

// The 53 lines of the scrolling credits, in groups separated by "", "-=-=-", ""; the last line is "End".
Array<String> bb_Orvantide_MakeCreditText();
