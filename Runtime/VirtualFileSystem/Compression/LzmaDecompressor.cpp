#include "Runtime/VirtualFileSystem/Compression/LzmaDecompressor.h"

#include "Runtime/VirtualFileSystem/VfsMemory.h"

extern "C" {
#include <lzma/LzmaDec.h>
}

namespace
{
// The decoder's tables come from the engine allocator under the file label.
void* LzmaAlloc(void*, size_t size)
{
    return VfsMalloc(kMemFile, size);
}

void LzmaFree(void*, void* address)
{
    if (address)
        VfsFree(kMemFile, address);
}

ISzAlloc s_LzmaAllocator = {LzmaAlloc, LzmaFree};

struct LzmaStreamContext
{
    CLzmaDec decoder;
    bool allocated;
};

void ReleaseDecoder(LzmaStreamContext* context)
{
    if (context->allocated)
        LzmaDec_Free(&context->decoder, &s_LzmaAllocator);
    LzmaDec_Construct(&context->decoder);
    context->allocated = false;
}
}

bool LzmaDecompressor::DecompressMemory(const void* in, size_t* inSize, void* out, size_t* outSize)
{
    if (*inSize < kPropertySize)
        return false;
    const Byte* props = static_cast<const Byte*>(in);
    SizeT srcLen = *inSize - kPropertySize;
    SizeT destLen = *outSize;
    ELzmaStatus status;
    const SRes res = LzmaDecode(static_cast<Byte*>(out), &destLen, props + kPropertySize, &srcLen, props,
                                kPropertySize, LZMA_FINISH_ANY, &status, &s_LzmaAllocator);
    if (res != SZ_OK)
        return false;
    *inSize = srcLen + kPropertySize;
    *outSize = destLen;
    return true;
}

bool LzmaDecompressor::DecompressStreamInit(void** context)
{
    LzmaStreamContext* ctx = static_cast<LzmaStreamContext*>(*context);
    if (!ctx)
    {
        ctx = VfsNew<LzmaStreamContext>(kMemFile);
        if (!ctx)
            return false;
        LzmaDec_Construct(&ctx->decoder);
        ctx->allocated = false;
        *context = ctx;
        return true;
    }
    ReleaseDecoder(ctx);
    return true;
}

void LzmaDecompressor::DecompressStreamDeinit(void* context)
{
    LzmaStreamContext* ctx = static_cast<LzmaStreamContext*>(context);
    if (!ctx)
        return;
    ReleaseDecoder(ctx);
    VfsDelete(kMemFile, ctx);
}

bool LzmaDecompressor::DecompressStream(void* context, const void* in, size_t* inSize, void* out, size_t* outSize,
                                        bool final)
{
    LzmaStreamContext* ctx = static_cast<LzmaStreamContext*>(context);
    if (!ctx)
        return false;

    const Byte* src = static_cast<const Byte*>(in);
    size_t consumed = 0;
    if (!ctx->allocated)
    {
        if (*inSize < kPropertySize)
            return false;
        if (LzmaDec_Allocate(&ctx->decoder, src, kPropertySize, &s_LzmaAllocator) != SZ_OK)
            return false;
        LzmaDec_Init(&ctx->decoder);
        ctx->allocated = true;
        consumed = kPropertySize;
    }

    Byte* dest = static_cast<Byte*>(out);
    const size_t capacity = *outSize;
    size_t produced = 0;
    const ELzmaFinishMode finishMode = final ? LZMA_FINISH_END : LZMA_FINISH_ANY;
    while (produced < capacity)
    {
        SizeT destLen = capacity - produced;
        SizeT srcLen = *inSize - consumed;
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(&ctx->decoder, dest + produced, &destLen, src + consumed, &srcLen, finishMode,
                                &status) != SZ_OK)
            return false;
        consumed += srcLen;
        produced += destLen;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // A stream that may end without a marker can stop making progress with room left.
        if (srcLen == 0 && destLen == 0)
            break;
    }
    *inSize = consumed;
    *outSize = produced;
    return true;
}
