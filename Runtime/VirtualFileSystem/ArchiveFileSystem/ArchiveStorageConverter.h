#pragma once
// ArchiveStorageConverter: turns an archive arriving piece by piece into an archive file. Once
// the header and blocks info have arrived the listener is told (and chooses the target with
// InitializeTargetArchive); the bytes are then either copied unchanged or re-packed from the
// uncompressed stream into a new archive (ArchiveStorageCreator) with the wanted compression.
//
// Threaded: ProcessData only buffers (a ring of 65536-byte blocks; once the header is parsed a
// producer more than seven blocks ahead waits); passes, listener calls and disk writes run on
// the converter's worker. Synchronous: each ProcessData runs one pass. A failure answers -1 from
// then on; partly written targets are left to the caller.

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/Compression/Compression.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ArchiveStorageConverter;
class ArchiveStorageCreator;
class ArchiveStorageReader;
class FileAccessor;
class MemoryFile;
class RingBufferMemoryFileData;

class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() {}
    // False stops the conversion.
    virtual bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) = 0;
    virtual bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) = 0;
};

class ArchiveStorageConverter
{
public:
    enum
    {
        kIncomingBlockSize = 65536,
        kCopyPieceSize = 32768,
    };

    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // 0 accepted (threaded), -1 failure, else the result of one pass: 0 done, 1 more data needed.
    int ProcessData(const void* data, uint64_t size);
    // Called by the listener once the blocks info is known.
    bool InitializeTargetArchive(const char* path, CompressionType compression, uint32_t chunkSize);
    // crc receives the CRC-32 of the re-packed data, 0 for a copy.
    bool FinalizeTargetArchive(uint32_t* crc);
    bool ArchiveRequiresConversion(CompressionType compression) const;

    // The source directory once complete, else null.
    const ArchiveStorageHeader::DirectoryInfo* GetDirectoryInfo() const;
    uint64_t GetOriginalArchiveSize() const;
    uint64_t GetUncompressedArchiveSize() const;
    float GetProgress() const;
    void SetPriority(ThreadPriority priority);

private:
    int DecompressAndStore();
    int ReadHeaderFromMemoryFile();
    static void* WorkerEntry(void* self);
    void StopWorker();
    void Fail();

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_IncomingData;
    MemoryFile* m_Incoming;
    std::atomic<uint64_t> m_Received{0};
    uint64_t m_HeaderBytesNeeded = 0;
    std::atomic<bool> m_HeaderParsed{false};
    bool m_DirectoryReported = false;
    std::atomic<bool> m_Failed{false};
    bool m_Threaded;
    ArchiveStorageReader* m_Reader = nullptr;
    ArchiveStorageHeader::Header m_SourceHeader;
    std::atomic<uint64_t> m_Processed{0};
    std::atomic<uint64_t> m_Total{0};

    FileAccessor* m_CopyTarget = nullptr;
    ArchiveStorageCreator* m_Creator = nullptr;
    uint32_t m_ChunkSize = 0;
    std::vector<uint8_t> m_Transfer;

    Thread m_Worker;
    Semaphore m_Wake;
    bool m_WorkerStarted = false;
    std::atomic<bool> m_Quit{false};
};
