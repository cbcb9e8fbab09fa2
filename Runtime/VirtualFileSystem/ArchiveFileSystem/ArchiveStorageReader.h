#pragma once
// ArchiveStorageReader: one opened archive. Reads any byte range of the archive's uncompressed
// stream; compressed blocks are decoded into a cache of block buffers shared by every thread that
// reads the archive, streamed blocks are decoded through a sliding window of at most 131072
// bytes. ArchiveReadFile presents one directory node as a read-only IFile.
//
// Lifetime: reference counted (count 1 when made; Release() at the end). The archive file is
// open while the use count is above 0; at 0 it is closed and every decoded block is dropped.
// Initialize leaves the storage used: its caller calls MakeStorageUnused when done.
//
// Threads: any thread may read. The storage mutex serialises file reads and the use count, the
// cache mutex the block list; a chunk block is decoded once while other readers of it wait, a
// streamed block is owned by one reader at a time.
//
// Speed: a read of a whole chunk block that no other reader holds is decoded straight into the
// caller's buffer (and copied into the cache only for readers that arrived meanwhile); a run of
// chunk blocks filled in order reads their stored bytes ahead, kReadAheadSize at a time.
//
// Bad input: a header that cannot be read answers 1 or -1. Block sizes are checked against the
// archive file's real size and the codecs' largest expansion when the block is filled, before
// anything is allocated; such a block, or one whose code has no decoder, fails its reads only.
// A node reaching past the stream's end reads as far as the stream goes.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/IFile.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <atomic>
#include <string>
#include <vector>

class MemoryFileData;

class ArchiveStorageReader : public ThreadSharedObject
{
public:
    enum
    {
        kStreamWindowSize = 131072, // decoded bytes per window, compressed bytes per input read
        kDecoderSlots = 5,
        kReadAheadSize = 262144, // stored bytes of chunk blocks read at once by a sequential reader
    };

    ArchiveStorageReader();

    // 0 on success, else 1 (read failure) or -1 (invalid; also when the file cannot be opened,
    // logged as "Unable to read header from archive file: %s").
    int Initialize(const char* path, uint64_t archiveOrigin);
    int Initialize(const FileSystemEntry& entry, uint64_t archiveOrigin);

    // True with bytesRead possibly short; false without blocks, for an offset at or beyond the
    // stream's end, or when a block cannot be read.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadBlock(uint32_t blockIndex, uint64_t offsetInBlock, uint64_t size, void* buffer, uint64_t* bytesRead);

    bool MakeStorageUsed();
    void MakeStorageUnused();
    bool HasStreamBlocks() const;

    const ArchiveStorageHeader::Header& GetHeader() const { return m_Header; }
    const ArchiveStorageHeader::BlocksInfo& GetBlocksInfo() const { return m_Blocks; }
    const ArchiveStorageHeader::DirectoryInfo& GetDirectoryInfo() const { return m_Directory; }
    bool IsDirectoryRead() const { return m_DirectoryRead.load(std::memory_order_acquire); }
    // Running sums of the block sizes, block count + 1 entries.
    const std::vector<uint64_t>& GetUncompressedOffsets() const { return m_UncompressedOffsets; }
    const std::vector<uint64_t>& GetCompressedOffsets() const { return m_CompressedOffsets; }
    uint64_t GetDataOffset() const { return m_DataOffset; }
    const std::string& GetNodePrefix() const { return m_NodePrefix; }
    void SetNodePrefix(const std::string& prefix) { m_NodePrefix = prefix; }
    const char* GetPath() const { return m_Entry.Path(); }

    // Archive-file position (origin included) up to which storage was read; the converter frees
    // its incoming bytes up to here.
    uint64_t GetStorageReadEnd() const { return m_StorageReadEnd.load(std::memory_order_relaxed); }
    // Blocks decoded since the reader was made (chunk decodes and stream windows).
    uint32_t GetDecodeCount() const { return m_DecodeCount.load(std::memory_order_relaxed); }
    size_t GetCachedBlockCount();
    // Readers holding or waiting for the cached copies of a block.
    int GetBlockUserCount(uint32_t blockIndex);

private:
    struct Buffer
    {
        uint8_t* bytes = nullptr;
        size_t size = 0;
        size_t capacity = 0;
        bool Reserve(size_t n);
        void Free();
    };

