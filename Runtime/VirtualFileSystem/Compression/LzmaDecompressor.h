#pragma once
// LZMA decoder over the LZMA SDK. Data layout: 5 property bytes, then the raw LZMA stream (no
// size field, end marker optional).

#include "Runtime/VirtualFileSystem/Compression/Compression.h"

class LzmaDecompressor : public IDecompressor
{
public:
    enum { kPropertySize = 5 };

    CompressionType GetType() const override { return kCompressionLzma; }
    // One call; on success inSize = stream bytes consumed + 5 and outSize = bytes produced.
    bool DecompressMemory(const void* in, size_t* inSize, void* out, size_t* outSize) override;
    bool DecompressStreamInit(void** context) override;
    void DecompressStreamDeinit(void* context) override;
    // The first call of a context takes the 5 property bytes (fewer answer false). Decodes until
    // outSize bytes are produced, the end marker is met or more input is needed.
    bool DecompressStream(void* context, const void* in, size_t* inSize, void* out, size_t* outSize, bool final) override;
};
