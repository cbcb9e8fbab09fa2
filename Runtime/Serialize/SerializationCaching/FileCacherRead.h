#pragma once
// FileCacherRead: serves a file to a CachedReader through two cache blocks; while one block is in
// use the next one is read ahead by the asynchronous read service.
//
// A block whose read failed or came back short is refused (LockCacheBlock returns false), so the
// cursor reports the file as corrupted instead of parsing stale buffer bytes.

#include "Runtime/VirtualFileSystem/AsyncReadManager/AsyncReadManager.h"
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // blockCount is accepted for the callers' sake; there are always two blocks.
    FileCacherRead(const std::string& path, size_t blockSize, size_t blockCount = 2);
    ~FileCacherRead() override;

    bool DirectRead(void* data, size_t position, size_t size) override;
    bool LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileLength; }

private:
    static constexpr size_t kNoBlock = size_t(-1);
    struct CacheBlock
    {
        uint8_t* buffer = nullptr;
        size_t block = kNoBlock;
        bool locked = false;
        AsyncReadCommand command;
    };

    bool InFlight(const CacheBlock& cache) const { return cache.command.status == AsyncReadCommand::kReadQueued; }
    void RequestBlock(CacheBlock& cache, size_t block);

    size_t m_BlockSize;
    size_t m_FileLength; // 64-bit: files beyond 4 GB
    std::string m_Path;
    CacheBlock m_Cache[2];
    AsyncReadCommand m_DirectCommand;
};
