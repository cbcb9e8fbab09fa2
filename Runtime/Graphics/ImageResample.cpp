// The high-quality resampler: stb_image_resize over images of one working format, its scratch
// memory from the temporary label.
#include "Runtime/Graphics/Image.h"

#include "Runtime/Allocator/MemoryManager.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-parameter"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace stbscratch
{
inline void* Allocate(size_t size) { return KORVO_MALLOC_ALIGNED(kMemTempAlloc, size, 16); }
inline void Free(void* ptr) { KORVO_FREE(kMemTempAlloc, ptr); }
} // namespace stbscratch

#define STBIR_MALLOC(size, context) ((void)(context), stbscratch::Allocate(size))
#define STBIR_FREE(ptr, context) ((void)(context), stbscratch::Free(ptr))
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

bool BlitScaleStbImageImpl(const ImageReference& source, ImageReference& destination, int colorSpace)
{
    if (!source.GetImageData() || !destination.GetImageData() || source.GetFormat() != destination.GetFormat() ||
        source.GetWidth() <= 0 || source.GetHeight() <= 0 || destination.GetWidth() <= 0 ||
        destination.GetHeight() <= 0)
        return false;
    stbir_datatype type = STBIR_TYPE_UINT8;
    int channels = 4;
    int alpha = STBIR_ALPHA_CHANNEL_NONE;
    switch (source.GetFormat())
    {
        case kTexFormatAlpha8: channels = 1; alpha = 0; break;
        case kTexFormatRGB24:
        case kTexFormatBGR24: channels = 3; break;
        case kTexFormatRGBA32:
        case kTexFormatBGRA32: alpha = 3; break;
        case kTexFormatARGB32: alpha = 0; break;
        case kTexFormatRGBFloat: type = STBIR_TYPE_FLOAT; channels = 3; break;
        case kTexFormatARGBFloat: type = STBIR_TYPE_FLOAT; alpha = 0; break;
        case kTexFormatRGBAFloat: type = STBIR_TYPE_FLOAT; alpha = 3; break;
        default: return false;
    }
    const stbir_filter horizontal =
        destination.GetWidth() < source.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter vertical =
        destination.GetHeight() < source.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    return stbir_resize(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                        destination.GetImageData(), destination.GetWidth(), destination.GetHeight(),
                        destination.GetRowBytes(), type, channels, alpha, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                        horizontal, vertical, colorSpace ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR,
                        nullptr) != 0;
}
