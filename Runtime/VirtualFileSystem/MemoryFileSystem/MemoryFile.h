#pragma once
// A file object over one memory store. Not thread-safe itself (it owns a position); the store
// it reads and writes is.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/VirtualFileSystem/IFile.h"

class FileSystemEntry;
class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // Takes a reference to `data`; without data the file makes its own multi-block store.
    MemoryFile(MemLabelIdentifier label, MemoryFileData* data, FilePermission permission);
    ~MemoryFile() override;

    // An entry through which a memory buffer reads and writes like a file. With takeOwnership
    // the buffer must come from the allocator of `label` (it is freed there); otherwise it stays
    // the caller's and must outlive the entry. Open it through a FileAccessor.
    static FileSystemEntry CreateFileSystemEntry(MemLabelIdentifier label, FilePermission permission, void* data,
                                                 uint64_t length, bool takeOwnership);

    bool IsOpen() const override { return m_Data != nullptr; }
    bool Close() override;
    // Read needs read or read-write permission, Write anything but read.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // Fails, keeping the position, for a target beyond the size.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() const override;
    bool Flush() override { return true; }

    MemoryFileData* Data() const { return m_Data; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    MemoryFileData* m_Data;
    FilePermission m_Permission;
    MemLabelIdentifier m_Label;
    uint64_t m_Position;
};
