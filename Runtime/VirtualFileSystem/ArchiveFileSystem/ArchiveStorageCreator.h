#pragma once
// ArchiveStorageCreator: writes a current-layout archive. Calls run Initialize, then blocks
// (BeginBlock / BeginStreamBlock, each followed by AppendData), AppendRawNode at any time, and
// Finalize last. The stream is cut into blocks of chunkSize bytes, each stored compressed when
// that makes it smaller (else raw, code 0); a CRC-32 of every appended byte is kept.
//
// With the info after the header the data go to path + ".tmp" first and are copied behind the
// header and info at Finalize; otherwise the header is reserved, the data follow it and the info
// (blocks and directory, stored raw) ends the file. Every failure is logged and answered false;
// partly written files stay on disk for the caller to delete.

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <map>
#include <string>
#include <vector>

class ArchiveStorageCreator
{
public:
    enum
    {
        kStreamPieceSize = 131072,
        kCopyBufferSize = 32768,
    };

    ArchiveStorageCreator();
    ~ArchiveStorageCreator();
    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

    bool Initialize(const char* path, bool infoAfterHeader, bool webCompatible);
    // Chunked blocks: codes 0 and 2 (the codes with a compressor).
    bool BeginBlock(CompressionType compression, CompressionLevel level, uint32_t chunkSize);
    // One streamed block: code 0 (no codec here streams).
    bool BeginStreamBlock(CompressionType compression, CompressionLevel level);
    bool AppendData(const void* data, uint64_t size);
    bool AppendRawNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);
    // crc (optional) receives the CRC-32 of all appended bytes.
    bool Finalize(uint32_t* crc = nullptr);

    const ArchiveStorageHeader::Header& GetHeader() const { return m_Header; }
    const ArchiveStorageHeader::BlocksInfo& GetBlocksInfo() const { return m_Blocks; }

private:
    bool BeginBlock(bool streamed, CompressionType compression, CompressionLevel level, uint32_t chunkSize);
    bool StoreChunk(const uint8_t* data, uint32_t size);
    bool StoreStream(const uint8_t* data, uint64_t size, bool final);
    bool StoreCurrentBlock(bool final);
    bool StoreDirectory();
    bool WriteAll(const void* data, uint64_t size);
    void ReleaseCompressor();
    void LogError(const char* format, const char* path) const;

    std::string m_Path;
    std::string m_WritePath;
    FileAccessor m_File;
    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_Blocks;
    ArchiveStorageHeader::DirectoryInfo m_Nodes;
    std::map<std::string, size_t> m_NodeIndexByPath;
    uint64_t m_TotalUncompressed = 0;
    uint64_t m_TotalStored = 0;
    uint32_t m_Crc = 0;
    bool m_InfoAfterHeader = false;

    bool m_BlockOpen = false;
    ArchiveStorageHeader::StorageBlock m_CurrentBlock;
    uint64_t m_StreamUncompressed = 0; // a streamed block's size so far (may pass 32 bits while filling)
    CompressionLevel m_Level = kCompressionLevelMaximum;
    uint32_t m_ChunkSize = 0;
    ICompressor* m_Compressor = nullptr;
    void* m_StreamContext = nullptr;
    std::vector<uint8_t> m_Buffer;
    std::vector<uint8_t> m_CompressedBuffer;
};
