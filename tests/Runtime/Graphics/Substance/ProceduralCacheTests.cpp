// The disk cache of generated outputs, over the download-cache test world and the substance system
// with its worker: file names and layout, a fully cached material skipping the kit, invalid files
// deleted and regenerated, the bypass after an input change, the header checks of cache files, and
// failed allocations, compressions and writes.

#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/VirtualFileSystem/Compression/Lz4Compression.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/NoBackupFlag.h"
#include "tests/Runtime/Graphics/Substance/SubstanceTestSupport.h"
#include "tests/Runtime/Misc/CachingTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace substancetest;

namespace
{
class ProceduralCacheTest : public cachetest::CachingTest
{
protected:
    void SetUp() override
    {
        cachetest::CachingTest::SetUp();
        StartSubstanceObjectsOnce();
        ASSERT_TRUE(WaitReady(GetCachingManager().GetCurrentCache()));
        rig.Start();
        system = rig.system;
        archive = rig.archive;
    }
    void TearDown() override
    {
        rig.Stop();
        cachetest::CachingTest::TearDown();
    }
    // A material of the cached behaviour 4 over outputs 10 and 11 with the test's hash.
    ProceduralMaterial* Cached(uint32_t flags = kProceduralFlagReadable, bool awake = true)
    {
        MaterialSetup setup;
        setup.archive = archive;
        setup.textures = {MakeTexture(10), MakeTexture(11)};
        setup.behavior = kProceduralCacheAndGenerate;
        setup.flags = flags;
        setup.hash = Hash();
        setup.awake = awake;
        return MakeMaterial(setup);
    }
    static Hash128 Hash()
    {
        Hash128 hash;
        hash.hashData.bytes[0] = 10;
        hash.hashData.bytes[1] = 100;
        return hash;
    }
    // The output of texture 5 whose package UID names the file "10.cache".
    static ProceduralTextureData FileTenOutput()
    {
        ProceduralTextureData output;
        output.textureInstanceID = 5;
        output.substanceTextureUID = uint64_t(10) << 32;
        return output;
    }
    std::string Folder() const
    {
        return GetCachingManager().GetCurrentCache().GetFolder(ProceduralMaterialData::GetCacheFolderName(Hash()), false);
    }
    int Renders() const { return substanceKitCounters().starts; }

    SubstanceRig rig;
    SubstanceSystem* system = nullptr;
    FakeSubstanceArchive* archive = nullptr;
};

} // namespace

TEST_F(ProceduralCacheTest, FolderNamesAreTheHashBytesInDecimal)
{
    EXPECT_EQ(ProceduralMaterialData::GetCacheFolderName(Hash128()), "0000000000000000");
    Hash128 hash;
    hash.hashData.bytes[0] = 10;
    hash.hashData.bytes[1] = 100;
    hash.hashData.bytes[2] = 255;
    hash.hashData.bytes[15] = 9;
    EXPECT_EQ(ProceduralMaterialData::GetCacheFolderName(hash), "101002550000000000009");
}

