// The disk cache of generated outputs for the cached loading behaviours: one LZ4 file per output
// in a download-cache folder named after the material's hash. Worker thread only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/Compression/Lz4Compression.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/NoBackupFlag.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint64_t kHeaderSize = 20;

uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void WriteU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The bytes of the chain of a result's size, format and mip count (0: the full chain); 0 when the
// format is not one the upload takes or the count exceeds the chain.
uint64_t ChainBytes(int width, int height, int pixelFormat, int mipmapCount)
{
    const TextureFormat format = SubstanceResultFormatToTextureFormat(pixelFormat);
    if (format < 0 || width <= 0 || height <= 0)
        return 0;
    const int full = CalculateMipMapCount3D(width, height, 1);
    if (mipmapCount > full)
        return 0;
    const int levels = mipmapCount == 0 ? full : mipmapCount;
    const int bytes = CalculateMipMapOffset(width, height, format, levels);
    return bytes > 0 ? uint64_t(bytes) : 0;
}

Cache* CurrentCache()
{
    CachingManager* manager = GetCachingManagerPtr();
    return manager != nullptr && manager->GetIsReady() ? &manager->GetCurrentCache() : nullptr;
}

void Unlist(std::vector<std::string>& list, const std::string& path)
{
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

std::string CachePath(const std::string& folder, const ProceduralTextureData& output, const ProceduralMaterialData& data)
{
    return folder + "/" + data.GetCacheFilename(output);
}
} // namespace

std::string ProceduralMaterialData::GetCacheFolderName(const Hash128& hash)
{
    std::string name;
    for (uint8_t byte : hash.hashData.bytes)
        name += Format("%d", int(byte));
    return name;
}

std::string ProceduralMaterialData::GetCacheFolder() const
{
    Cache* cache = CurrentCache();
    return cache != nullptr ? cache->GetFolder(GetCacheFolderName(hash), true) : std::string();
}

std::string ProceduralMaterialData::GetCacheFilename(const ProceduralTextureData& output) const
{
    return Format("%u.cache", output.GetPackageUID());
}

bool ProceduralMaterialData::ReadCachedTexture(const std::string& folder, const ProceduralTextureData& output,
                                               SubstanceResults& results, bool checkOnly) const
{
    const std::string path = CachePath(folder, output, *this);
    File file;
    if (!file.Open(path.c_str(), kFilePermissionRead))
        return false;
    // Outside data: the header's sizes must agree with each other and with the file's length.
    const uint64_t length = file.GetFileLength();
    uint8_t header[kHeaderSize];
    bool valid = length >= kHeaderSize && length < (uint64_t(1) << 32) &&
                 file.Read(0, header, kHeaderSize) == kHeaderSize && ReadU32(header) == kSubstanceCachePreamble;
    uint32_t compressed = 0, uncompressed = 0;
    if (valid)
    {
        compressed = ReadU32(header + 12);
        uncompressed = ReadU32(header + 16);
        valid = compressed != 0 && uncompressed != 0 && length == uint64_t(compressed) + kHeaderSize &&
                uint64_t(uncompressed) == ChainBytes(ReadU16(header + 4), ReadU16(header + 6), header[8], header[10]);
    }
    if (checkOnly || !valid)
    {
        file.Close();
        return valid;
    }
    SubstanceResult result;
    result.texture.level0Width = ReadU16(header + 4);
    result.texture.level0Height = ReadU16(header + 6);
    result.texture.pixelFormat = header[8];
    result.texture.channelsOrder = header[9];
    result.texture.mipmapCount = header[10];
    bool decoded = false;
    uint8_t* block = static_cast<uint8_t*>(KORVO_MALLOC_NULL(kMemTempAlloc, compressed));
    void* pixels = SubstanceSystem::OnMalloc(uncompressed, 16);
    if (block != nullptr && pixels != nullptr && file.Read(kHeaderSize, block, compressed) == compressed)
    {
        size_t inSize = compressed, outSize = uncompressed;
        Lz4Decompressor decompressor;
        decoded = decompressor.DecompressMemory(block, &inSize, pixels, &outSize) && outSize == uncompressed;
    }
    if (block != nullptr)
        KORVO_FREE(kMemTempAlloc, block);
    file.Close();
    if (!decoded)
    {
        SubstanceSystem::OnFree(pixels);
        return false;
    }
    result.texture.buffer = pixels;
    result.bytes = uncompressed;
    SubstanceResult& entry = results[output.textureInstanceID];
    SubstanceSystem::OnFree(entry.texture.buffer);
    entry = result;
    return true;
}

bool ProceduralMaterialData::WriteCachedTexture(const std::string& folder, const ProceduralTextureData& output,
                                                const SubstanceResult& result) const
{
    Lz4Compressor compressor;
    return WriteCachedTexture(folder, output, result, compressor);
}

