// Palette: the one set of colours every picture of the game is drawn from.
#pragma once

#include "Raster.h"

namespace content {

// Space and shadow.
inline const Col kSpace = Hex(0x070914);
inline const Col kNight = Hex(0x0e1322);
inline const Col kDeep = Hex(0x161d31);
inline const Col kOutline = Hex(0x05060c);
// Steel, dark to light.
inline const Col kSteel0 = Hex(0x222838);
inline const Col kSteel1 = Hex(0x313a4d);
inline const Col kSteel2 = Hex(0x465166);
inline const Col kSteel3 = Hex(0x65718a);
inline const Col kSteel4 = Hex(0x8e9ab0);
inline const Col kSteel5 = Hex(0xbcc5d4);
inline const Col kWhite = Hex(0xf2f5fa);
// Warm lights and accents.
inline const Col kAmber = Hex(0xffb43c);
inline const Col kAmberDark = Hex(0xb8680f);
inline const Col kRust = Hex(0x7a3a16);
inline const Col kYellow = Hex(0xffe27a);
// Cold accents.
inline const Col kCyan = Hex(0x3ce2ff);
inline const Col kCyanDark = Hex(0x1482a6);
inline const Col kTeal = Hex(0x1c4f5e);
// Creatures and danger.
inline const Col kRed = Hex(0xe6413a);
inline const Col kBlood = Hex(0x8a1c25);
inline const Col kGreen = Hex(0x6ee06a);
inline const Col kMoss = Hex(0x2f7a3c);
inline const Col kOlive = Hex(0x8c9a3c);
inline const Col kViolet = Hex(0xa05cff);
inline const Col kPurple = Hex(0x4d2a8c);
inline const Col kPink = Hex(0xff5fa8);
inline const Col kMagenta = Hex(0xd63ad8);
inline const Col kBone = Hex(0xe6d9b8);
inline const Col kOrange = Hex(0xf0782a);
inline const Col kBlue = Hex(0x3a6fe0);

}  // namespace content
