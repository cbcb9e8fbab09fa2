#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

bool CacheWriterBase::WriteHeaderAndCloseFile(void*, size_t, size_t)
{
    return false;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

bool ReadFileCache(CacheReaderBase& cacher, void* data, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    const size_t blockSize = cacher.GetCacheSize();
    bool ok = true;
    while (size > 0)
    {
        const size_t block = position / blockSize;
        const size_t offset = position - block * blockSize;
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        const bool locked = cacher.LockCacheBlock(block, &begin, &end);
        const size_t available = locked && end - begin > (ptrdiff_t)offset ? size_t(end - begin) - offset : 0;
        const size_t piece = std::min(size, std::min(available, blockSize - offset));
        if (piece > 0)
            memcpy(out, begin + offset, piece);
        cacher.UnlockCacheBlock(block);
        if (piece == 0)
        {
            memset(out, 0, size);
            return false;
        }
        out += piece;
        position += piece;
        size -= piece;
    }
    return ok;
}
