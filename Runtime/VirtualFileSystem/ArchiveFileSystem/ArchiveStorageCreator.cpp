#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

#include <algorithm>

using namespace ArchiveStorageHeader;

namespace
{
const uint64_t kMaxStreamBlockSize = 0xFFFFFFFFull;
const char* const kNoBlockMessage = "BeginBlock must be called before adding any data to the archive '%s'!";
}

ArchiveStorageCreator::ArchiveStorageCreator() {}

ArchiveStorageCreator::~ArchiveStorageCreator()
{
    ReleaseCompressor();
}

void ArchiveStorageCreator::ReleaseCompressor()
{
    if (m_Compressor && m_StreamContext)
        m_Compressor->CompressStreamDeinit(m_StreamContext);
    m_StreamContext = nullptr;
    DeleteCompressor(m_Compressor, kMemFile);
    m_Compressor = nullptr;
}

void ArchiveStorageCreator::LogError(const char* format, const char* path) const
{
    ErrorString(Format(format, path));
}

bool ArchiveStorageCreator::WriteAll(const void* data, uint64_t size)
{
    uint64_t written = 0;
    return size == 0 || (m_File.Write(size, data, &written) && written == size);
}

// [SECTION] Opening

bool ArchiveStorageCreator::Initialize(const char* path, bool infoAfterHeader, bool webCompatible)
{
    m_Path = path;
    m_Header = Header();
    m_Blocks = BlocksInfo();
    m_Nodes = DirectoryInfo();
    m_NodeIndexByPath.clear();
    m_TotalUncompressed = m_TotalStored = 0;
    m_Crc = CRCBegin();
    m_BlockOpen = false;
    m_InfoAfterHeader = infoAfterHeader;
    if (!infoAfterHeader)
        m_Header.flags |= kInfoAtEnd;
    if (webCompatible)
        m_Header.MakeWebPluginCompatible();

    m_WritePath = infoAfterHeader ? m_Path + ".tmp" : m_Path;
    if (!m_File.Open(m_WritePath.c_str(), kFilePermissionWrite))
    {
        LogError("Unable to open archive file for writing: '%s'", m_WritePath.c_str());
        return false;
    }
    if (!infoAfterHeader &&
        (!m_File.SetLength(GetHeaderSize(m_Header)) || !m_File.Seek(0, kFileOriginEnd)))
    {
        LogError("Unable to reserve header in the archive file: '%s'", m_Path.c_str());
        return false;
    }
    return true;
}

// [SECTION] Blocks

bool ArchiveStorageCreator::BeginBlock(CompressionType compression, CompressionLevel level, uint32_t chunkSize)
{
    return BeginBlock(false, compression, level, chunkSize);
}

bool ArchiveStorageCreator::BeginStreamBlock(CompressionType compression, CompressionLevel level)
{
    return BeginBlock(true, compression, level, ~0u);
}

bool ArchiveStorageCreator::BeginBlock(bool streamed, CompressionType compression, CompressionLevel level,
                                       uint32_t chunkSize)
{
    if (m_BlockOpen && !StoreCurrentBlock(true))
        return false;
    if (m_Compressor && (m_Compressor->GetType() != compression || streamed))
        ReleaseCompressor();
    m_Level = level;
    m_ChunkSize = chunkSize;
    if (compression != kCompressionNone && !m_Compressor)
    {
        m_Compressor = CreateCompressor(compression, kMemFile);
        if (!m_Compressor)
            return false;
    }
    if (streamed && m_Compressor && !m_Compressor->CompressStreamInit(&m_StreamContext, level))
    {
        m_StreamContext = nullptr;
        return false;
    }
    if (!streamed && chunkSize == 0)
        return false; // a chunk of no bytes could never be stored
    m_CurrentBlock = StorageBlock();
    m_CurrentBlock.flags = static_cast<uint16_t>((static_cast<uint32_t>(compression) & kBlockCompressionMask) |
                                                  (streamed ? uint32_t(kBlockStreamed) : 0u));
    m_StreamUncompressed = 0;
    m_Buffer.clear();
    m_BlockOpen = true;
    return true;
}

