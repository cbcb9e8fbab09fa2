#pragma once
// Streamed textures for the asynchronous upload tests: a resource file of pixel blocks written by
// the test, and texture assets whose pixels are a range of it, read into real Texture2D and
// Cubemap objects through their Transfer.

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace streamtest
{
// Every reading of the time moves it on by a millisecond: a 2 ms slice uploads one instruction.
class SteppingClock : public IClock
{
public:
    double Now() override { return m_Now += 0.001; }
    void WaitUntil(double seconds) override { m_Now = seconds; }

private:
    double m_Now = 0.0;
};

// The serialized layout of a streamed texture: no image bytes, the pixels at stream.offset of
// stream.path. With cubemap, the (empty) list of source textures follows.
struct StreamedTextureAsset
{
    std::string name = "tex";
    int32_t width = 4, height = 4, imageSize = 0;
    TextureFormat format = kTexFormatRGBA32;
    int32_t mipCount = 1;
    bool readable = false, readAllowed = true;
    int32_t imageCount = 1, dimension = kTexDim2D;
    TextureSettings settings;
    int32_t usage = 0, colorSpace = 1;
    StreamingInfo stream;
    bool cubemap = false;

    static const char* GetTypeString() { return "Texture2D"; }
    // The bytes of all images (with their levels).
    uint32_t ByteCount() const { return uint32_t(imageSize) * uint32_t(imageCount); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(imageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Transfer(readAllowed, "m_ReadAllowed");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(usage, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        unsigned count = 0;
        transfer.TransferTypeless(&count, "image data", 1);
        transfer.TransferTypelessData(0, nullptr);
        transfer.TransferResourceImage(ActiveResourceImage(2), "m_StreamData", stream);
        if (cubemap)
        {
            std::vector<int32_t> sources;
            transfer.Transfer(sources, "m_SourceTextures");
            transfer.Align();
        }
    }
};

inline StreamedTextureAsset Asset2D(const char* name, int width, int height, TextureFormat format, bool mipmaps)
{
    StreamedTextureAsset a;
    a.name = name;
    a.width = width;
    a.height = height;
    a.format = format;
    a.mipCount = mipmaps ? CalculateMipMapCount3D(width, height, 1) : 1;
    a.imageSize = mipmaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    return a;
}

inline StreamedTextureAsset AssetCube(const char* name, int size, TextureFormat format)
{
    StreamedTextureAsset a = Asset2D(name, size, size, format, false);
    a.imageCount = 6;
    a.dimension = kTexDimCUBE;
    a.cubemap = true;
    return a;
}

// A resource file built block by block: each asset's range is appended with patterned bytes.
struct ResourceFile
{
    std::string path;
    std::vector<uint8_t> bytes;

    // Places the asset's pixels at the end of the file (pattern seeded by `seed`).
    void Append(StreamedTextureAsset& asset, uint8_t seed)
    {
        asset.stream.path = path;
        asset.stream.offset = uint32_t(bytes.size());
        asset.stream.size = asset.ByteCount();
        for (uint32_t i = 0; i < asset.ByteCount(); ++i)
            bytes.push_back(uint8_t(seed + i * 7));
        // Keeps every block 4-byte aligned in the file, as the build pipeline does.
        while (bytes.size() % 4)
            bytes.push_back(0xEE);
    }
    // The first `length` bytes (all of them with -1).
    void Write(long length = -1) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const size_t n = length < 0 ? bytes.size() : size_t(length);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(n));
    }
    std::vector<uint8_t> Range(const StreamedTextureAsset& asset) const
    {
        return std::vector<uint8_t>(bytes.begin() + asset.stream.offset,
                                    bytes.begin() + asset.stream.offset + asset.ByteCount());
    }
};

// Reads the asset's bytes into the texture; false on a reader error.
inline bool ReadAsset(Texture2D& texture, StreamedTextureAsset& asset)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        asset.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    if (Cubemap* cube = dynamic_cast<Cubemap*>(&texture))
        cube->Transfer(reader);
    else
        texture.Transfer(reader);
    return !reader.HasError() && reader.GetCachedReader().End() == bytes.size();
}

} // namespace streamtest
