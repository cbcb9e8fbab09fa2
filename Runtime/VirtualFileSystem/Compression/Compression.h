#pragma once
// Block codecs of archives, shaders and textures, keyed by CompressionType.
//
// Codes: 1 LZMA (decoder only), 2 LZ4, 3 LZ4HC (decoded by the LZ4 decoder; no compressor).
// Sizes are in bytes; every operation answers false instead of reading or writing outside the
// buffers it is given, also for corrupt input.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// Stored codes outside the list are kept as they are (and have no compressor).
enum CompressionType : int
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4HC = 3,
    kCompressionCount
};

// The codecs here do not use the level; archives pass 5 unless a block says otherwise.
enum CompressionLevel
{
    kCompressionLevelNone = 0,
    kCompressionLevelFastest = 1,
    kCompressionLevelFast = 2,
    kCompressionLevelNormal = 3,
    kCompressionLevelHigh = 4,
    kCompressionLevelMaximum = 5,
};

class ICompressor
{
public:
    virtual ~ICompressor() {}
    virtual CompressionType GetType() const = 0;
    // Worst-case output size for an input of `size` bytes.
    virtual size_t CalculateCompressedBufferSize(size_t size) const = 0;
    // outSize: capacity of `out` on entry, bytes produced on exit.
    virtual bool CompressMemory(const void* in, size_t inSize, void* out, size_t* outSize, CompressionLevel level) = 0;
    virtual bool CompressStreamInit(void** context, CompressionLevel level) = 0;
    virtual void CompressStreamDeinit(void* context) = 0;
    virtual bool CompressStream(void* context, const void* in, size_t* inSize, void* out, size_t* outSize, bool final) = 0;
};

class IDecompressor
{
public:
    virtual ~IDecompressor() {}
    virtual CompressionType GetType() const = 0;
    // inSize: input available on entry, consumed on exit (codec-specific, see each codec).
    // outSize: capacity on entry, bytes produced on exit.
    virtual bool DecompressMemory(const void* in, size_t* inSize, void* out, size_t* outSize) = 0;
    // *context is created when null, else reset; it must end with DecompressStreamDeinit.
    virtual bool DecompressStreamInit(void** context) = 0;
    virtual void DecompressStreamDeinit(void* context) = 0;
    // inSize / outSize: amounts available on entry, consumed / produced on exit.
    virtual bool DecompressStream(void* context, const void* in, size_t* inSize, void* out, size_t* outSize, bool final) = 0;
};

// The codec for a code, allocated under `label`; null when the code has none. The caller deletes
// the object with DeleteCompressor / DeleteDecompressor and the same label.
ICompressor* CreateCompressor(CompressionType type, MemLabelIdentifier label);
IDecompressor* CreateDecompressor(CompressionType type, MemLabelIdentifier label);
void DeleteCompressor(ICompressor* compressor, MemLabelIdentifier label);
void DeleteDecompressor(IDecompressor* decompressor, MemLabelIdentifier label);
