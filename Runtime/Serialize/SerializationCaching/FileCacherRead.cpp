#include "Runtime/Serialize/SerializationCaching/FileCacherRead.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <algorithm>

namespace
{
// Through the virtual file system, like the reads themselves: a path may name a local file, a file
// inside a mounted archive or a memory file. A folder or a missing file has no bytes.
size_t FileLength(const std::string& path)
{
    FileSystemEntry entry(path.c_str());
    return entry.Exists() && !entry.IsDir() ? size_t(entry.Size()) : 0;
}
}

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, size_t)
    : m_BlockSize(blockSize), m_Path(PathToAbsolutePath(path.c_str()))
{
    m_FileLength = FileLength(m_Path);
    for (CacheBlock& cache : m_Cache)
    {
        cache.buffer = static_cast<uint8_t*>(malloc_internal(m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
        cache.command.path = m_Path;
        cache.command.buffer = cache.buffer;
    }
    m_DirectCommand.path = m_Path;
}

FileCacherRead::~FileCacherRead()
{
    for (CacheBlock& cache : m_Cache)
    {
        AsyncReadWaitDone(&cache.command);
        free_alloc_internal(cache.buffer, kMemFile);
    }
    AsyncReadForceCloseFile(m_Path);
}

void FileCacherRead::RequestBlock(CacheBlock& cache, size_t block)
{
    if (block >= m_FileLength / m_BlockSize + (m_FileLength % m_BlockSize != 0))
    {
        // Past the end: nothing to read, the block is empty.
        cache.block = kNoBlock;
        cache.command.size = 0;
        cache.command.status = AsyncReadCommand::kReadDone;
        return;
    }
    const size_t offset = block * m_BlockSize;
    cache.block = block;
    cache.command.kind = AsyncReadCommand::kRead;
    cache.command.offset = offset;
    cache.command.size = std::min(m_BlockSize, m_FileLength - offset);
    AsyncReadRequest(&cache.command);
}

bool FileCacherRead::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    int chosen = -1;
    for (int i = 0; i < 2; ++i)
    {
        // A failed read is retried rather than served again.
        if (m_Cache[i].block == block && m_Cache[i].command.status != AsyncReadCommand::kReadFailed)
            chosen = i;
    }
    if (chosen < 0)
    {
        for (int i = 0; i < 2; ++i)
        {
            if (!InFlight(m_Cache[i]) && !m_Cache[i].locked)
                chosen = i;
        }
        if (chosen < 0)
        {
            AsyncReadWaitDone(&m_Cache[0].command);
            chosen = 0;
        }
        RequestBlock(m_Cache[chosen], block);
    }

    CacheBlock& other = m_Cache[1 - chosen];
    if (!InFlight(other) && !other.locked && other.block != block + 1)
        RequestBlock(other, block + 1);

    CacheBlock& cache = m_Cache[chosen];
    AsyncReadWaitDone(&cache.command);
    cache.locked = true;
    *begin = cache.buffer;
    if (cache.block != block)
    {
        // Past the file's end: an empty block.
        *end = cache.buffer;
        return true;
    }
    if (cache.command.status != AsyncReadCommand::kReadDone)
    {
        *end = cache.buffer;
        return false;
    }
    *end = cache.buffer + cache.command.size;
    return true;
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    for (CacheBlock& cache : m_Cache)
    {
        if (cache.block == block)
            cache.locked = false;
    }
    // An empty past-the-end block holds no number; release whatever is still marked.
    for (CacheBlock& cache : m_Cache)
    {
        if (cache.block == kNoBlock)
            cache.locked = false;
    }
}

bool FileCacherRead::DirectRead(void* data, size_t position, size_t size)
{
    if (position > m_FileLength || m_FileLength - position < size)
    {
        ErrorString("m_FileSize - position < size");
        return false;
    }
    m_DirectCommand.kind = AsyncReadCommand::kRead;
    m_DirectCommand.buffer = data;
    m_DirectCommand.offset = position;
    m_DirectCommand.size = size;
    AsyncReadRequest(&m_DirectCommand);
    AsyncReadWaitDone(&m_DirectCommand);
    return m_DirectCommand.status == AsyncReadCommand::kReadDone;
}