TEST_F(ProceduralCacheTest, GeneratedOutputsAreWrittenThenReadInsteadOfTheKit)
{
    ProceduralMaterial* material = Cached();
    system->WaitFinished(nullptr);
    EXPECT_TRUE(material->IsFlag(kProceduralFlagCacheWritten));
    const std::string file = Folder() + "/10.cache";
    const std::string bytes = ReadDisk(file);
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x0D\x00\xF0", 4));
    uint32_t compressed = 0, uncompressed = 0;
    std::memcpy(&compressed, bytes.data() + 12, 4);
    std::memcpy(&uncompressed, bytes.data() + 16, 4);
    EXPECT_EQ(bytes.size(), size_t(compressed) + 20);
    EXPECT_EQ(uncompressed, uint32_t(CalculateImageMipMapSize(8, 8, 4)));
    EXPECT_EQ(uint8_t(bytes[4]), 8);
    EXPECT_EQ(uint8_t(bytes[10]), 0) << "the kit's full chain";
    EXPECT_TRUE(KorvoHasNoBackupFlag(file.c_str()));
    int32_t stamp = 0;
    std::vector<std::string> listed;
    ASSERT_TRUE(CachingManager::ReadInfoFile(Folder(), &stamp, &listed));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{Folder() + "/10.cache", Folder() + "/11.cache"}));

    // A second material of the same hash takes both outputs from the disk.
    const int renders = Renders();
    ProceduralMaterial* second = Cached();
    system->WaitFinished(nullptr);
    EXPECT_EQ(Renders(), renders) << "the kit is skipped";
    ProceduralTexture* solid = second->GetTextures()[0].Resolve();
    EXPECT_EQ(solid->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_EQ(solid->GetBakedData().size(), 8u * 8u * 4u);
    EXPECT_EQ(solid->GetBakedData()[0], 255);
    EXPECT_EQ(solid->GetBakedData()[1], 0);
}

TEST_F(ProceduralCacheTest, AFileOfTheWrongLengthIsDeletedAndRegenerated)
{
    ProceduralMaterial* first = Cached();
    system->WaitFinished(nullptr);
    const std::string file = Folder() + "/10.cache";
    const std::string good = ReadDisk(file);
    WriteDisk(file, good + "x"); // c + 21 bytes

    // Read alone (the worker idle), the file is invalid: deleted and unlisted, the other output read.
    ProceduralMaterialData copy;
    copy.CopyFromMaterial(*first);
    copy.flags &= ~(kProceduralFlagCacheWritten | kProceduralFlagInputsChangedAfterCache);
    std::set<uint32_t> cached;
    EXPECT_FALSE(copy.PreProcess(cached));
    EXPECT_EQ(cached, std::set<uint32_t>{11});
    EXPECT_FALSE(DiskExists(file));
    int32_t stamp = 0;
    std::vector<std::string> listed;
    ASSERT_TRUE(CachingManager::ReadInfoFile(Folder(), &stamp, &listed));
    EXPECT_EQ(listed, std::vector<std::string>{Folder() + "/11.cache"});
    for (auto& result : system->GetResults())
        SubstanceSystem::OnFree(result.second.texture.buffer);
    system->GetResults().clear();

    // A material's generation renders only the missing output and writes it again.
    WriteDisk(file, good + "x");
    const int renders = Renders();
    ProceduralMaterial* second = Cached();
    system->WaitFinished(nullptr);
    EXPECT_EQ(Renders(), renders + 1);
    EXPECT_EQ(ReadDisk(file), good);
    ASSERT_TRUE(CachingManager::ReadInfoFile(Folder(), &stamp, &listed));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(second->GetTextures()[0].Resolve()->GetBakedData()[0], 255);
}

TEST_F(ProceduralCacheTest, AFolderWhoseListEndsEmptyIsDeleted)
{
    ProceduralMaterial* material = Cached(0);
    system->WaitFinished(nullptr);
    WriteDisk(Folder() + "/10.cache", "broken");
    WriteDisk(Folder() + "/11.cache", std::string(40, '\0'));
    ProceduralMaterialData copy;
    copy.CopyFromMaterial(*material);
    std::set<uint32_t> cached;
    EXPECT_FALSE(copy.PreProcess(cached));
    EXPECT_TRUE(cached.empty());
    EXPECT_FALSE(DiskExists(Folder()));
    EXPECT_TRUE(system->GetResults().empty());
}

