// The upload of a generated 1024x1024 RGBA32 result (full chain) through the procedural texture
// against the device upload of the same bytes, on the recording device with logging off; and a
// read of that chain's cache file against a raw LZ4 decode of the same block in memory. Real time:
// the cache read is the substance worker's, and waits for the disk.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/Compression/Lz4Compression.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Runtime/Graphics/Substance/SubstanceTestSupport.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
const int kSize = 1024;

std::vector<uint8_t>& Chain()
{
    static std::vector<uint8_t> s_Chain = [] {
        std::vector<uint8_t> chain(CalculateImageMipMapSize(kSize, kSize, 4));
        for (size_t i = 0; i < chain.size(); ++i)
            chain[i] = uint8_t((i * 7) ^ (i >> 11));
        return chain;
    }();
    return s_Chain;
}

void Start()
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        substancetest::StartSubstanceObjectsOnce();
        substancetest::Device().SetLogging(false);
        return true;
    }();
    (void)s_Started;
}

void BM_UploadGeneratedResult(benchmark::State& state)
{
    Start();
    ProceduralTexture* texture = substancetest::MakeTexture(1);
    std::vector<uint8_t>& chain = Chain();
    for (auto _ : state)
    {
        SubstanceTexture_ result = {chain.data(), uint16_t(kSize), uint16_t(kSize), 0, 0, 0};
        texture->UploadSubstanceTexture(result, chain.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chain.size()));
    DestroySingleObject(texture);
}
BENCHMARK(BM_UploadGeneratedResult)->UseRealTime();

void BM_DeviceUploadSameBytes(benchmark::State& state)
{
    Start();
    GfxDevice& device = GetGfxDevice();
    const TextureID id = device.CreateTextureID();
    std::vector<uint8_t>& chain = Chain();
    const int mips = CalculateMipMapCount3D(kSize, kSize, 1);
    for (auto _ : state)
        device.UploadTexture2D(id, kTexDim2D, chain.data(), int(chain.size()), kSize, kSize, kTexFormatRGBA32, mips, 0,
                               0, 0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chain.size()));
    device.DeleteTexture(id);
}
BENCHMARK(BM_DeviceUploadSameBytes)->UseRealTime();

struct CacheFile
{
    std::string folder;
    std::vector<uint8_t> block;
    CacheFile()
    {
        FileSystem::Start();
        folder = korvotest::MakeTempDir("procedural-cache-bench");
        const std::vector<uint8_t>& chain = Chain();
        Lz4Compressor compressor;
        block.resize(compressor.CalculateCompressedBufferSize(chain.size()));
        size_t compressed = block.size();
        compressor.CompressMemory(chain.data(), chain.size(), block.data(), &compressed, kCompressionLevelNormal);
        block.resize(compressed);
        uint8_t header[20] = {};
        const uint32_t preamble = kSubstanceCachePreamble, c = uint32_t(compressed), u = uint32_t(chain.size());
        const uint16_t size = kSize;
        std::memcpy(header, &preamble, 4);
        std::memcpy(header + 4, &size, 2);
        std::memcpy(header + 6, &size, 2);
        std::memcpy(header + 12, &c, 4);
        std::memcpy(header + 16, &u, 4);
        std::ofstream out(folder + "/10.cache", std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), 20);
        out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    }
};

CacheFile& File()
{
    static CacheFile s_File;
    return s_File;
}

void BM_ReadCachedTexture(benchmark::State& state)
{
    Start();
    CacheFile& file = File();
    ProceduralMaterialData data;
    ProceduralTextureData output;
    output.textureInstanceID = 1;
    output.substanceTextureUID = uint64_t(10) << 32;
    for (auto _ : state)
    {
        SubstanceResults results;
        if (!data.ReadCachedTexture(file.folder, output, results, false))
            state.SkipWithError("the cache file did not read");
        for (auto& result : results)
            SubstanceSystem::OnFree(result.second.texture.buffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Chain().size()));
}
BENCHMARK(BM_ReadCachedTexture)->UseRealTime();

void BM_RawLz4DecodeSameBlock(benchmark::State& state)
{
    Start();
    CacheFile& file = File();
    std::vector<uint8_t> out(Chain().size());
    Lz4Decompressor decompressor;
    for (auto _ : state)
    {
        size_t in = file.block.size(), produced = out.size();
        benchmark::DoNotOptimize(decompressor.DecompressMemory(file.block.data(), &in, out.data(), &produced));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Chain().size()));
}
BENCHMARK(BM_RawLz4DecodeSameBlock)->UseRealTime();
} // namespace
