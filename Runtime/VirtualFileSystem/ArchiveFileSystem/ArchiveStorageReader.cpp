#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"

#include <algorithm>
#include <cstring>

// Index
//   [SECTION] Bounds and helpers
//   [SECTION] Opening
//   [SECTION] Use counting and storage
//   [SECTION] Reading
//   [SECTION] Cache of decoded blocks
//   [SECTION] Filling blocks
//   [SECTION] Legacy directory collector
//   [SECTION] ArchiveReadFile

using namespace ArchiveStorageHeader;

namespace
{
enum
{
    kStorageFailure = -2,
    kNoBlock = ~0u,
    kLzmaPropertySize = 5,
    kLzmaMinDictionary = 1 << 12,
    kLegacyLengthSize = 8,
};

// The most bytes a codec can make of `compressed` bytes: LZ4 emits at most 255 bytes per input
// byte; LZMA reaches about 7,000:1 on runs of one byte, so 16384:1 leaves room for any real
// stream. A size above the bound is corrupt and is refused before anything is allocated.
uint64_t MaxDecodedSize(uint32_t code, uint64_t compressed)
{
    switch (code)
    {
        case kCompressionLz4:
        case kCompressionLz4HC:
            return compressed * 255 + 16;
        case kCompressionLzma:
            return compressed * 16384 + 65536;
        default:
            return compressed;
    }
}

// Whole seconds since the first look; the recency of released blocks.
uint32_t SecondsSinceLaunch()
{
    static const double s_Origin = GetClock().Now();
    const double elapsed = GetClock().Now() - s_Origin;
    return elapsed > 0 ? static_cast<uint32_t>(elapsed) : 0;
}

// A dictionary larger than the whole block decodes exactly like one of the block's size, so the
// properties of a streamed LZMA block are lowered to that before the decoder allocates it.
void CapLzmaDictionary(uint8_t* properties, uint64_t blockSize)
{
    uint32_t dictionary = properties[1] | (properties[2] << 8) | (properties[3] << 16) |
                          (static_cast<uint32_t>(properties[4]) << 24);
    const uint64_t cap = std::max<uint64_t>(blockSize, kLzmaMinDictionary);
    if (dictionary <= cap)
        return;
    dictionary = static_cast<uint32_t>(cap);
    for (int i = 0; i < 4; ++i)
        properties[1 + i] = static_cast<uint8_t>(dictionary >> (8 * i));
}

void LogInvalidHeader(const char* path)
{
    ErrorString(Format("Unable to read header from archive file: %s", path));
}
}

// [SECTION] Bounds and helpers

bool ArchiveStorageReader::Buffer::Reserve(size_t n)
{
    if (n <= capacity)
        return true;
    uint8_t* grown = static_cast<uint8_t*>(VfsRealloc(kMemFile, bytes, n));
    if (!grown)
        return false;
    bytes = grown;
    capacity = n;
    return true;
}

void ArchiveStorageReader::Buffer::Free()
{
    VfsFree(kMemFile, bytes);
    bytes = nullptr;
    size = capacity = 0;
}

ArchiveStorageReader::ArchiveStorageReader() {}

ArchiveStorageReader::~ArchiveStorageReader()
{
    DestroyCachedBlocks();
    m_ReadAhead.Free();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        DeleteDecompressor(decompressor, kMemFile);
        decompressor = nullptr;
    }
    if (m_Accessor.IsOpened())
        m_Accessor.Close();
    if (m_DirectoryBuffer)
        m_DirectoryBuffer->Release();
}

bool ArchiveStorageReader::IsStreamed(uint32_t index) const
{
    return (m_Blocks.blocks[index].flags & kBlockStreamed) != 0;
}

uint32_t ArchiveStorageReader::CodeOf(uint32_t index) const
{
    return m_Blocks.blocks[index].flags & kBlockCompressionMask;
}

IDecompressor* ArchiveStorageReader::GetDecompressor(uint32_t code)
{
    if (code == kCompressionNone || code >= kDecoderSlots)
        return nullptr;
    Mutex::AutoLock lock(m_DecompressorMutex);
    if (!m_Decompressors[code])
        m_Decompressors[code] = CreateDecompressor(static_cast<CompressionType>(code), kMemFile);
    return m_Decompressors[code];
}

