// The state digest of a replayed game: small values printed, large arrays hashed, one item a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/world/StationSummary.h"

class c_MyApp;

// 64-bit FNV-1a over 32-bit values (each fed as 4 bytes, little-endian); Floats are fed by their bits, so
// the hash tells apart every value the game can hold, -0 and 0 included.
uint64_t DigestHashInts(const int* values, size_t count, uint64_t hash = kFnv1aOffset);
uint64_t DigestHashFloats(const float* values, size_t count, uint64_t hash = kFnv1aOffset);

// The digest text of `app` after `updates` updates. Every line is a word followed by values and ends with a
// line feed.
std::string GameDigest(const c_MyApp& app, int updates);

// One line of the most telling values, for following a run update by update.
std::string GameTraceLine(const c_MyApp& app, int step);
