// The stb_vorbis decoder compiled for our build: pull-from-file API only, at most two channels.
// It is our mended copy in third_party/stb_vorbis (Debian's has faults on hostile files). Its own checks
// stop at two channels (no OpenAL format takes more); OggReader.cpp adds the size caps.
#define STB_VORBIS_MAX_CHANNELS 2
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.c>
