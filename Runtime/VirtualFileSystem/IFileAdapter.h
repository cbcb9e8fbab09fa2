#pragma once
// Stands one open IFile in the file system as a single entry (empty path, no file-system
// handler): code that works through FileSystemEntry and FileAccessor can then read it. The entry
// is used once: open it through a FileAccessor; closing destroys the adapter and, when it owns
// the file, closes and destroys the file too.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class FileSystemEntry;
class IFile;

class IFileAdapter : public FileAccessorHandler
{
public:
    // `file` is allocated under `label` when `ownsFile` is set; the adapter is allocated there too.
    static FileSystemEntry CreateFileSystemEntry(MemLabelIdentifier label, IFile* file, bool ownsFile);

    IFileAdapter(MemLabelIdentifier label, IFile* file, bool ownsFile)
        : m_File(file), m_Label(label), m_OwnsFile(ownsFile)
    {
    }

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(const FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(const FileEntryData& entry) override;

private:
    IFile* m_File;
    MemLabelIdentifier m_Label;
    bool m_OwnsFile;
};