TEST_F(ProceduralCacheTest, ChangedInputsBypassTheCache)
{
    ProceduralMaterial* material = Cached(0, false);
    material->SetSubstanceVector("color", Vector4f(0, 1, 0, 1));
    EXPECT_TRUE(material->IsFlag(kProceduralFlagInputsChangedAfterCache));
    material->AwakeFromLoad(AwakeFromLoadMode(0));
    system->WaitFinished(nullptr);
    EXPECT_EQ(material->GetTextures()[0].Resolve()->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_FALSE(DiskExists(Folder())) << "neither read nor written";
    EXPECT_FALSE(material->IsFlag(kProceduralFlagCacheWritten));
}

TEST_F(ProceduralCacheTest, CacheFilesMustAgreeWithThemselves)
{
    ProceduralMaterialData data;
    data.hash = Hash();
    const ProceduralTextureData output = FileTenOutput();
    const std::string folder = GetCachingManager().GetCurrentCache().GetFolder("checks", true);

    // A valid 4x4 RGBA chain, then variants that must all be refused.
    std::vector<uint8_t> pixels(CalculateImageMipMapSize(4, 4, 4), 7);
    Lz4Compressor compressor;
    std::vector<uint8_t> block(compressor.CalculateCompressedBufferSize(pixels.size()));
    size_t compressed = block.size();
    ASSERT_TRUE(compressor.CompressMemory(pixels.data(), pixels.size(), block.data(), &compressed,
                                          kCompressionLevelNormal));
    auto file = [&](uint16_t width, uint8_t format, uint8_t mips, uint32_t u, size_t blockBytes) {
        std::string bytes(20, '\0');
        const uint32_t preamble = kSubstanceCachePreamble, c = uint32_t(blockBytes);
        std::memcpy(&bytes[0], &preamble, 4);
        std::memcpy(&bytes[4], &width, 2);
        std::memcpy(&bytes[6], &width, 2);
        bytes[8] = char(format);
        bytes[10] = char(mips);
        std::memcpy(&bytes[12], &c, 4);
        std::memcpy(&bytes[16], &u, 4);
        bytes.append(reinterpret_cast<const char*>(block.data()), std::min(blockBytes, compressed));
        bytes.resize(20 + blockBytes, '\0');
        return bytes;
    };
    const uint32_t u = uint32_t(pixels.size());
    // Sizes that agree, over a block that is not compressed data: the read gives up on it.
    std::string undecodable = file(4, 0, 0, u, compressed);
    std::fill(undecodable.begin() + 20, undecodable.end(), '\xff');
    struct Row
    {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Row rows[] = {
        {"valid", file(4, 0, 0, u, compressed), true},
        {"the stated size of a larger image", file(64, 0, 0, u, compressed), false},
        {"a size that is not the chain", file(4, 0, 0, u + 4, compressed), false},
        {"a format the upload does not take", file(4, 3, 0, u, compressed), false},
        {"more levels than the chain has", file(4, 0, 9, u, compressed), false},
        {"a block padded past its data", file(4, 0, 0, u, compressed + 8), false},
        {"a truncated block", file(4, 0, 0, u, compressed - 3), false},
        {"a block that does not decompress", undecodable, false},
    };
    for (const Row& row : rows)
    {
        WriteDisk(folder + "/10.cache", row.bytes);
        SubstanceResults results;
        EXPECT_EQ(data.ReadCachedTexture(folder, output, results, false), row.valid) << row.what;
        EXPECT_EQ(results.count(5), row.valid ? 1u : 0u) << row.what;
        if (row.valid)
        {
            EXPECT_EQ(results[5].bytes, pixels.size());
            EXPECT_EQ(std::memcmp(results[5].texture.buffer, pixels.data(), pixels.size()), 0);
        }
        for (auto& result : results)
            SubstanceSystem::OnFree(result.second.texture.buffer);
    }
}

TEST_F(ProceduralCacheTest, AFullCacheLeavesOutputsUncachedWithoutAMessage)
{
    GetCachingManager().GetCurrentCache().SetMaximumBytes(16);
    ConsoleCapture console;
    ProceduralMaterial* material = Cached();
    system->WaitFinished(nullptr);
    EXPECT_FALSE(console.Contains("cache data")) << console.Text();
    EXPECT_EQ(material->GetTextures()[0].Resolve()->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_FALSE(DiskExists(Folder() + "/10.cache"));
    EXPECT_FALSE(DiskExists(Folder())) << "an empty list deletes the folder";
    EXPECT_FALSE(material->IsFlag(kProceduralFlagCacheWritten));
}

namespace
{
// Reports a worst case no allocator can meet, or fails every compression.
class FailingCompressor : public ICompressor
{
public:
    explicit FailingCompressor(size_t capacity) : m_Capacity(capacity) {}
    CompressionType GetType() const override { return kCompressionLz4; }
    size_t CalculateCompressedBufferSize(size_t) const override { return m_Capacity; }
    bool CompressMemory(const void*, size_t, void*, size_t* outSize, CompressionLevel) override
    {
        *outSize = 0;
        return false;
    }
    bool CompressStreamInit(void**, CompressionLevel) override { return false; }
    void CompressStreamDeinit(void*) override {}
    bool CompressStream(void*, const void*, size_t*, void*, size_t*, bool) override { return false; }

private:
    size_t m_Capacity;
};
} // namespace

TEST_F(ProceduralCacheTest, FailedWritesAreReportedAndNotCountedAsWritten)
{
    ProceduralMaterialData data;
    data.hash = Hash();
    const ProceduralTextureData output = FileTenOutput();
    const std::string folder = GetCachingManager().GetCurrentCache().GetFolder("failures", true);
    const std::string path = folder + "/10.cache";
    auto resultOf = [](std::vector<uint8_t>& pixels, uint16_t width) {
        SubstanceResult result;
        result.texture.buffer = pixels.data();
        result.texture.level0Width = result.texture.level0Height = width;
        result.bytes = pixels.size();
        return result;
    };
    std::vector<uint8_t> small(CalculateImageMipMapSize(4, 4, 4), 7);

    {
        ConsoleCapture console;
        FailingCompressor unallocatable(size_t(1) << 62);
        EXPECT_FALSE(data.WriteCachedTexture(folder, output, resultOf(small, 4), unallocatable));
        EXPECT_TRUE(console.Contains("Could not allocate 4611686018427387904 bytes for cache data compression"))
            << "the size as it is, past what an int holds: " << console.Text();
    }
    {
        ConsoleCapture console;
        FailingCompressor failing(256);
        EXPECT_FALSE(data.WriteCachedTexture(folder, output, resultOf(small, 4), failing));
        EXPECT_TRUE(console.Contains("LZ4 compression failure during cache data compression")) << console.Text();
    }

    // A device with no space left: a small file fails when it is closed, a large one while written.
    std::vector<uint8_t> noisy(CalculateImageMipMapSize(64, 64, 4));
    uint32_t seed = 12345;
    for (uint8_t& byte : noisy)
        byte = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    struct Row
    {
        const char* what;
        std::vector<uint8_t>* pixels;
        uint16_t width;
    };
    for (const Row& row : {Row{"small", &small, 4}, Row{"large", &noisy, 64}})
    {
        DeleteFileOrDirectory(path.c_str());
        ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0) << row.what;
        ConsoleCapture console;
        EXPECT_FALSE(data.WriteCachedTexture(folder, output, resultOf(*row.pixels, row.width))) << row.what;
        EXPECT_TRUE(console.Contains("Error while writing compressed cache data")) << row.what << console.Text();
        ::unlink(path.c_str());
    }

    // The same outputs on a working disk are written whole.
    SubstanceResults results;
    ASSERT_TRUE(data.WriteCachedTexture(folder, output, resultOf(noisy, 64)));
    ASSERT_TRUE(data.ReadCachedTexture(folder, output, results, false));
    EXPECT_EQ(std::memcmp(results[5].texture.buffer, noisy.data(), noisy.size()), 0);
    SubstanceSystem::OnFree(results[5].texture.buffer);
}