    struct CachedBlock
    {
        uint32_t blockIndex = ~0u;
        uint32_t windowOffset = 0;
        Buffer data;
        std::atomic<int> users{0};
        std::atomic<int> busy{0};
        uint32_t stamp = 0;
        void* streamContext = nullptr;
        uint32_t streamCode = 0; // code of the decoder that owns streamContext
        Buffer input;
        size_t inputPos = 0;
        uint64_t inputTotal = 0;
    };

    ~ArchiveStorageReader() override;

    int ReadHeaderAndDirectory(FileAccessor& accessor, uint64_t origin);
    int ReadCurrentLayoutInfo(FileAccessor& accessor, uint64_t origin);
    IDecompressor* GetDecompressor(uint32_t code);

    bool ReadFromStorage(uint64_t storageOffset, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadChunkInput(uint32_t index, uint8_t* out, uint64_t* bytesRead);
    CachedBlock* AcquireCachedBlock(uint32_t index, uint64_t offsetInBlock);
    // With `direct`, a chunk block is decoded into it instead of the block's data; a fill that
    // succeeds then answers null with result 0.
    CachedBlock* AcquireAndPrefillUnusedBlock(uint32_t index, int& result, uint8_t* direct = nullptr);
    void HandOverDirectFill(CachedBlock* block, const uint8_t* bytes);
    void ReleaseCachedBlock(CachedBlock* block);
    void ReinitCachedBlock(CachedBlock* block, uint32_t index);
    void DestroyCachedBlocks();
    int FillChunkCachedBlock(CachedBlock* block, uint8_t* direct = nullptr);
    int FillStreamCachedBlock(CachedBlock* block);
    void CollectDirectory(uint64_t offset, const void* bytes, uint64_t size);
    bool IsStreamed(uint32_t index) const;
    uint32_t CodeOf(uint32_t index) const;

    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_Blocks;
    ArchiveStorageHeader::DirectoryInfo m_Directory;
    std::vector<uint64_t> m_UncompressedOffsets;
    std::vector<uint64_t> m_CompressedOffsets;
    std::atomic<bool> m_DirectoryRead{false};
    MemoryFileData* m_DirectoryBuffer = nullptr;
    FileSystemEntry m_Entry;
    FileAccessor m_Accessor;
    uint64_t m_DataOffset = 0;
    uint64_t m_FileSize = 0;
    int m_UseCount = 0;
    // The storage's size when last asked; it only grows (a file still being written), so it is
    // asked again only for a block that lies beyond it. Guarded by m_StorageMutex.
    uint64_t m_KnownStorageSize = 0;
    // Stored bytes of the chunk blocks after the last one filled, from storage offset
    // m_ReadAheadStart on; m_ReadAheadNext is the block that continues the order, m_ReadAheadRun
    // the number of fills in order before the last (up to 2). Guarded by m_StorageMutex.
    Buffer m_ReadAhead;
    uint64_t m_ReadAheadStart = 0;
    uint32_t m_ReadAheadNext = ~0u;
    uint32_t m_ReadAheadRun = 0;
    Mutex m_StorageMutex;
    std::string m_NodePrefix;
    bool m_SkipLegacyLength = false;

    std::vector<CachedBlock*> m_CachedBlocks;
    std::vector<uint8_t> m_CorruptBlocks; // chunk blocks whose bytes failed to decode: not tried again
    Mutex m_CacheMutex;
    uint32_t m_StampCounter = 0;

    Mutex m_DecompressorMutex;
    IDecompressor* m_Decompressors[kDecoderSlots] = {};
    std::atomic<uint64_t> m_StorageReadEnd{0};
    std::atomic<uint32_t> m_DecodeCount{0};
};

// One node of an archive as a read-only file; holds a reference to the reader and keeps its
// storage used while open.
class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveStorageHeader::Node* node);
    ~ArchiveReadFile() override;

    bool IsOpen() const override { return m_Reader != nullptr; }
    bool Close() override;
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    // Accepts only a target inside the node (below its size).
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() const override { return m_Node ? m_Node->size : 0; }
    bool Flush() override { return true; }

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveStorageHeader::Node* m_Node;
    uint64_t m_Position;
};
