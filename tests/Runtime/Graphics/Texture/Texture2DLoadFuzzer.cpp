// Mutated texture headers and image blocks, in both byte orders, through the load check: an
// accepted block is filled, swapped and read level by level, and no read leaves the block.
// The same bytes also go through the Texture2D asset reader; what it accepts is written back and
// must read again to the same header.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/Texture2DPixels.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
template <bool kSwap>
bool ReadTexture2DAsset(Texture2D& texture, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    texture.Transfer(reader);
    reader.GetCachedReader().End();
    return !reader.HasError();
}

// Pixel reads of level 0 and the upload with scaled and padded copies (a restricted device) of a
// texture that loaded with pixels.
RecordingGfxDevice& Texture2DFuzzDevice()
{
    static RecordingGfxDevice* s_Device = [] {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        GetGraphicsCaps().npotTextures = 1;
        GetGraphicsCaps().maxTextureSize = 1024;
        return device;
    }();
    return *s_Device;
}

void ExercisePixelsAndUpload(Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || !data->HasData() || data->GetWidth() <= 0 || data->GetHeight() <= 0 ||
        int64_t(data->GetWidth()) * data->GetHeight() > (1 << 18))
        return;
    const int w = data->GetWidth(), h = data->GetHeight();
    std::vector<ColorRGBAf> colors(size_t(w) * h);
    texture.GetPixels(0, 0, w, h, 0, colors.data());
    texture.GetPixelBilinear(0, 0.3f, 0.7f);
    texture.AwakeFromLoad(kDefaultAwakeFromLoad);
    Texture2DFuzzDevice().Log().Clear();
}

template <bool kSwap>
void FuzzTexture2DAsset(const uint8_t* bytes, size_t size)
{
    if (size > (1u << 20))
        return;
    // A readable texture keeps a block of the header's size even without bytes: skip huge claims.
    const auto field = [&](size_t offset) -> uint32_t {
        uint32_t v = 0;
        if (offset + 4 <= size)
            std::memcpy(&v, bytes + offset, 4);
        return kSwap ? __builtin_bswap32(v) : v;
    };
    const size_t header = 4 + ((size_t(field(0)) + 3) & ~size_t(3));
    if (uint64_t(field(header + 8)) * field(header + 24) > (64u << 20))
        return;
    dynamic_array<uint8_t> input(kMemTempAlloc);
    input.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(input.data(), bytes, size);
    Texture2D* texture = ProduceObject<Texture2D>();
    if (ReadTexture2DAsset<kSwap>(*texture, input))
    {
        dynamic_array<uint8_t> written(kMemTempAlloc);
        MemoryCacheWriter cacher(written);
        StreamedBinaryWrite<kSwap> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        texture->Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
        Texture2D* again = ProduceObject<Texture2D>();
        if (!ReadTexture2DAsset<kSwap>(*again, written))
            __builtin_trap();
        const SharedTextureData* a = texture->GetTextureData();
        const SharedTextureData* b = again->GetTextureData();
        if ((a != nullptr && a->HasData()) != (b != nullptr && b->HasData()))
            __builtin_trap();
        if (a != nullptr && a->HasData() &&
            std::memcmp(a->GetData(), b->GetData(), size_t(a->GetImageSize()) * size_t(a->GetImageCount())) != 0)
            __builtin_trap();
        ExercisePixelsAndUpload(*again);
        DestroySingleObject(again);
    }
    DestroySingleObject(texture);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Quiet = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        texturetest::StartTextureObjectsOnce([] { RegisterClass_Texture2D(); });
        Texture2DFuzzDevice();
        return true;
    }();
    (void)s_Quiet;
    korvotest::FuzzInput in{bytes, size};
    const bool swap = in.Take<uint8_t>() & 1;
    if (swap)
        FuzzTexture2DAsset<true>(in.data, in.size);
    else
        FuzzTexture2DAsset<false>(in.data, in.size);
    int32_t header[6];
    for (int32_t& v : header)
    {
        v = in.Take<int32_t>();
        if (swap)
            v = int32_t(__builtin_bswap32(uint32_t(v)));
    }
    const int width = header[0], height = header[1], format = header[2], mipCount = header[3],
              imageSize = header[4], imageCount = header[5];
    const uint64_t imageBytes = in.size;
    if (CheckLoadedTexture2DImage(width, height, format, mipCount, imageSize, imageCount, imageBytes) != nullptr)
        return 0;
    if (uint64_t(uint32_t(imageSize)) * uint32_t(imageCount) > (64u << 20))
        return 0;
    SharedTextureData data(kMemTexture, width, height, format, imageSize, imageCount, mipCount, true, true);
    if (imageBytes != 0)
        std::memcpy(data.GetData(), in.data, in.size);
    if (swap)
        SwapTexturePixelsAfterRead(format, data.GetData(), size_t(imageSize) * size_t(imageCount));
    const int levels = std::max(mipCount, 1);
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(std::max(1, width >> level), GetMinimumTextureMipSizeForFormat(format));
        const int h = std::max(std::max(1, height >> level), GetMinimumTextureMipSizeForFormat(format));
        if (int64_t(w) * h <= (1 << 22))
        {
            std::vector<ColorRGBA32> colors(size_t(w) * h);
            GetTexture2DPixels32(&data, level, colors.data(), int(colors.size()), 0);
        }
        for (int image = 0; image < imageCount && image < 8; ++image)
        {
            ImageReference ref;
            if (data.GetImageReference(&ref, image, level))
            {
                volatile uint8_t first = ref.GetRowPtr(0)[0];
                volatile uint8_t last = ref.GetRowPtr(ref.GetHeight() - 1)[ref.GetRowBytes() - 1];
                (void)first;
                (void)last;
            }
        }
    }
    return 0;
}
