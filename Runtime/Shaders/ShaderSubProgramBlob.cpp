#include "Runtime/Shaders/ShaderSubProgramBlob.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/Compression/Compression.h"

#include <lz4hc.h>

namespace
{
uint32_t BlobWord(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutBlobWord(std::vector<uint8_t>& out, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(word >> (8 * i));
}
} // namespace

bool ShaderSubProgramBlob::Decompress(const uint8_t* compressed, size_t compressedSize, uint32_t decompressedSize,
                                      const char* shaderName, int instanceID)
{
    Clear();
    if (!compressed || compressedSize == 0 || decompressedSize == 0)
        return false;
    if (decompressedSize > kMaxDecompressedSize)
    {
        ErrorStringObjectID(Format("Shader '%s': sub-program blob size %u is over the limit; the blob is dropped.",
                                   shaderName, decompressedSize),
                            instanceID);
        return false;
    }
    IDecompressor* decoder = CreateDecompressor(kCompressionLz4HC, kMemShader);
    if (!decoder)
        return false;
    m_Bytes.resize(decompressedSize);
    size_t inSize = compressedSize;
    size_t outSize = decompressedSize;
    const bool decoded = decoder->DecompressMemory(compressed, &inSize, m_Bytes.data(), &outSize);
    DeleteDecompressor(decoder, kMemShader);
    if (!decoded || outSize != decompressedSize)
    {
        Clear();
        ErrorStringObjectID(Format("Shader '%s': the sub-program blob does not decompress to %u bytes; the blob is "
                                   "dropped.",
                                   shaderName, decompressedSize),
                            instanceID);
        return false;
    }
    return true;
}

bool ShaderSubProgramBlob::GetBlobData(uint32_t index, const uint8_t*& data, uint32_t& size) const
{
    data = nullptr;
    size = 0;
    const uint64_t blobSize = m_Bytes.size();
    if (blobSize < 4)
        return false;
    const uint32_t count = BlobWord(m_Bytes.data());
    if (index >= count)
        return false;
    const uint64_t slot = 4 + 8 * uint64_t(index);
    if (slot + 8 > blobSize)
    {
        WarningString(Format("Shader sub-program entry %u: its table slot lies outside the blob (%llu bytes).", index,
                             (unsigned long long)blobSize));
        return false;
    }
    const uint32_t offset = BlobWord(m_Bytes.data() + slot);
    const uint32_t length = BlobWord(m_Bytes.data() + slot + 4);
    if (uint64_t(offset) + length > blobSize)
    {
        WarningString(Format("Shader sub-program entry %u (offset %u, length %u) lies outside the blob (%llu bytes).",
                             index, offset, length, (unsigned long long)blobSize));
        return false;
    }
    data = m_Bytes.data() + offset;
    size = length;
    return true;
}

std::vector<uint8_t> LayOutShaderSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries)
{
    const size_t header = 4 + 8 * entries.size();
    std::vector<uint8_t> out(header, 0);
    PutBlobWord(out, 0, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        PutBlobWord(out, 4 + 8 * i, uint32_t(out.size()));
        PutBlobWord(out, 8 + 8 * i, uint32_t(entries[i].size()));
        out.insert(out.end(), entries[i].begin(), entries[i].end());
    }
    return out;
}

std::vector<uint8_t> BuildShaderSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries,
                                               uint32_t& decompressedSize)
{
    const std::vector<uint8_t> layout = LayOutShaderSubProgramBlob(entries);
    decompressedSize = uint32_t(layout.size());
    std::vector<uint8_t> out(size_t(LZ4_compressBound(int(layout.size()))));
    const int written = LZ4_compress_HC(reinterpret_cast<const char*>(layout.data()), reinterpret_cast<char*>(out.data()),
                                        int(layout.size()), int(out.size()), LZ4HC_CLEVEL_MAX);
    out.resize(written > 0 ? size_t(written) : 0);
    return out;
}
