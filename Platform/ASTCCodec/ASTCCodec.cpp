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
    if (width <= 0 || height <= 0 || destPitch <= 0 || destHeight <= 0 || blockWidth <= 0 || blockHeight <= 0)
        return false;
    const size_t blocksX = size_t((width + blockWidth - 1) / blockWidth);
    const size_t blocksY = size_t((height + blockHeight - 1) / blockHeight);
    if (sourceSize / 16 / blocksX < blocksY)
    {
        ReportInternalError(__FILE__, __LINE__);
        return false;
    }
    astcenc_context* context = AcquireContext(blockWidth, blockHeight);
    if (!context)
    {
        ReportInternalError(__FILE__, __LINE__);
        return false;
    }
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    auto decode = [&](const uint8_t* blocks, size_t blockRows, int rows, uint8_t* pixels) {
        void* slices[1] = {pixels};
        astcenc_image image{unsigned(width), unsigned(rows), 1, ASTCENC_TYPE_U8, slices};
        const astcenc_error status =
            astcenc_decompress_image(context, blocks, blockRows * blocksX * 16, &image, &identity, 0);
        astcenc_decompress_reset(context);
        return status == ASTCENC_SUCCESS;
    };

    bool ok = true;
    if (destPitch == width && destHeight >= height)
    {
        // The destination is laid out like the image: decode straight into it.
        ok = decode(source, blocksY, height, dest);
    }
    else
    {
        // Strips of block rows (about 256 KiB of pixels) decode into scratch; the rows and columns
        // the destination holds are copied out.
        const int rows = std::min(destHeight, height);
        const size_t rowBytes = size_t(std::min(destPitch, width)) * 4;
        const size_t stripBlockRows =
            std::max<size_t>(1, (size_t(256) << 10) / (size_t(width) * 4 * size_t(blockHeight)));
        std::vector<uint8_t> scratch(size_t(width) * 4 * std::min(size_t(height), stripBlockRows * blockHeight));
        for (size_t by = 0; ok && by * blockHeight < size_t(rows); by += stripBlockRows)
        {
            const size_t n = std::min(stripBlockRows, blocksY - by);
            const int y0 = int(by * blockHeight);
            const int stripRows = std::min(int(n * blockHeight), height - y0);
            ok = decode(source + by * blocksX * 16, n, stripRows, scratch.data());
            for (int y = y0; ok && y < std::min(y0 + stripRows, rows); ++y)
                std::memcpy(dest + size_t(y) * size_t(destPitch) * 4, scratch.data() + size_t(y - y0) * width * 4,
                            rowBytes);
        }
    }
    ReleaseContext(blockWidth, blockHeight, context);
    if (!ok)
        ReportInternalError(__FILE__, __LINE__);
    return ok;
}
} // namespace ASTCCodec
