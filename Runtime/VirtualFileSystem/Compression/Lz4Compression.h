#pragma once
// LZ4 block codec. Streaming is not offered: the stream operations answer false, so streamed
// archive blocks of codes 2 and 3 do not read.

#include "Runtime/VirtualFileSystem/Compression/Compression.h"

class Lz4Compressor : public ICompressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    size_t CalculateCompressedBufferSize(size_t size) const override;
    // False when the input does not fit the capacity or either size reaches 2147483647.
    bool CompressMemory(const void* in, size_t inSize, void* out, size_t* outSize, CompressionLevel level) override;
    bool CompressStreamInit(void** context, CompressionLevel level) override { return false; }
    void CompressStreamDeinit(void* context) override {}
    bool CompressStream(void* context, const void* in, size_t* inSize, void* out, size_t* outSize, bool final) override { return false; }
};

class Lz4Decompressor : public IDecompressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    // inSize is left as given; false for corrupt input, an output that does not fit or a size
    // above 2147483646.
    bool DecompressMemory(const void* in, size_t* inSize, void* out, size_t* outSize) override;
    bool DecompressStreamInit(void** context) override { return false; }
    void DecompressStreamDeinit(void* context) override {}
    bool DecompressStream(void* context, const void* in, size_t* inSize, void* out, size_t* outSize, bool final) override { return false; }
};