bool ArchiveStorageReader::HasStreamBlocks() const
{
    for (const StorageBlock& block : m_Blocks.blocks)
        if ((block.flags & kBlockCompressionMask) != 0 && (block.flags & kBlockStreamed))
            return true;
    return false;
}

size_t ArchiveStorageReader::GetCachedBlockCount()
{
    Mutex::AutoLock lock(m_CacheMutex);
    return m_CachedBlocks.size();
}

int ArchiveStorageReader::GetBlockUserCount(uint32_t blockIndex)
{
    Mutex::AutoLock lock(m_CacheMutex);
    int users = 0;
    for (const CachedBlock* block : m_CachedBlocks)
        if (block->blockIndex == blockIndex)
            users += block->users.load(std::memory_order_acquire);
    return users;
}

// [SECTION] Opening

int ArchiveStorageReader::Initialize(const char* path, uint64_t archiveOrigin)
{
    return Initialize(FileSystemEntry(path), archiveOrigin);
}

int ArchiveStorageReader::Initialize(const FileSystemEntry& entry, uint64_t archiveOrigin)
{
    m_Entry = entry;
    if (!MakeStorageUsed())
        return kInvalid;
    int result;
    {
        Mutex::AutoLock lock(m_StorageMutex);
        m_FileSize = m_Accessor.Size();
        result = ReadHeaderAndDirectory(m_Accessor, archiveOrigin);
        if (result == kOk)
        {
            m_DataOffset = archiveOrigin + ArchiveStorageHeader::GetDataOffset(m_Header);
            if (m_DataOffset > m_FileSize || !m_Accessor.Seek(static_cast<int64_t>(m_DataOffset), kFileOriginBegin))
                result = kReadFailure;
        }
    }
    if (result == kOk)
    {
        if (m_Header.signature == kSignatureWeb && !m_Blocks.blocks.empty() &&
            m_Blocks.blocks[0].compressedSize > kLegacyLengthSize)
        {
            m_SkipLegacyLength = true;
            m_Blocks.blocks[0].compressedSize -= kLegacyLengthSize;
        }
        const size_t count = m_Blocks.blocks.size();
        m_UncompressedOffsets.assign(count + 1, 0);
        m_CompressedOffsets.assign(count + 1, 0);
        m_CorruptBlocks.assign(count, 0);
        for (size_t i = 0; i < count; ++i)
        {
            m_UncompressedOffsets[i + 1] = m_UncompressedOffsets[i] + m_Blocks.blocks[i].uncompressedSize;
            m_CompressedOffsets[i + 1] = m_CompressedOffsets[i] + m_Blocks.blocks[i].compressedSize;
        }
    }
    if (result != kOk)
    {
        if (result == kInvalid)
            LogInvalidHeader(m_Entry.Path());
        MakeStorageUnused();
    }
    return result;
}

int ArchiveStorageReader::ReadHeaderAndDirectory(FileAccessor& accessor, uint64_t origin)
{
    if (origin > m_FileSize || !accessor.Seek(static_cast<int64_t>(origin), kFileOriginBegin))
        return kReadFailure;
    if (int r = ReadHeaderSignature(accessor, m_Header))
        return r;
    if (CanReadAll(m_Header))
    {
        const int r = ReadAll(accessor, m_Header, m_Blocks, m_Directory);
        m_DirectoryRead.store(r == kOk, std::memory_order_release);
        return r;
    }
    if (CanReadHeaderAndBlocksInfo(m_Header))
        return ReadHeaderAndBlocksInfo(accessor, m_Header, m_Blocks);
    if (int r = ReadHeader(accessor, m_Header))
        return r;
    return ReadCurrentLayoutInfo(accessor, origin);
}

