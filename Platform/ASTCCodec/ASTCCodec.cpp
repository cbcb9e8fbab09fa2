#include "Platform/ASTCCodec/ASTCCodec.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

#include <astcenc.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct BlockSizeContexts
{
    int blockWidth;
    int blockHeight;
    astcenc_config config;
    std::vector<astcenc_context*> idle;
};

// Contexts by block size. Created when the program loads, freed at exit.
struct CodecState
{
    Mutex mutex;
    std::vector<BlockSizeContexts> sizes;

    ~CodecState()
    {
        for (BlockSizeContexts& s : sizes)
            for (astcenc_context* c : s.idle)
                astcenc_context_free(c);
    }
};

CodecState g_ASTCCodec;

void ReportInternalError(const char* file, int line)
{
    printf_console("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

// Under the mutex: the entry of a block size, made with its first context when missing.
BlockSizeContexts* FindOrCreateLocked(int blockWidth, int blockHeight)
{
    for (BlockSizeContexts& s : g_ASTCCodec.sizes)
        if (s.blockWidth == blockWidth && s.blockHeight == blockHeight)
            return &s;
    BlockSizeContexts entry{blockWidth, blockHeight, {}, {}};
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(blockWidth), unsigned(blockHeight), 1, ASTCENC_PRE_FASTEST,
                            ASTCENC_FLG_DECOMPRESS_ONLY, &entry.config) != ASTCENC_SUCCESS)
        return nullptr;
    astcenc_context* context = nullptr;
    if (astcenc_context_alloc(&entry.config, 1, &context) != ASTCENC_SUCCESS)
        return nullptr;
    entry.idle.push_back(context);
    g_ASTCCodec.sizes.push_back(std::move(entry));
    return &g_ASTCCodec.sizes.back();
}

// A context no other thread uses until it is given back.
astcenc_context* AcquireContext(int blockWidth, int blockHeight)
{
    astcenc_config config;
    {
        Mutex::AutoLock lock(g_ASTCCodec.mutex);
        BlockSizeContexts* s = FindOrCreateLocked(blockWidth, blockHeight);
        if (!s)
            return nullptr;
        if (!s->idle.empty())
        {
            astcenc_context* c = s->idle.back();
            s->idle.pop_back();
            return c;
        }
        config = s->config;
    }
    // Another thread decodes this block size right now: make one more context, outside the lock.
    astcenc_context* context = nullptr;
    if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return nullptr;
    return context;
}

void ReleaseContext(int blockWidth, int blockHeight, astcenc_context* context)
{
    Mutex::AutoLock lock(g_ASTCCodec.mutex);
    FindOrCreateLocked(blockWidth, blockHeight)->idle.push_back(context);
}
} // namespace

namespace ASTCCodec
{
bool EnsureInitialized(int blockWidth, int blockHeight)
{
    Mutex::AutoLock lock(g_ASTCCodec.mutex);
    return FindOrCreateLocked(blockWidth, blockHeight) != nullptr;
}

bool Decompress(const uint8_t* source, size_t sourceSize, int width, int height, int blockWidth, int blockHeight,
                int destPitch, int destHeight, uint8_t* dest)
{
    if (width <= 0 || height <= 0 || destPitch <= 0 || destHeight <= 0)
        return false;
    astcenc_context* context = AcquireContext(blockWidth, blockHeight);
    if (!context)
    {
        ReportInternalError(__FILE__, __LINE__);
        return false;
    }

    // A destination laid out exactly like the image takes the decoded rows directly; any other
    // gets the rows it holds copied from a scratch image.
    const bool direct = destPitch == width && destHeight >= height;
    std::vector<uint8_t> scratch;
    uint8_t* pixels = dest;
    if (!direct)
    {
        scratch.resize(size_t(width) * size_t(height) * 4);
        pixels = scratch.data();
    }
    void* slices[1] = {pixels};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const astcenc_error status = astcenc_decompress_image(context, source, sourceSize, &image, &identity, 0);
    astcenc_decompress_reset(context);
    ReleaseContext(blockWidth, blockHeight, context);
    if (status != ASTCENC_SUCCESS)
    {
        ReportInternalError(__FILE__, __LINE__);
        return false;
    }
    if (!direct)
    {
        const int rows = std::min(destHeight, height);
        const size_t rowBytes = size_t(std::min(destPitch, width)) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(dest + size_t(y) * size_t(destPitch) * 4, pixels + size_t(y) * size_t(width) * 4, rowBytes);
    }
    return true;
}
} // namespace ASTCCodec