bool ArchiveStorageCreator::AppendData(const void* data, uint64_t size)
{
    if (!m_BlockOpen)
    {
        LogError(kNoBlockMessage, m_Path.c_str());
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (m_CurrentBlock.flags & kBlockStreamed)
    {
        if (!m_Buffer.empty())
        {
            LogError("Compression buffer must not be used for the streamed block!", m_Path.c_str());
            return false;
        }
        // A block holds at most 4294967295 bytes: a full one is closed and the next one opened.
        while (size > 0)
        {
            const uint64_t room = kMaxStreamBlockSize - m_StreamUncompressed;
            if (size <= room)
                return StoreStream(bytes, size, false);
            const uint16_t flags = m_CurrentBlock.flags;
            if (!StoreStream(bytes, room, true))
                return false;
            bytes += room;
            size -= room;
            if (m_Compressor && !m_Compressor->CompressStreamInit(&m_StreamContext, m_Level))
                return false;
            m_CurrentBlock = StorageBlock();
            m_CurrentBlock.flags = flags;
            m_StreamUncompressed = 0;
        }
        return true;
    }
    while (size > 0)
    {
        // A full chunk straight from the caller's bytes is stored without copying.
        if (m_Buffer.empty() && size >= m_ChunkSize)
        {
            if (!StoreChunk(bytes, m_ChunkSize))
                return false;
            bytes += m_ChunkSize;
            size -= m_ChunkSize;
            continue;
        }
        const uint64_t take = std::min<uint64_t>(size, m_ChunkSize - m_Buffer.size());
        m_Buffer.insert(m_Buffer.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
        if (m_Buffer.size() == m_ChunkSize)
        {
            if (!StoreChunk(m_Buffer.data(), m_ChunkSize))
                return false;
            m_Buffer.clear();
        }
    }
    return true;
}

bool ArchiveStorageCreator::StoreChunk(const uint8_t* data, uint32_t size)
{
    if (size == 0)
        return true;
    m_Crc = CRCFeed(m_Crc, data, size);
    const uint16_t code = m_CurrentBlock.flags & kBlockCompressionMask;
    const uint8_t* stored = data;
    size_t storedSize = size;
    uint16_t storedCode = code;
    if (m_Compressor)
    {
        m_CompressedBuffer.resize(size);
        size_t outSize = size;
        if (m_Compressor->CompressMemory(data, size, m_CompressedBuffer.data(), &outSize, m_Level) && outSize < size)
        {
            stored = m_CompressedBuffer.data();
            storedSize = outSize;
        }
        else
            storedCode = kCompressionNone;
    }
    if (!WriteAll(stored, storedSize))
    {
        LogError("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str());
        return false;
    }
    StorageBlock block;
    block.uncompressedSize = size;
    block.compressedSize = static_cast<uint32_t>(storedSize);
    block.flags = static_cast<uint16_t>((m_CurrentBlock.flags & ~kBlockCompressionMask) | storedCode);
    m_Blocks.blocks.push_back(block);
    m_TotalUncompressed += size;
    m_TotalStored += storedSize;
    m_CurrentBlock.uncompressedSize = m_CurrentBlock.compressedSize = 0;
    return true;
}

bool ArchiveStorageCreator::StoreStream(const uint8_t* data, uint64_t size, bool final)
{
    if (size == 0 && !final)
        return true;
    if (size > 0)
    {
        m_Crc = CRCFeed(m_Crc, data, size);
        uint64_t written = 0;
        if (m_Compressor && m_StreamContext)
        {
            m_CompressedBuffer.resize(kStreamPieceSize);
            uint64_t consumed = 0;
            bool more = true;
            while (more)
            {
                size_t inSize = size - consumed, outSize = kStreamPieceSize;
                if (!m_Compressor->CompressStream(m_StreamContext, data + consumed, &inSize, m_CompressedBuffer.data(),
                                                  &outSize, final))
                {
                    LogError("Failed to compress stream when creating archive '%s'!", m_Path.c_str());
                    return false;
                }
                consumed += inSize;
                if (!WriteAll(m_CompressedBuffer.data(), outSize))
                {
                    LogError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
                    return false;
                }
                written += outSize;
                more = consumed < size || outSize == kStreamPieceSize;
                if (inSize == 0 && outSize == 0)
                    break;
            }
        }
        else
        {
            if (!WriteAll(data, size))
            {
                LogError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
                return false;
            }
            written = size;
        }
        m_StreamUncompressed += size;
        m_CurrentBlock.uncompressedSize = static_cast<uint32_t>(m_StreamUncompressed);
        m_CurrentBlock.compressedSize += static_cast<uint32_t>(written);
        m_TotalUncompressed += size;
        m_TotalStored += written;
    }
    if (final && m_StreamUncompressed > 0)
    {
        m_Blocks.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = m_CurrentBlock.compressedSize = 0;
        m_StreamUncompressed = 0;
    }
    return true;
}

bool ArchiveStorageCreator::StoreCurrentBlock(bool final)
{
    if (!m_BlockOpen)
    {
        LogError(kNoBlockMessage, m_Path.c_str());
        return false;
    }
    bool ok;
    if (m_CurrentBlock.flags & kBlockStreamed)
        ok = StoreStream(nullptr, 0, final);
    else
    {
        ok = StoreChunk(m_Buffer.data(), static_cast<uint32_t>(m_Buffer.size()));
        m_Buffer.clear();
    }
    if (final)
        m_BlockOpen = false;
    return ok;
}

// [SECTION] Nodes

bool ArchiveStorageCreator::AppendRawNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (m_NodeIndexByPath.count(path))
    {
        ErrorString(Format("Node '%s' already exists in the archive", path));
        return false;
    }
    const uint64_t end = offset + size;
    for (const Node& node : m_Nodes.nodes)
        if (offset < node.offset + node.size && node.offset < end)
        {
            ErrorString(Format("Node '%s' overlaps with existing node '%s' in the archive", path, node.path.c_str()));
            return false;
        }
    Node node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    m_NodeIndexByPath[node.path] = m_Nodes.nodes.size();
    m_Nodes.nodes.push_back(node);
    return true;
}

// [SECTION] Finishing

bool ArchiveStorageCreator::StoreDirectory()
{
    FileSystemEntry memory = MemoryFile::CreateFileSystemEntry(kMemFile, kFilePermissionReadWrite, nullptr, 0, true);
    FileAccessor info;
    if (!info.Open(memory, kFilePermissionReadWrite) || !WriteBlocksInfo(info, m_Header, m_Blocks) ||
        !WriteDirectoryInfo(info, m_Header, m_Nodes))
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(info.Size()));
    uint64_t got = 0;
    if (!bytes.empty() && (!info.Read(0, bytes.size(), bytes.data(), &got) || got != bytes.size()))
        return false;
    if (!WriteAll(bytes.data(), bytes.size()))
        return false;
    m_Header.compressedBlocksInfoSize = m_Header.uncompressedBlocksInfoSize = static_cast<uint32_t>(bytes.size());
    m_Header.flags = (m_Header.flags & ~0x7Fu) | kDirectoryInInfo;
    m_Header.size = GetHeaderSize(m_Header) + m_TotalStored + bytes.size();
    return true;
}

bool ArchiveStorageCreator::Finalize(uint32_t* crc)
{
    const char* path = m_Path.c_str();
    if (!StoreCurrentBlock(true))
    {
        LogError("Unable to process final block of to archive file: '%s'", path);
        return false;
    }
    if (m_InfoAfterHeader)
    {
        if (!m_File.Close())
        {
            LogError("Failed to close temporary archive file: '%s'", path);
            return false;
        }
        if (!m_File.Open(path, kFilePermissionWrite))
        {
            LogError("Unable to open final archive file for writing: %s", path);
            return false;
        }
        if (!m_File.SetLength(GetHeaderSize(m_Header)) || !m_File.Seek(0, kFileOriginEnd))
        {
            LogError("Unable to reserve header in the archive file: '%s'", path);
            return false;
        }
    }
    m_Crc = CRCDone(m_Crc);
    if (!StoreDirectory())
    {
        LogError("Unable to write directory to archive file: '%s'", path);
        return false;
    }
    if (m_InfoAfterHeader)
    {
        FileAccessor temporary;
        if (!temporary.Open(m_WritePath.c_str(), kFilePermissionRead))
        {
            LogError("Unable to open temporary archive file for reading: '%s'", m_WritePath.c_str());
            return false;
        }
        std::vector<uint8_t> buffer(kCopyBufferSize);
        uint64_t copied = 0;
        for (;;)
        {
            uint64_t got = 0;
            if (!temporary.Read(buffer.size(), buffer.data(), &got) || got == 0)
                break;
            if (!WriteAll(buffer.data(), got))
                break;
            copied += got;
        }
        if (copied != m_TotalStored)
        {
            LogError("Copying data failed when creating archive file: '%s'", path);
            return false;
        }
        temporary.Close();
        GetFileSystem().Delete(m_WritePath.c_str(), false);
    }
    if (!m_File.Seek(0, kFileOriginBegin))
    {
        LogError("Unable to seek archive file: '%s'", path);
        return false;
    }
    if (!WriteHeader(m_File, m_Header))
    {
        LogError("Unable to write header to archive file: '%s'", path);
        return false;
    }
    const uint64_t expected = GetHeaderSize(m_Header) + m_TotalStored + m_Header.compressedBlocksInfoSize;
    const uint64_t actual = m_File.Size();
    if (actual != expected)
    {
        ErrorString(Format("Mismatching archive size: '%s'. Expected %llu, got %llu", path,
                           static_cast<unsigned long long>(expected), static_cast<unsigned long long>(actual)));
        return false;
    }
    if (!m_File.Close())
    {
        LogError("Failed to close archive file: '%s'", path);
        return false;
    }
    if (crc)
        *crc = m_Crc;
    return true;
}
