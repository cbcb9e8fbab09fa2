// Mutated Cubemap and Texture3D assets, in both byte orders, through their asset readers. What a
// reader accepts is written back and must read again to the same pixels; a texture that kept its
// pixels is then uploaded, has its mips rebuilt and its first image extracted, and no read or write
// leaves its buffer. The same bytes also go through the volume header check directly: a header it
// accepts has its block filled from the input and its chain rebuilt.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Runtime/Graphics/Texture/TextureObjectStartup.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
template <bool kSwap, class T>
bool ReadAsset(T& texture, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    texture.Transfer(reader);
    reader.GetCachedReader().End();
    return !reader.HasError();
}

template <bool kSwap, class T>
void WriteAsset(T& texture, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    texture.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
}

RecordingGfxDevice& FuzzDevice()
{
    static RecordingGfxDevice* s_Device = [] {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        GetGraphicsCaps().npotTextures = 1;
        GetGraphicsCaps().maxTextureSize = 1024;
        GetGraphicsCaps().has3DTextures = true;
        return device;
    }();
    return *s_Device;
}

uint32_t Field(const uint8_t* bytes, size_t size, size_t offset, bool swap)
{
    uint32_t v = 0;
    if (offset + 4 <= size)
        std::memcpy(&v, bytes + offset, 4);
    return swap ? __builtin_bswap32(v) : v;
}

// Byte offset of the first field after the name string.
size_t AfterName(const uint8_t* bytes, size_t size, bool swap)
{
    return 4 + ((size_t(Field(bytes, size, 0, swap)) + 3) & ~size_t(3));
}

bool SamePixels(const SharedTextureData* a, const SharedTextureData* b)
{
    const bool aHas = a != nullptr && a->HasData(), bHas = b != nullptr && b->HasData();
    if (aHas != bHas)
        return false;
    return !aHas || (a->GetImageSize() == b->GetImageSize() && a->GetImageCount() == b->GetImageCount() &&
                     std::memcmp(a->GetData(), b->GetData(),
                                 size_t(a->GetImageSize()) * size_t(a->GetImageCount())) == 0);
}

template <bool kSwap>
void FuzzCubemap(const uint8_t* bytes, size_t size)
{
    // A readable 2D texture keeps a block of the header's size even without bytes: skip huge claims.
    const size_t header = AfterName(bytes, size, kSwap);
    if (uint64_t(Field(bytes, size, header + 8, kSwap)) * Field(bytes, size, header + 24, kSwap) > (64u << 20))
        return;
    dynamic_array<uint8_t> input(kMemTempAlloc);
    input.assign(bytes, bytes + size);
    Cubemap* cubemap = ProduceObject<Cubemap>();
    if (ReadAsset<kSwap>(*cubemap, input))
    {
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteAsset<kSwap>(*cubemap, written);
        Cubemap* again = ProduceObject<Cubemap>();
        if (!ReadAsset<kSwap>(*again, written) || !SamePixels(cubemap->GetTextureData(), again->GetTextureData()) ||
            again->GetSourceTextures().size() != cubemap->GetSourceTextures().size())
            __builtin_trap();
        const SharedTextureData* data = again->GetTextureData();
        if (data != nullptr && data->HasData() && int64_t(data->GetWidth()) * data->GetHeight() <= (1 << 16))
        {
            again->AwakeFromLoad(kDefaultAwakeFromLoad);
            again->RebuildMipMap();
            again->UploadTexture(true);
        }
        FuzzDevice().Log().Clear();
        DestroySingleObject(again);
    }
    DestroySingleObject(cubemap);
}

template <bool kSwap>
void FuzzTexture3D(const uint8_t* bytes, size_t size)
{
    // The block is allocated from the header before its bytes are read: skip claims past the input.
    if (Field(bytes, size, AfterName(bytes, size, kSwap) + 20, kSwap) > size)
        return;
    dynamic_array<uint8_t> input(kMemTempAlloc);
    input.assign(bytes, bytes + size);
    Texture3D* texture = ProduceObject<Texture3D>();
    if (ReadAsset<kSwap>(*texture, input))
    {
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteAsset<kSwap>(*texture, written);
        Texture3D* again = ProduceObject<Texture3D>();
        if (!ReadAsset<kSwap>(*again, written))
            __builtin_trap();
        const bool has = texture->GetImageDataPointer() != nullptr;
        if (has != (again->GetImageDataPointer() != nullptr))
            __builtin_trap();
        if (has && (again->GetDataSize() != texture->GetDataSize() ||
                    std::memcmp(again->GetImageDataPointer(), texture->GetImageDataPointer(), texture->GetDataSize()) !=
                        0))
            __builtin_trap();
        if (has && int64_t(again->GetDataWidth()) * again->GetDataHeight() <= (1 << 16))
        {
            again->AwakeFromLoad(kDefaultAwakeFromLoad);
            again->RebuildMipMap();
            again->UploadTexture(true);
            std::vector<uint8_t> pixels(size_t(again->GetDataWidth()) * again->GetDataHeight() * 4);
            ImageReference target(again->GetDataWidth(), again->GetDataHeight(), again->GetDataWidth() * 4,
                                  kTexFormatRGBA32, pixels.data());
            again->ExtractImageImpl(&target, ImageReference::kBlitCopy, false, 0);
        }
        FuzzDevice().Log().Clear();
        DestroySingleObject(again);
    }
    DestroySingleObject(texture);
}

// A header taken from the input, checked against the bytes that follow it.
void FuzzTexture3DHeader(korvotest::FuzzInput in, bool swap)
{
    int32_t header[5];
    for (int32_t& v : header)
    {
        v = in.Take<int32_t>();
        if (swap)
            v = int32_t(__builtin_bswap32(uint32_t(v)));
    }
    const int width = header[0], height = header[1], depth = header[2], mipCount = header[4];
    const TextureFormat format = TextureFormat(header[3]);
    const uint64_t dataSize = in.size;
    if (CheckLoadedTexture3DImage(width, height, depth, format, mipCount, dataSize, in.size) != nullptr)
        return;
    // The check holds the block to the chain of the header: rebuilding a full chain stays inside it.
    std::vector<uint8_t> block(in.data, in.data + in.size);
    if (mipCount == CalculateMipMapCount3D(width, height, depth))
        CreateMipMap(block.data(), width, height, depth, format);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Quiet = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        texturetest::StartTextureObjectsOnce([] {
            RegisterClass_Texture2D();
            RegisterClass_Cubemap();
            RegisterClass_Texture3D();
        });
        FuzzDevice();
        return true;
    }();
    (void)s_Quiet;
    if (size > (1u << 20))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t selector = in.Take<uint8_t>();
    const bool swap = selector & 1;
    if (selector & 2)
    {
        if (swap)
            FuzzTexture3D<true>(in.data, in.size);
        else
            FuzzTexture3D<false>(in.data, in.size);
        FuzzTexture3DHeader(in, swap);
    }
    else if (swap)
    {
        FuzzCubemap<true>(in.data, in.size);
    }
    else
    {
        FuzzCubemap<false>(in.data, in.size);
    }
    return 0;
}
