// Mutated PNG and JPEG files (one target per seed kind, the same harness) loaded into a texture:
// no crash, no leak, and the texture ends as the decoded picture or the 8 x 8 placeholder.
// Files declaring more than 4M pixels are skipped: a real texture of that size is only slow. One
// input in two asks for a DXT1 or DXT5 texture on a device with DXT support (up to 64K pixels, as
// the compressor is slow), which must end compressed or as the placeholder.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageLoader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <cstring>

namespace
{
RecordingGfxDevice& ImageLoadFuzzDevice()
{
    static RecordingGfxDevice* s_Device = [] {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().hasS3TCCompression = true;
        return device;
    }();
    return *s_Device;
}

template <class Decoder>
bool DeclaresAtMost(const uint8_t* bytes, size_t size, int64_t pixels)
{
    Decoder decoder;
    decoder.SetData(bytes, size);
    return int64_t(decoder.GetWidth()) * decoder.GetHeight() <= pixels;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        texturetest::StartTextureObjectsOnce([] { RegisterClass_Texture2D(); });
        ImageLoadFuzzDevice();
        return true;
    }();
    (void)s_Started;
    const int64_t kMaxPixels = int64_t(1) << 22;
    if (size > (1u << 20) || !DeclaresAtMost<PngDecoder>(bytes, size, kMaxPixels) ||
        !DeclaresAtMost<JpegDecoder>(bytes, size, kMaxPixels))
        return 0;
    const bool compress = (size & 4) != 0;
    const TextureFormat compressed = (size & 8) ? kTexFormatDXT5 : kTexFormatDXT1;
    if (compress && (!DeclaresAtMost<PngDecoder>(bytes, size, 1 << 16) || !DeclaresAtMost<JpegDecoder>(bytes, size, 1 << 16)))
        return 0;
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->InitTexture(4, 4, compress ? compressed : kTexFormatRGBA32, (size & 1) ? kTexInitMipmaps : 0);
    const bool loaded =
        LoadMemoryBufferIntoTexture(*texture, size != 0 ? bytes : nullptr, size, compress ? 2 : 0, (size & 2) != 0);
    const bool placeholder = texture->GetDataWidth() == 8 && texture->GetDataHeight() == 8 &&
                             texture->GetDataFormat() == kTexFormatRGB24;
    if (!loaded && !placeholder)
        __builtin_trap();
    if (loaded && !compress && texture->GetDataFormat() != kTexFormatRGB24 && texture->GetDataFormat() != kTexFormatARGB32)
        __builtin_trap();
    if (loaded && compress && texture->GetDataFormat() != compressed)
        __builtin_trap();
    DestroySingleObject(texture);
    ImageLoadFuzzDevice().Log().Clear();
    return 0;
}
