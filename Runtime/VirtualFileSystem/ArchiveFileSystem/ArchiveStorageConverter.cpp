#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"

#include <algorithm>

using namespace ArchiveStorageHeader;

namespace
{
enum
{
    kDone = 0,
    kMoreData = 1,
    kFailure = -1,
    kMinBytesForSignature = 12,
};

const uint32_t kDefaultChunkSize = 131072;
}

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded)
    : m_Listener(listener), m_Threaded(threaded)
{
    m_IncomingData = VfsNew<RingBufferMemoryFileData>(kMemFile, kMemFile, static_cast<uint32_t>(kIncomingBlockSize));
    m_Incoming = m_IncomingData ? VfsNew<MemoryFile>(kMemFile, kMemFile, m_IncomingData, kFilePermissionReadWrite) : nullptr;
    m_Worker.SetName("ArchiveConverter");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    StopWorker();
    delete m_CopyTarget;
    delete m_Creator;
    if (m_Reader)
    {
        m_Reader->MakeStorageUnused();
        m_Reader->Release();
    }
    VfsDelete(kMemFile, m_Incoming);
    if (m_IncomingData)
        m_IncomingData->Release();
}

// An entry through which a reader reads the incoming bytes with a position of its own.
static FileSystemEntry IncomingEntry(RingBufferMemoryFileData* data)
{
    MemoryFile* file = VfsNew<MemoryFile>(kMemFile, kMemFile, data, kFilePermissionRead);
    return IFileAdapter::CreateFileSystemEntry(kMemFile, file, true);
}

// [SECTION] Feeding

int ArchiveStorageConverter::ProcessData(const void* data, uint64_t size)
{
    if (m_Failed.load() || !m_Incoming)
        return kFailure;
    uint64_t written = 0;
    const uint64_t at = m_Received.load();
    if (size > 0 && (!m_Incoming->Write(at, size, data, &written) || written < size))
    {
        Fail();
        return kFailure;
    }
    m_Received.store(at + size);
    if (!m_Threaded)
    {
        const int result = DecompressAndStore();
        if (result < 0)
            Fail();
        return result;
    }
    if (!m_WorkerStarted)
    {
        m_WorkerStarted = true;
        m_Worker.Run(WorkerEntry, this);
    }
    m_Wake.Signal();
    return 0;
}

void* ArchiveStorageConverter::WorkerEntry(void* self)
{
    ArchiveStorageConverter* converter = static_cast<ArchiveStorageConverter*>(self);
    while (!converter->m_Quit.load())
    {
        if (converter->DecompressAndStore() < 0)
        {
            converter->Fail();
            break;
        }
        converter->m_Wake.WaitForSignal();
    }
    return nullptr;
}

void ArchiveStorageConverter::StopWorker()
{
    if (!m_WorkerStarted)
        return;
    m_Quit.store(true);
    m_Wake.Signal();
    m_Worker.WaitForExit(true);
    m_WorkerStarted = false;
}

// Frees everything buffered so a waiting producer goes on; logged once.
void ArchiveStorageConverter::Fail()
{
    if (m_Failed.exchange(true))
        return;
    ErrorString("Archive conversion failed: the incoming archive could not be processed");
    if (m_IncomingData)
    {
        m_IncomingData->SetBlocking(false);
        m_IncomingData->ConsumeReadBytes(m_Received.load() + kIncomingBlockSize + 1);
    }
}

// [SECTION] Passes

int ArchiveStorageConverter::ReadHeaderFromMemoryFile()
{
    const uint64_t received = m_Received.load();
    if (m_HeaderBytesNeeded == 0)
    {
        if (received <= kMinBytesForSignature)
            return kMoreData;
        FileAccessor accessor;
        if (!accessor.Open(IncomingEntry(m_IncomingData), kFilePermissionRead))
            return kFailure;
        Header header;
        int result = ReadHeaderSignature(accessor, header);
        if (result == 0)
        {
            BlocksInfo blocks;
            result = CanReadHeaderAndBlocksInfo(header) ? ArchiveStorageHeader::ReadHeaderAndBlocksInfo(accessor, header, blocks)
                                                       : ReadHeader(accessor, header);
        }
        if (result != 0)
            return result;
        m_HeaderBytesNeeded = GetSizeRequiredToParseHeaderAndBlocksInfo(header);
        if (m_HeaderBytesNeeded == 0)
            return kMoreData;
    }
    if (received < m_HeaderBytesNeeded)
        return kMoreData;

    ArchiveStorageReader* reader = new ArchiveStorageReader();
    const int result = reader->Initialize(IncomingEntry(m_IncomingData), 0);
    if (result != 0)
    {
        reader->Release();
        return result;
    }
    m_Reader = reader;
    m_SourceHeader = reader->GetHeader();
    m_Processed.store(0);
    m_Total.store(reader->GetUncompressedOffsets().back());
    m_HeaderParsed.store(true, std::memory_order_release);
    // Only a worker drains the ring while the producer waits; a synchronous producer must never wait.
    if (m_Threaded)
        m_IncomingData->SetBlocking(true);
    if (m_Listener && !m_Listener->OnArchiveStorageBlocksInfoProcessed(this, m_Reader))
        return kFailure;
    return kDone;
}

