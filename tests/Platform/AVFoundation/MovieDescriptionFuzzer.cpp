// Movie descriptions are outside data: any bytes are read without a crash, and a description that is
// accepted has a positive finite duration and, with a video track, a positive size.

#include "Platform/AVFoundation/Player.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AVMovieDescription description;
    std::string error;
    if (!ParseAVMovieDescription(reinterpret_cast<const char*>(data), size, description, error))
    {
        if (error.empty())
            abort();
        return 0;
    }
    if (!(description.duration > 0) || !std::isfinite(description.duration))
        abort();
    if (description.hasVideo && !(description.width > 0 && description.height > 0))
        abort();
    return 0;
}