int ArchiveStorageReader::ReadCurrentLayoutInfo(FileAccessor& accessor, uint64_t origin)
{
    const uint64_t infoOffset = GetBlocksInfoOffset(m_Header);
    const uint64_t stored = m_Header.compressedBlocksInfoSize;
    if (infoOffset > m_FileSize || origin + infoOffset > m_FileSize || stored > m_FileSize - origin - infoOffset)
        return kReadFailure;
    if (!accessor.Seek(static_cast<int64_t>(origin + infoOffset), kFileOriginBegin))
        return kReadFailure;

    const uint32_t code = m_Header.flags & kInfoCompressionMask;
    const bool withDirectory = (m_Header.flags & kDirectoryInInfo) != 0;
    int result;
    if (code == kCompressionNone)
    {
        result = ReadBlocksInfo(accessor, m_Header, m_Blocks);
        if (result == kOk && withDirectory)
            result = ReadDirectoryInfo(accessor, m_Header, m_Directory);
    }
    else
    {
        IDecompressor* decompressor = GetDecompressor(code);
        if (!decompressor)
            return kInvalid;
        const uint64_t decodedSize = m_Header.uncompressedBlocksInfoSize;
        if (decodedSize > MaxDecodedSize(code, stored))
            return kReadFailure;
        uint8_t* input = static_cast<uint8_t*>(VfsMalloc(kMemFile, stored ? stored : 1));
        uint8_t* decoded = static_cast<uint8_t*>(VfsMalloc(kMemFile, decodedSize ? decodedSize : 1));
        result = input && decoded ? kOk : kReadFailure;
        uint64_t got = 0;
        if (result == kOk && (!accessor.Read(stored, input, &got) || got != stored))
            result = kReadFailure;
        size_t inSize = stored, outSize = decodedSize;
        if (result == kOk && (!decompressor->DecompressMemory(input, &inSize, decoded, &outSize) || outSize != decodedSize))
            result = kReadFailure;
        VfsFree(kMemFile, input);
        if (result == kOk)
        {
            // The memory file frees the decoded bytes.
            FileSystemEntry memory = MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionRead, decoded, decodedSize, true);
            decoded = nullptr;
            FileAccessor info;
            if (!info.Open(memory, kFilePermissionRead))
                result = kReadFailure;
            if (result == kOk)
                result = ReadBlocksInfo(info, m_Header, m_Blocks);
            if (result == kOk && withDirectory)
                result = ReadDirectoryInfo(info, m_Header, m_Directory);
        }
        VfsFree(kMemFile, decoded);
    }
    if (result == kOk)
        m_DirectoryRead.store(true, std::memory_order_release);
    return result;
}

// [SECTION] Use counting and storage

bool ArchiveStorageReader::MakeStorageUsed()
{
    Mutex::AutoLock lock(m_StorageMutex);
    if (m_UseCount == 0 && !m_Accessor.Open(m_Entry, kFilePermissionRead))
    {
        ErrorString(Format("Unable to open archive file: %s", m_Entry.Path()));
        return false;
    }
    ++m_UseCount;
    return true;
}

void ArchiveStorageReader::MakeStorageUnused()
{
    Mutex::AutoLock lock(m_StorageMutex);
    if (m_UseCount == 0)
        return;
    if (--m_UseCount == 0)
    {
        m_Accessor.Close();
        m_KnownStorageSize = 0;
        m_ReadAhead.Free();
        m_ReadAheadNext = kNoBlock;
        m_ReadAheadRun = 0;
        DestroyCachedBlocks();
    }
}

bool ArchiveStorageReader::ReadFromStorage(uint64_t storageOffset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    Mutex::AutoLock lock(m_StorageMutex);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    *bytesRead = 0;
    // The 8-byte length after the 5 LZMA property bytes of a legacy stream is stepped over.
    while (size > 0)
    {
        uint64_t position = m_DataOffset + storageOffset;
        uint64_t piece = size;
        if (m_SkipLegacyLength)
        {
            if (storageOffset < kLzmaPropertySize)
                piece = std::min<uint64_t>(size, kLzmaPropertySize - storageOffset);
            else
                position += kLegacyLengthSize;
        }
        uint64_t got = 0;
        if (!m_Accessor.Read(position, piece, out, &got))
            return false;
        if (got > 0)
        {
            uint64_t end = position + got;
            uint64_t seen = m_StorageReadEnd.load(std::memory_order_relaxed);
            while (end > seen && !m_StorageReadEnd.compare_exchange_weak(seen, end, std::memory_order_relaxed))
            {
            }
        }
        *bytesRead += got;
        if (got < piece)
            break;
        out += got;
        storageOffset += got;
        size -= got;
    }
    return true;
}

