#include "Runtime/VirtualFileSystem/Compression/Lz4Compression.h"

#include <lz4.h>

namespace
{
const size_t kLz4CompressLimit = 2147483647u;   // sizes must stay below
const size_t kLz4DecompressLimit = 2147483646u; // sizes must not exceed
}

size_t Lz4Compressor::CalculateCompressedBufferSize(size_t size) const
{
    if (size > static_cast<size_t>(LZ4_MAX_INPUT_SIZE))
        return 0;
    return static_cast<size_t>(LZ4_compressBound(static_cast<int>(size)));
}

bool Lz4Compressor::CompressMemory(const void* in, size_t inSize, void* out, size_t* outSize, CompressionLevel)
{
    if (inSize >= kLz4CompressLimit || *outSize >= kLz4CompressLimit)
        return false;
    const int result = LZ4_compress_default(static_cast<const char*>(in), static_cast<char*>(out),
                                            static_cast<int>(inSize), static_cast<int>(*outSize));
    *outSize = result > 0 ? static_cast<size_t>(result) : 0;
    return result > 0;
}

bool Lz4Decompressor::DecompressMemory(const void* in, size_t* inSize, void* out, size_t* outSize)
{
    if (*inSize > kLz4DecompressLimit || *outSize > kLz4DecompressLimit)
        return false;
    const int result = LZ4_decompress_safe(static_cast<const char*>(in), static_cast<char*>(out),
                                           static_cast<int>(*inSize), static_cast<int>(*outSize));
    *outSize = result > 0 ? static_cast<size_t>(result) : 0;
    return result > 0;
}
