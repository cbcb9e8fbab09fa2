#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

MemoryFile::MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FilePermission permission)
    : m_Data(data), m_Permission(permission), m_Label(label), m_Position(0)
{
    if (m_Data)
        m_Data->AddRef();
    else
        m_Data = VfsNew<MultiBlocksMemoryFileData>(m_Label, m_Label, uint32_t(MultiBlocksMemoryFileData::kDefaultBlockSize));
}

MemoryFile::~MemoryFile()
{
    Close();
}

FileSystemEntry MemoryFile::CreateFileSystemEntry(MemLabelIdentifier label, FilePermission permission, void* data,
                                                  uint64_t length, bool takeOwnership)
{
    SingleBlockMemoryFileData* store = VfsNew<SingleBlockMemoryFileData>(label, label, data, length, takeOwnership);
    MemoryFile* file = VfsNew<MemoryFile>(label, label, store, permission);
    if (store)
        store->Release(); // the file holds its own reference
    return IFileAdapter::CreateFileSystemEntry(label, file, true);
}

bool MemoryFile::Close()
{
    if (m_Data)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (!m_Data || (m_Permission != kFilePermissionRead && m_Permission != kFilePermissionReadWrite))
        return false;
    *bytesRead = 0;
    if (offset < m_Data->Size())
    {
        const uint64_t n = m_Data->Read(offset, size, buffer);
        m_Position = offset + n;
        *bytesRead = n;
    }
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return Read(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::Write(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (!m_Data || m_Permission == kFilePermissionRead)
        return false;
    const uint64_t n = m_Data->Write(offset, size, data);
    m_Position = offset + n;
    *bytesWritten = n;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return Write(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (!m_Data)
        return false;
    const uint64_t size = m_Data->Size();
    uint64_t target;
    if (origin == kFileOriginEnd)
        target = size - static_cast<uint64_t>(offset);
    else if (origin == kFileOriginCurrent)
        target = m_Position + static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    // Also catches targets before the start, which wrap to huge values.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (!m_Data || m_Permission == kFilePermissionRead)
        return false;
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size() const
{
    return m_Data ? m_Data->Size() : 0;
}
