#pragma once
// The cacher interfaces under the stream cursors. A cacher serves a byte stream cut into equal
// blocks; the cursor locks one block at a time and copies from it.
//
// Block sizes are multiples of 4: alignment is computed relative to a block's first byte, so it
// equals alignment of the absolute stream position.

#include <cstddef>
#include <cstdint>
#include <string>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}

    // Copies size bytes from an absolute position straight into data, bypassing the blocks.
    // Returns false when the bytes could not be had (data then holds zeros where they are missing).
    virtual bool DirectRead(void* data, size_t position, size_t size) = 0;
    // Makes block number `block` available as [*begin, *end). Returns false when its bytes could not
    // be read; the cursor then treats the access like an out-of-bounds read.
    virtual bool LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole stream's address when it lies in memory; the base logs an error and returns null.
    virtual void* GetAddressOfMemory();
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}

    // The final size is known; the cacher trims or flushes.
    virtual bool CompleteWriting(size_t size) = 0;
    // Writers that keep a file header; the base does nothing and returns false.
    virtual bool WriteHeaderAndCloseFile(void* header, size_t position, size_t size);
    virtual void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory();
};

// A block-by-block copy through LockCacheBlock/UnlockCacheBlock: DirectRead for cachers that keep
// all their blocks in memory.
bool ReadFileCache(CacheReaderBase& cacher, void* data, size_t position, size_t size);
