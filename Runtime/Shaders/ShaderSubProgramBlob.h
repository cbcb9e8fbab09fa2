#pragma once
// The shader asset's blob of compiled program variants: a count n, then n (offset, length) pairs
// and the entries themselves (32-bit little-endian words), stored LZ4-compressed (high
// compression). Offsets and lengths come from downloaded files: every lookup is checked against
// the decoded size.
//
//   ShaderSubProgramBlob blob;
//   blob.Decompress(bytes, size, decompressedSize, "Name", instanceID);
//   const uint8_t* entry; uint32_t length;
//   if (blob.GetBlobData(3, entry, length)) ...

#include <cstddef>
#include <cstdint>
#include <vector>

class ShaderSubProgramBlob
{
public:
    // Larger "decompressedSize" values are refused as corrupt.
    static const uint32_t kMaxDecompressedSize = 256u * 1024u * 1024u;

    // Decodes the compressed bytes into the blob. A size of 0 or no bytes leaves the blob empty;
    // a size above the limit or a decode that does not give exactly that size empties the blob
    // and logs an error. True when a blob was decoded.
    bool Decompress(const uint8_t* compressed, size_t compressedSize, uint32_t decompressedSize, const char* shaderName,
                    int instanceID);
    // Entry i: false (null, 0) when the blob is empty or i is not below the count; false with a
    // warning when its table slot or its bytes lie outside the blob.
    bool GetBlobData(uint32_t index, const uint8_t*& data, uint32_t& size) const;

    void Clear()
    {
        m_Bytes.clear();
        m_Bytes.shrink_to_fit();
    }
    bool IsEmpty() const { return m_Bytes.empty(); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// The content side: lays the entries out (count, offset table, entries) and compresses the
// layout with LZ4 high compression. decompressedSize receives the layout's size.
std::vector<uint8_t> BuildShaderSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries,
                                               uint32_t& decompressedSize);
// The uncompressed layout alone.
std::vector<uint8_t> LayOutShaderSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries);