// The stored bytes of a chunk block. Once a third chunk block in a row is filled in order (one
// read spanning two blocks is not yet a sequential reader), the stored bytes of the chunk blocks
// right after it come with the same storage read, up to kReadAheadSize and
// only as far as the storage is known to reach, so a sequential reader makes one storage read per
// few blocks. Raw and streamed blocks are read where they are used, never ahead: storage read
// once (a converter's incoming bytes) is let go.
bool ArchiveStorageReader::ReadChunkInput(uint32_t index, uint8_t* out, uint64_t* bytesRead)
{
    const uint64_t start = m_CompressedOffsets[index];
    const uint64_t size = m_CompressedOffsets[index + 1] - start;
    Mutex::AutoLock lock(m_StorageMutex);
    m_ReadAheadRun = index == m_ReadAheadNext ? std::min(m_ReadAheadRun + 1, 2u) : 0;
    m_ReadAheadNext = index + 1;
    if (start < m_ReadAheadStart || start + size > m_ReadAheadStart + m_ReadAhead.size)
    {
        m_ReadAhead.size = 0;
        uint32_t end = index + 1;
        if (m_ReadAheadRun >= 2)
            while (end < m_Blocks.blocks.size() && CodeOf(end) != kCompressionNone && !IsStreamed(end) &&
                   m_CompressedOffsets[end + 1] - start <= kReadAheadSize &&
                   m_DataOffset + m_CompressedOffsets[end + 1] <= m_KnownStorageSize)
                ++end;
        if (end == index + 1 || !m_ReadAhead.Reserve(kReadAheadSize))
            return ReadFromStorage(start, size, out, bytesRead);
        uint64_t got = 0;
        if (!ReadFromStorage(start, m_CompressedOffsets[end] - start, m_ReadAhead.bytes, &got))
            return false;
        m_ReadAheadStart = start;
        m_ReadAhead.size = got;
    }
    const uint64_t available = std::min(size, m_ReadAheadStart + m_ReadAhead.size - start);
    if (available > 0)
        memcpy(out, m_ReadAhead.bytes + (start - m_ReadAheadStart), available);
    *bytesRead = available;
    return true;
}

// [SECTION] Reading

bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    const size_t count = m_Blocks.blocks.size();
    if (count == 0 || offset >= m_UncompressedOffsets[count])
        return false;
    if (size == 0)
        return true;
    size_t index = std::upper_bound(m_UncompressedOffsets.begin(), m_UncompressedOffsets.begin() + count, offset) -
                   m_UncompressedOffsets.begin() - 1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    for (; index < count && done < size; ++index)
    {
        const uint64_t start = m_UncompressedOffsets[index];
        const uint64_t blockSize = m_UncompressedOffsets[index + 1] - start;
        const uint64_t inBlock = done == 0 ? offset - start : 0;
        const uint64_t want = std::min(size - done, blockSize - inBlock);
        if (want == 0)
            continue; // an empty block holds nothing to read
        uint64_t got = 0;
        if (!ReadBlock(static_cast<uint32_t>(index), inBlock, want, out + done, &got))
            return false;
        done += got;
        // A short block ends the read: the next block's bytes belong further on.
        if (got < want)
            break;
    }
    if (done > 0 && !IsDirectoryRead())
        CollectDirectory(offset, buffer, done);
    *bytesRead = done;
    return true;
}

