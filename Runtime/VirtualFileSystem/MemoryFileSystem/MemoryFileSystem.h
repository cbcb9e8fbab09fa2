#pragma once
// Named memory files and folders under a mount point ("mem:/"). Keys are the path after the
// mount point in lower case, so "mem:/CAB-1/__data" and "mem:/cab-1/__DATA" are one file. A file
// may exist without nodes for its folders. A node is not open (8), open for reading (1, several
// readers may overlap) or open for writing (2, exclusive, and no reader may open it meanwhile).
//
// Threads: every operation on the node map holds the handler's mutex; reads and writes of open
// files rely on the stores' own locks.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <map>
#include <string>

class MemoryFileData;

class MemoryFileSystem : public FileSystemHandler
{
public:
    enum OpenState
    {
        kOpenForReading = 1,
        kOpenForWriting = 2,
        kNotOpen = 8,
    };

    explicit MemoryFileSystem(const char* mountPoint);
    ~MemoryFileSystem() override;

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

    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData&) override {}
    const char* Name() override { return "Memory"; }

    bool Parent(const FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(const FileEntryData& entry) override;
    bool IsDir(const FileEntryData& entry) override;
    bool IsHidden(const FileEntryData&) override { return false; }
    bool IsSymLink(const FileEntryData&) override { return false; }
    DateTime LastModified(const FileEntryData& entry) override;
    bool IsLocked(const FileEntryData& entry) override;
    bool HasFastHash(const FileEntryData&, Hash128&) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool MoveToTrash(FileEntryData&) override { return false; }
    bool Target(const FileEntryData&, FileSystemEntry&) override { return false; }
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData&, FileEntryData&) override { return false; }
    // Files only: the target takes over the source's data.
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    KorvoGUID GetAssetGUID(const FileEntryData&) override { return KorvoGUID(); }
    bool MakeLocal(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void** cookie,
                   uint32_t flags) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(const FileEntryData& entry) override;

    const std::string& MountPoint() const { return m_MountPoint; }
    std::string KeyOfPath(const char* path) const;
    // The open state of the node of a path, kNotOpen when there is none.
    int OpenStateOf(const char* path);

private:
    struct Node
    {
        MemoryFileData* data = nullptr; // null for a folder
        DateTime lastModified;
        int openState = kNotOpen;
    };
    typedef std::map<std::string, Node> NodeMap;

    Node& FindNodeOrCreate(const std::string& key, bool folder);
    void FreeNode(NodeMap::iterator it);

    std::string m_MountPoint;
    Mutex m_Mutex;
    NodeMap m_Nodes;
};
