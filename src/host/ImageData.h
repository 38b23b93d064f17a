// Image file decoding for surfaces: PNG only, with limits on file size, picture size and allocations.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Largest image file read, in bytes; a larger file is refused unread.
constexpr long kMaxImageFileBytes = 16L << 20;
// Largest width or height of a decoded image.
constexpr int kMaxImageDimension = 4096;

// Decodes a PNG held in memory with its own channel count (1 to 4 bytes per pixel). The pixels are
// std::malloc'd for the caller; null when the data is not a PNG within the limits or is damaged.
unsigned char* gxtkDecodeImage(const unsigned char* data, size_t size, int* width, int* height, int* depth);

// Reads an open file from its current position to its end (at most kMaxImageFileBytes) and decodes it
// as gxtkDecodeImage does; the file stays open.
unsigned char* gxtkDecodeImageFile(FILE* file, int* width, int* height, int* depth);

class BBGame;
class String;
// Opens a game path through a host and decodes the file as gxtkDecodeImageFile does: what every host's
// LoadImageData does.
unsigned char* gxtkLoadImageFile(BBGame& host, const String& path, int* width, int* height, int* depth);
// The size and channel count of the picture in a game path's file, as decoding will give them (a
// transparency chunk adds an alpha channel to a grey or RGB picture), read without decoding it, with the
// checks gxtkDecodeImage makes before decoding; false when the file cannot be opened or they fail. A file
// whose picture data is damaged passes: only decoding finds that.
bool gxtkImageFileInfo(BBGame& host, const String& path, int* width, int* height, int* depth);

// Reads the size and channel count (as gxtkImageFileInfo gives them) of every regular file under `dir`
// that passes its checks, and from then on gxtkImageFileInfo answers for those files from memory. For a
// process that forks a child per replay of the same data: the children find the sizes read. The files
// must not change afterwards. Returns the number of pictures remembered.
int gxtkRememberImageInfo(const std::string& dir);