bool ArchiveStorageReader::ReadBlock(uint32_t index, uint64_t offsetInBlock, uint64_t size, void* buffer,
                                     uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (index >= m_Blocks.blocks.size())
        return false;
    const StorageBlock& info = m_Blocks.blocks[index];
    if (offsetInBlock >= info.uncompressedSize)
        return true;
    size = std::min<uint64_t>(size, info.uncompressedSize - offsetInBlock);
    if (CodeOf(index) == kCompressionNone)
        return ReadFromStorage(m_CompressedOffsets[index] + offsetInBlock, size, buffer, bytesRead);

    {
        Mutex::AutoLock lock(m_CacheMutex);
        if (m_CorruptBlocks[index])
            return false;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int result = kOk;
    CachedBlock* block = AcquireCachedBlock(index, offsetInBlock);
    if (!block)
    {
        // A whole chunk block is decoded straight into the caller's buffer.
        const bool whole = !IsStreamed(index) && offsetInBlock == 0 && size == info.uncompressedSize;
        block = AcquireAndPrefillUnusedBlock(index, result, whole ? out : nullptr);
        if (!block && whole && result == kOk)
        {
            *bytesRead = size;
            return true;
        }
    }
    if (!block)
        return result >= 0;

    uint64_t copied = 0;
    while (copied < size)
    {
        const uint64_t position = offsetInBlock + copied;
        const uint64_t end = static_cast<uint64_t>(block->windowOffset) + block->data.size;
        if (position >= end)
        {
            // Slide a streamed block's window on; after a fill that did not complete, what it
            // produced is copied and the read ends.
            if (!IsStreamed(index) || result != kOk)
                break;
            result = FillStreamCachedBlock(block);
            continue;
        }
        const uint64_t n = std::min(size - copied, end - position);
        memcpy(out + copied, block->data.bytes + (position - block->windowOffset), n);
        copied += n;
    }
    ReleaseCachedBlock(block);
    *bytesRead = copied;
    return result >= 0;
}

// [SECTION] Cache of decoded blocks

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireCachedBlock(uint32_t index, uint64_t offsetInBlock)
{
    const bool streamed = IsStreamed(index);
    m_CacheMutex.Lock();
    for (CachedBlock* block : m_CachedBlocks)
    {
        if (block->blockIndex != index)
            continue;
        if (!streamed)
        {
            // Another thread may still be decoding it: wait for its busy flag.
            block->users.fetch_add(1, std::memory_order_acq_rel);
            m_CacheMutex.Unlock();
            while (block->busy.load(std::memory_order_acquire))
                Thread::Sleep(0.01);
            m_CacheMutex.Lock();
            if (block->blockIndex != index)
            {
                block->users.fetch_sub(1, std::memory_order_acq_rel);
                m_CacheMutex.Unlock();
                return nullptr;
            }
            block->stamp = ++m_StampCounter;
            m_CacheMutex.Unlock();
            return block;
        }
        int expected = 0;
        if (!block->busy.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
            continue;
        if (offsetInBlock < block->windowOffset ||
            offsetInBlock > static_cast<uint64_t>(block->windowOffset) + block->data.size)
        {
            block->busy.store(0, std::memory_order_release);
            continue;
        }
        block->users.fetch_add(1, std::memory_order_acq_rel);
        block->stamp = ++m_StampCounter;
        m_CacheMutex.Unlock();
        return block;
    }
    m_CacheMutex.Unlock();
    return nullptr;
}

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireAndPrefillUnusedBlock(uint32_t index, int& result,
                                                                                      uint8_t* direct)
{
    CachedBlock* chosen = nullptr;
    const bool streamed = IsStreamed(index);
    for (;;)
    {
        m_CacheMutex.Lock();
        bool decoding = false;
        // Another thread may have begun decoding this chunk since the lookup: share its block
        // rather than decode it a second time.
        if (!streamed)
            for (CachedBlock* block : m_CachedBlocks)
                decoding = decoding || block->blockIndex == index;
        if (!decoding)
            break;
        m_CacheMutex.Unlock();
        if (CachedBlock* shared = AcquireCachedBlock(index, 0))
        {
            result = kOk;
            return shared;
        }
    }
    {
        // The cache mutex is held from the loop above.
        for (CachedBlock* block : m_CachedBlocks)
            if (block->users.load(std::memory_order_acquire) == 0 && block->busy.load(std::memory_order_acquire) == 0 &&
                (!chosen || block->stamp < chosen->stamp))
                chosen = block;
        if (!chosen)
        {
            chosen = VfsNew<CachedBlock>(kMemFile);
            if (!chosen)
            {
                m_CacheMutex.Unlock();
                result = kStorageFailure;
                return nullptr;
            }
            m_CachedBlocks.push_back(chosen);
        }
        ReinitCachedBlock(chosen, index);
        chosen->users.store(1, std::memory_order_release);
        chosen->busy.store(1, std::memory_order_release);
        m_CacheMutex.Unlock();
    }
    result = streamed ? FillStreamCachedBlock(chosen) : FillChunkCachedBlock(chosen, direct);
    if (direct && result == kOk)
    {
        HandOverDirectFill(chosen, direct);
        return nullptr;
    }
    if (result < 0 || (!streamed && result == kReadFailure))
    {
        Mutex::AutoLock lock(m_CacheMutex);
        if (!streamed && result == kInvalid)
            m_CorruptBlocks[index] = 1;
        ReinitCachedBlock(chosen, kNoBlock);
        // Only this reader's use goes: a reader that found the block while it was being filled
        // still holds it and lets go once it sees the block emptied.
        chosen->users.fetch_sub(1, std::memory_order_acq_rel);
        chosen->busy.store(0, std::memory_order_release);
        return nullptr;
    }
    if (!streamed)
        chosen->busy.store(0, std::memory_order_release);
    return chosen;
}

// The block was claimed while its bytes were decoded into `bytes`, the caller's buffer. Readers
// that found it meanwhile wait for it: they get a copy. Without them it goes back to holding
// nothing, first in line for reuse, and the next reader of the block decodes it again.
void ArchiveStorageReader::HandOverDirectFill(CachedBlock* block, const uint8_t* bytes)
{
    m_CacheMutex.Lock();
    if (block->users.load(std::memory_order_acquire) == 1)
    {
        ReinitCachedBlock(block, kNoBlock);
        block->stamp = 0;
        block->users.store(0, std::memory_order_release);
        block->busy.store(0, std::memory_order_release);
        m_CacheMutex.Unlock();
        return;
    }
    m_CacheMutex.Unlock();
    const uint32_t size = m_Blocks.blocks[block->blockIndex].uncompressedSize;
    if (block->data.Reserve(size ? size : 1))
    {
        memcpy(block->data.bytes, bytes, size);
        block->data.size = size;
    }
    else
    {
        // The waiting readers see the block dropped and fill one of their own.
        Mutex::AutoLock lock(m_CacheMutex);
        ReinitCachedBlock(block, kNoBlock);
    }
    block->users.fetch_sub(1, std::memory_order_acq_rel);
    block->busy.store(0, std::memory_order_release);
}

void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock* block)
{
    Mutex::AutoLock lock(m_CacheMutex);
    block->stamp = SecondsSinceLaunch();
    block->users.fetch_sub(1, std::memory_order_acq_rel);
    if (block->blockIndex != kNoBlock && IsStreamed(block->blockIndex))
        block->busy.store(0, std::memory_order_release);
}

void ArchiveStorageReader::ReinitCachedBlock(CachedBlock* block, uint32_t index)
{
    const bool newStreamed = index != kNoBlock && IsStreamed(index);
    const uint32_t newCode = index != kNoBlock ? CodeOf(index) : 0;
    if (block->streamContext && (!newStreamed || newCode != block->streamCode))
    {
        if (IDecompressor* old = GetDecompressor(block->streamCode))
            old->DecompressStreamDeinit(block->streamContext);
        block->streamContext = nullptr;
    }
    block->data.size = 0;
    block->windowOffset = 0;
    block->blockIndex = index;
    if (newStreamed && newCode != kCompressionNone)
    {
        if (IDecompressor* decompressor = GetDecompressor(newCode))
        {
            if (decompressor->DecompressStreamInit(&block->streamContext))
                block->streamCode = newCode;
            else if (block->streamContext)
            {
                decompressor->DecompressStreamDeinit(block->streamContext);
                block->streamContext = nullptr;
            }
        }
    }
    block->input.size = 0;
    block->inputPos = 0;
    block->inputTotal = 0;
    block->stamp = ++m_StampCounter;
}

void ArchiveStorageReader::DestroyCachedBlocks()
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* block : m_CachedBlocks)
    {
        ReinitCachedBlock(block, kNoBlock);
        block->data.Free();
        block->input.Free();
        VfsDelete(kMemFile, block);
    }
    m_CachedBlocks.clear();
}