bool ProceduralMaterialData::WriteCachedTexture(const std::string& folder, const ProceduralTextureData& output,
                                                const SubstanceResult& result, ICompressor& compressor) const
{
    const std::string path = CachePath(folder, output, *this);
    if (IsFileCreated(path.c_str()) &&
        (output.uploadState == kProceduralUploadBaked || output.uploadState == kProceduralUploadGenerated))
        return true;
    const SubstanceTexture_& texture = result.texture;
    const uint64_t uncompressed =
        ChainBytes(texture.level0Width, texture.level0Height, texture.pixelFormat, texture.mipmapCount);
    if (uncompressed == 0 || uncompressed > result.bytes || texture.buffer == nullptr)
        return false;
    File file;
    if (!file.Open(path.c_str(), kFilePermissionWrite))
        return false;
    bool written = false;
    const size_t capacity = compressor.CalculateCompressedBufferSize(size_t(uncompressed));
    uint8_t* block = static_cast<uint8_t*>(KORVO_MALLOC_NULL(kMemTempAlloc, capacity));
    size_t compressed = capacity;
    Cache* cache = CurrentCache();
    if (block == nullptr)
        ErrorString(Format("Could not allocate %llu bytes for cache data compression", static_cast<unsigned long long>(capacity)));
    else if (!compressor.CompressMemory(texture.buffer, size_t(uncompressed), block, &compressed, kCompressionLevelNormal))
        ErrorString("LZ4 compression failure during cache data compression");
    else if (cache != nullptr && cache->FreeSpace(uint64_t(compressed) + kHeaderSize))
    {
        uint8_t header[kHeaderSize] = {};
        WriteU32(header, kSubstanceCachePreamble);
        WriteU16(header + 4, texture.level0Width);
        WriteU16(header + 6, texture.level0Height);
        header[8] = texture.pixelFormat;
        header[9] = texture.channelsOrder;
        header[10] = texture.mipmapCount;
        WriteU32(header + 12, uint32_t(compressed));
        WriteU32(header + 16, uint32_t(uncompressed));
        // Buffered bytes that cannot be stored fail only when the file is closed.
        written = compressed != 0 && file.Write(header, kHeaderSize) && file.Write(block, compressed) && file.Close();
        if (!written)
            ErrorString("Error while writing compressed cache data");
    }
    if (block != nullptr)
        KORVO_FREE(kMemTempAlloc, block);
    file.Close();
    KorvoUpdateNoBackupFlag(path.c_str(), true);
    return written;
}

bool ProceduralMaterialData::PreProcess(std::set<uint32_t>& cachedOutputs)
{
    if (!IsCachedBehavior() || (flags & kProceduralFlagInputsChangedAfterCache) != 0)
        return false;
    Cache* cache = CurrentCache();
    const std::string folder = GetCacheFolder();
    if (cache == nullptr || folder.empty())
        return false;
    int32_t timeStamp = 0;
    std::vector<std::string> list;
    CachingManager::ReadInfoFile(folder, &timeStamp, &list);
    if (list.empty())
        return false;
    bool all = true;
    SubstanceResults results;
    for (const ProceduralTextureData& output : textureOutputs)
    {
        if (output.textureInstanceID == 0)
            continue;
        if (ReadCachedTexture(folder, output, results, false))
        {
            cachedOutputs.insert(output.GetPackageUID());
            continue;
        }
        const std::string path = CachePath(folder, output, *this);
        DeleteFileOrDirectory(path.c_str());
        Unlist(list, path);
        all = false;
    }
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->ForceSubstanceResults(results);
    else
        for (auto& result : results)
            SubstanceSystem::OnFree(result.second.texture.buffer);
    if (list.empty())
    {
        DeleteFileOrDirectory(folder.c_str());
        return false;
    }
    const int32_t now = CachingManager::GenerateTimeStamp();
    CachingManager::WriteInfoFile(folder, list, now);
    cache->UpdateTimestamp(folder, now);
    return all;
}

void ProceduralMaterialData::PostProcess(const SubstanceResults& results, const std::set<uint32_t>& cachedOutputs)
{
    if (!IsCachedBehavior() || (flags & (kProceduralFlagCacheWritten | kProceduralFlagInputsChangedAfterCache)) != 0)
        return;
    Cache* cache = CurrentCache();
    const std::string folder = GetCacheFolder();
    if (cache == nullptr || folder.empty())
        return;
    int32_t timeStamp = 0;
    std::vector<std::string> list;
    CachingManager::ReadInfoFile(folder, &timeStamp, &list);
    for (const auto& result : results)
    {
        const ProceduralTextureData* output = nullptr;
        for (const ProceduralTextureData& candidate : textureOutputs)
            if (candidate.textureInstanceID == result.first)
            {
                output = &candidate;
                break;
            }
        if (output == nullptr || cachedOutputs.count(output->GetPackageUID()) != 0)
            continue;
        const std::string path = CachePath(folder, *output, *this);
        if (!WriteCachedTexture(folder, *output, result.second))
        {
            DeleteFileOrDirectory(path.c_str());
            Unlist(list, path);
        }
        else if (std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(path);
    }
    if (list.empty())
    {
        DeleteFileOrDirectory(folder.c_str());
        return;
    }
    for (const std::string& path : list)
        cache->AddToCache(path, GetFileLength(path.c_str()));
    CachingManager::WriteInfoFile(folder, list);
    flags |= kProceduralFlagCacheWritten;
}
