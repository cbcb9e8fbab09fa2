#include "Runtime/VirtualFileSystem/IFileAdapter.h"

#include "Runtime/VirtualFileSystem/IFile.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
IFile* FileOf(const FileEntryData& entry)
{
    return static_cast<IFile*>(entry.file);
}
}

FileSystemEntry IFileAdapter::CreateFileSystemEntry(MemLabelIdentifier label, IFile* file, bool ownsFile)
{
    FileSystemEntry entry;
    entry.m_Data.ioHandler = VfsNew<IFileAdapter>(label, label, file, ownsFile);
    return entry;
}

bool IFileAdapter::Open(FileEntryData& entry, FilePermission, FileAutoBehavior)
{
    entry.file = m_File;
    return true;
}

bool IFileAdapter::Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    return file && file->Read(offset, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    return file && file->Read(size, buffer, bytesRead);
}

bool IFileAdapter::Write(FileEntryData& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    return file && file->Write(offset, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    return file && file->Write(size, data, bytesWritten);
}

bool IFileAdapter::Close(FileEntryData& entry)
{
    bool result = true;
    const MemLabelIdentifier label = m_Label;
    if (m_OwnsFile && m_File)
    {
        result = m_File->Close();
        VfsDelete(label, m_File);
    }
    entry.ioHandler = nullptr;
    entry.file = nullptr;
    VfsDelete(label, this);
    return result;
}

bool IFileAdapter::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    IFile* file = FileOf(entry);
    return file && file->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(const FileEntryData& entry)
{
    IFile* file = FileOf(entry);
    return file ? file->Position() : 0;
}

bool IFileAdapter::SetLength(FileEntryData& entry, uint64_t length)
{
    IFile* file = FileOf(entry);
    return file && file->SetLength(length);
}

uint64_t IFileAdapter::Size(const FileEntryData& entry)
{
    IFile* file = FileOf(entry);
    return file ? file->Size() : 0;
}