// [SECTION] Filling blocks

int ArchiveStorageReader::FillChunkCachedBlock(CachedBlock* block, uint8_t* direct)
{
    const uint32_t index = block->blockIndex;
    const StorageBlock& info = m_Blocks.blocks[index];
    const uint32_t code = CodeOf(index);
    IDecompressor* decompressor = GetDecompressor(code);
    if (code != kCompressionNone && !decompressor)
        return kInvalid;
    const bool stored = code == kCompressionNone || info.compressedSize == info.uncompressedSize;
    // A block claiming more than its codec can make of its stored bytes is corrupt.
    if (!stored && info.uncompressedSize > MaxDecodedSize(code, info.compressedSize))
        return kInvalid;
    {
        // Nothing is allocated for bytes the file does not hold (yet).
        Mutex::AutoLock lock(m_StorageMutex);
        const uint64_t end = m_DataOffset + m_CompressedOffsets[index] + info.compressedSize;
        if (end > m_KnownStorageSize)
            m_KnownStorageSize = m_Accessor.Size();
        if (end > m_KnownStorageSize)
            return kReadFailure;
    }
    uint8_t* out = direct;
    if (!out)
    {
        if (!block->data.Reserve(info.uncompressedSize ? info.uncompressedSize : 1))
            return kStorageFailure;
        out = block->data.bytes;
    }
    uint64_t got = 0;
    if (stored)
    {
        if (!ReadChunkInput(index, out, &got))
            return kStorageFailure;
        if (got != info.uncompressedSize)
            return kReadFailure;
    }
    else
    {
        if (!block->input.Reserve(info.compressedSize ? info.compressedSize : 1))
            return kStorageFailure;
        if (!ReadChunkInput(index, block->input.bytes, &got))
            return kStorageFailure;
        if (got != info.compressedSize)
            return kReadFailure;
        size_t inSize = info.compressedSize, outSize = info.uncompressedSize;
        m_DecodeCount.fetch_add(1, std::memory_order_relaxed);
        if (!decompressor->DecompressMemory(block->input.bytes, &inSize, out, &outSize) || outSize != info.uncompressedSize)
            return kInvalid;
    }
    if (!direct)
        block->data.size = info.uncompressedSize;
    block->windowOffset = 0;
    return kOk;
}