int ArchiveStorageConverter::DecompressAndStore()
{
    if (!m_HeaderParsed.load(std::memory_order_acquire))
    {
        const int result = ReadHeaderFromMemoryFile();
        if (result != kDone)
            return result;
    }
    if (!m_DirectoryReported && m_Reader->IsDirectoryRead())
    {
        m_DirectoryReported = true;
        if (m_Listener && !m_Listener->OnArchiveStorageDirectoryInfoProcessed(this, m_Reader))
            return kFailure;
    }
    const uint64_t total = m_Total.load();
    if (m_CopyTarget)
    {
        m_Transfer.resize(kCopyPieceSize);
        while (m_Processed.load() < total)
        {
            const uint64_t processed = m_Processed.load();
            const uint64_t want = std::min<uint64_t>(kCopyPieceSize, total - processed);
            if (processed >= m_IncomingData->Size())
                return kMoreData;
            const uint64_t got = m_IncomingData->Read(processed, want, m_Transfer.data());
            if (got == 0)
                return kMoreData;
            uint64_t written = 0;
            if (!m_CopyTarget->Write(got, m_Transfer.data(), &written) || written != got)
                return kFailure;
            m_Processed.store(processed + got);
            m_IncomingData->ConsumeReadBytes(processed + got);
        }
        return kDone;
    }
    if (m_Creator)
    {
        const uint32_t chunk = m_ChunkSize ? m_ChunkSize : kDefaultChunkSize;
        m_Transfer.resize(chunk);
        while (m_Processed.load() < total)
        {
            const uint64_t processed = m_Processed.load();
            const uint64_t want = std::min<uint64_t>(chunk, total - processed);
            uint64_t got = 0;
            if (!m_Reader->Read(processed, want, m_Transfer.data(), &got))
                return kFailure;
            if (got == 0)
                return kMoreData;
            if (!m_Creator->AppendData(m_Transfer.data(), got))
                return kFailure;
            m_Processed.store(processed + got);
            m_IncomingData->ConsumeReadBytes(m_Reader->GetStorageReadEnd());
        }
        return kDone;
    }
    return kFailure;
}

// [SECTION] Target

bool ArchiveStorageConverter::ArchiveRequiresConversion(CompressionType compression) const
{
    if (!m_Reader)
        return false;
    const std::vector<StorageBlock>& blocks = m_Reader->GetBlocksInfo().blocks;
    for (const StorageBlock& block : blocks)
        if ((block.flags & kBlockStreamed) && (block.flags & kBlockCompressionMask) != kCompressionNone)
            return true;
    for (const StorageBlock& block : blocks)
    {
        const uint32_t code = block.flags & kBlockCompressionMask;
        if (compression != kCompressionLz4 ? code != static_cast<uint32_t>(compression)
                                           : (code == kCompressionLzma || code > kCompressionLz4HC))
            return true;
    }
    return false;
}

bool ArchiveStorageConverter::InitializeTargetArchive(const char* path, CompressionType compression, uint32_t chunkSize)
{
    if (m_CopyTarget || m_Creator || !m_HeaderParsed.load(std::memory_order_acquire))
        return false;
    if (ArchiveRequiresConversion(compression))
    {
        ArchiveStorageCreator* creator = new ArchiveStorageCreator();
        bool ok = creator->Initialize(path, false, false);
        if (ok)
            ok = compression != kCompressionNone ? creator->BeginBlock(compression, kCompressionLevelFastest, chunkSize)
                                                 : creator->BeginStreamBlock(kCompressionNone, kCompressionLevelFastest);
        if (!ok)
        {
            delete creator;
            return false;
        }
        m_Creator = creator;
        m_ChunkSize = chunkSize;
        return true;
    }
    FileAccessor* target = new FileAccessor();
    if (!target->Open(path, kFilePermissionWrite))
    {
        ErrorString(Format("Unable to open archive file for writing: '%s'", path));
        delete target;
        return false;
    }
    m_CopyTarget = target;
    m_Total.store(m_SourceHeader.size);
    return true;
}

bool ArchiveStorageConverter::FinalizeTargetArchive(uint32_t* crc)
{
    StopWorker();
    const int result = m_Failed.load() ? kFailure : DecompressAndStore();
    if (result != kDone)
    {
        if (result == kMoreData)
            ErrorString("Archive conversion cannot finish: the archive has not arrived completely");
        else
            Fail();
        return false;
    }
    if (m_CopyTarget)
    {
        if (!m_CopyTarget->Close())
        {
            ErrorString("Failed to close archive file after conversion");
            return false;
        }
        if (crc)
            *crc = 0;
        return true;
    }
    if (!m_Creator || !m_Reader->IsDirectoryRead())
        return false;
    for (const Node& node : m_Reader->GetDirectoryInfo().nodes)
        if (!m_Creator->AppendRawNode(node.path.c_str(), node.flags, node.offset, node.size))
            return false;
    return m_Creator->Finalize(crc);
}

// [SECTION] Questions

const DirectoryInfo* ArchiveStorageConverter::GetDirectoryInfo() const
{
    if (!m_HeaderParsed.load(std::memory_order_acquire) || !m_Reader->IsDirectoryRead())
        return nullptr;
    return &m_Reader->GetDirectoryInfo();
}

uint64_t ArchiveStorageConverter::GetOriginalArchiveSize() const
{
    return m_HeaderParsed.load(std::memory_order_acquire) ? m_SourceHeader.size : 0;
}

uint64_t ArchiveStorageConverter::GetUncompressedArchiveSize() const
{
    if (!m_HeaderParsed.load(std::memory_order_acquire))
        return 0;
    return m_Total.load() + GetHeaderSize(m_SourceHeader) + GetBlocksInfoSize(m_Reader->GetBlocksInfo()) +
           GetDirectoryInfoSize(m_Reader->GetDirectoryInfo());
}

float ArchiveStorageConverter::GetProgress() const
{
    const uint64_t total = m_Total.load();
    if (!m_HeaderParsed.load(std::memory_order_acquire) || total == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Processed.load()) / static_cast<double>(total));
}

void ArchiveStorageConverter::SetPriority(ThreadPriority priority)
{
    m_Worker.SetPriority(priority);
}
