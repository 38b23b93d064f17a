// Debian's unmodified stb_vorbis, built under names of its own: what our mended copy must still match.
#include "audio/ReferenceVorbis.h"

// The C headers the decoder includes, first and outside the namespace, so that its own includes
// below add nothing to it.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <malloc.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cstdlib>

// The same build as the game's copy (src/audio/StbVorbis.cpp). Its functions have C linkage, so they
// are renamed: under their own names they would stand in for our copy in this test program.
#define STB_VORBIS_MAX_CHANNELS 2
#define STB_VORBIS_NO_PUSHDATA_API
#define stb_vorbis_close reference_stb_vorbis_close
#define stb_vorbis_decode_filename reference_stb_vorbis_decode_filename
#define stb_vorbis_decode_memory reference_stb_vorbis_decode_memory
#define stb_vorbis_get_comment reference_stb_vorbis_get_comment
#define stb_vorbis_get_error reference_stb_vorbis_get_error
#define stb_vorbis_get_file_offset reference_stb_vorbis_get_file_offset
#define stb_vorbis_get_frame_float reference_stb_vorbis_get_frame_float
#define stb_vorbis_get_frame_short reference_stb_vorbis_get_frame_short
#define stb_vorbis_get_frame_short_interleaved reference_stb_vorbis_get_frame_short_interleaved
#define stb_vorbis_get_info reference_stb_vorbis_get_info
#define stb_vorbis_get_sample_offset reference_stb_vorbis_get_sample_offset
#define stb_vorbis_get_samples_float reference_stb_vorbis_get_samples_float
#define stb_vorbis_get_samples_float_interleaved reference_stb_vorbis_get_samples_float_interleaved
#define stb_vorbis_get_samples_short reference_stb_vorbis_get_samples_short
#define stb_vorbis_get_samples_short_interleaved reference_stb_vorbis_get_samples_short_interleaved
#define stb_vorbis_open_file reference_stb_vorbis_open_file
#define stb_vorbis_open_file_section reference_stb_vorbis_open_file_section
#define stb_vorbis_open_filename reference_stb_vorbis_open_filename
#define stb_vorbis_open_memory reference_stb_vorbis_open_memory
#define stb_vorbis_seek reference_stb_vorbis_seek
#define stb_vorbis_seek_frame reference_stb_vorbis_seek_frame
#define stb_vorbis_seek_start reference_stb_vorbis_seek_start
#define stb_vorbis_stream_length_in_samples reference_stb_vorbis_stream_length_in_samples
#define stb_vorbis_stream_length_in_seconds reference_stb_vorbis_stream_length_in_seconds

namespace referencevorbis {
namespace debian {
#include <stb_vorbis.h>
}  // namespace debian

bool Decode(const std::string& file, Pcm& out) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames =
        debian::stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(file.data()),
                                         static_cast<int>(file.size()), &channels, &rate, &samples);
    if (frames < 0 || !samples) {
        std::free(samples);
        return false;
    }
    out.channels = channels;
    out.rate = rate;
    out.samples.assign(samples, samples + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(samples);
    return true;
}

}  // namespace referencevorbis