int ArchiveStorageReader::FillStreamCachedBlock(CachedBlock* block)
{
    const uint32_t index = block->blockIndex;
    const StorageBlock& info = m_Blocks.blocks[index];
    const uint32_t code = CodeOf(index);
    IDecompressor* decompressor = GetDecompressor(code);
    if (!decompressor || !block->streamContext)
        return kInvalid;

    block->windowOffset += static_cast<uint32_t>(block->data.size);
    block->data.size = 0;
    const uint64_t windowSize = std::min<uint64_t>(info.uncompressedSize - block->windowOffset, kStreamWindowSize);
    if (windowSize == 0)
        return kReadFailure;
    if (!block->data.Reserve(kStreamWindowSize) || !block->input.Reserve(kStreamWindowSize))
        return kStorageFailure;
    const bool lastWindow = block->windowOffset + windowSize == info.uncompressedSize;
    m_DecodeCount.fetch_add(1, std::memory_order_relaxed);
    for (;;)
    {
        if (block->inputPos == block->input.size && block->inputTotal < info.compressedSize)
        {
            const uint64_t want = std::min<uint64_t>(info.compressedSize - block->inputTotal, kStreamWindowSize);
            uint64_t got = 0;
            if (!ReadFromStorage(m_CompressedOffsets[index] + block->inputTotal, want, block->input.bytes, &got))
                return kStorageFailure;
            if (block->inputTotal == 0 && code == kCompressionLzma)
            {
                // The decoder takes the properties in one piece: wait until all 5 have arrived.
                if (got < std::min<uint64_t>(kLzmaPropertySize, info.compressedSize))
                {
                    block->input.size = 0;
                    return kReadFailure;
                }
                CapLzmaDictionary(block->input.bytes, info.uncompressedSize);
            }
            block->inputTotal += got;
            block->input.size = got;
            block->inputPos = 0;
            if (got == 0)
                return kReadFailure;
        }
        // The decoder is told the input is complete once it holds the block's last compressed
        // byte and the window reaches the block's end.
        const bool final = lastWindow && block->inputTotal == info.compressedSize;
        size_t inSize = block->input.size - block->inputPos;
        size_t outSize = windowSize - block->data.size;
        if (!decompressor->DecompressStream(block->streamContext, block->input.bytes + block->inputPos, &inSize,
                                            block->data.bytes + block->data.size, &outSize, final))
            return kInvalid;
        block->inputPos += inSize;
        block->data.size += outSize;
        if (block->data.size == windowSize)
            return kOk;
        // No progress: the input is exhausted (or has not arrived yet).
        if (inSize == 0 && outSize == 0)
            return kReadFailure;
    }
}

// [SECTION] Legacy directory collector

void ArchiveStorageReader::CollectDirectory(uint64_t offset, const void* bytes, uint64_t size)
{
    Mutex::AutoLock lock(m_DecompressorMutex);
    if (IsDirectoryRead())
        return;
    DirectoryInfo parsed;
    if (offset == 0 && !m_DirectoryBuffer)
    {
        FileSystemEntry memory =
            MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionRead, const_cast<void*>(bytes), size, false);
        FileAccessor accessor;
        if (accessor.Open(memory, kFilePermissionRead) && ReadDirectoryInfo(accessor, m_Header, parsed) == 0)
        {
            m_Directory.nodes.swap(parsed.nodes);
            m_DirectoryRead.store(true, std::memory_order_release);
            return;
        }
    }
    if (!m_DirectoryBuffer)
        m_DirectoryBuffer = VfsNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192u);
    if (!m_DirectoryBuffer)
        return;
    // Only bytes that continue what was collected: a gap would be parsed as zeros.
    const uint64_t collected = m_DirectoryBuffer->Size();
    if (offset > collected || offset + size <= collected)
        return;
    const uint64_t skip = collected - offset;
    m_DirectoryBuffer->Write(collected, size - skip, static_cast<const uint8_t*>(bytes) + skip);
    m_DirectoryBuffer->AddRef();
    MemoryFile* file = VfsNew<MemoryFile>(kMemFile, kMemFile, m_DirectoryBuffer, kFilePermissionRead);
    m_DirectoryBuffer->Release();
    if (!file)
        return;
    FileSystemEntry memory = IFileAdapter::CreateFileSystemEntry(kMemFile, file, true);
    FileAccessor accessor;
    if (accessor.Open(memory, kFilePermissionRead) && ReadDirectoryInfo(accessor, m_Header, parsed) == 0)
    {
        accessor.Close();
        m_Directory.nodes.swap(parsed.nodes);
        m_DirectoryRead.store(true, std::memory_order_release);
        m_DirectoryBuffer->Release();
        m_DirectoryBuffer = nullptr;
    }
}

// [SECTION] ArchiveReadFile

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const Node* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    if (!m_Reader)
        return;
    m_Reader->AddRef();
    if (!m_Reader->MakeStorageUsed())
    {
        m_Reader->Release();
        m_Reader = nullptr;
    }
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Reader)
    {
        m_Reader->MakeStorageUnused();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (!m_Reader || offset > m_Node->size)
        return false;
    size = std::min(size, m_Node->size - offset);
    // A node may reach past the stream's end: the reader answers for what lies there. A position
    // that overflows is past the end too.
    const uint64_t at = offset > ~0ull - m_Node->offset ? ~0ull : m_Node->offset + offset;
    const bool ok = m_Reader->Read(at, size, buffer, bytesRead);
    m_Position = ok ? offset + *bytesRead : offset;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return Read(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    if (!m_Node)
        return false;
    const int64_t size = static_cast<int64_t>(m_Node->size);
    int64_t target;
    switch (origin)
    {
        case kFileOriginBegin: target = offset; break;
        case kFileOriginCurrent: target = static_cast<int64_t>(m_Position) + offset; break;
        case kFileOriginEnd: target = size - offset; break;
        default: return false;
    }
    if (target < 0 || target >= size)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}
