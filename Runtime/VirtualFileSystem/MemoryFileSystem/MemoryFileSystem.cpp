#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VfsPath.h"

#include <cstring>

namespace
{
MemoryFile* FileOf(const FileEntryData& entry)
{
    return static_cast<MemoryFile*>(entry.file);
}

MemoryFileData* NewFileData()
{
    return VfsNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, uint32_t(MultiBlocksMemoryFileData::kDefaultBlockSize));
}

bool IsBelow(const std::string& key, const std::string& folder)
{
    return key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 && key[folder.size()] == '/';
}
}

MemoryFileSystem::MemoryFileSystem(const char* mountPoint) : m_MountPoint(mountPoint ? mountPoint : "")
{
    if (!m_MountPoint.empty() && m_MountPoint.back() == '/')
        m_MountPoint.pop_back();
    m_Nodes[std::string()] = Node(); // the root folder
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& item : m_Nodes)
        if (item.second.data)
            item.second.data->Release();
}

std::string MemoryFileSystem::KeyOfPath(const char* path) const
{
    std::string key = SkipPathPrefix(path, m_MountPoint.c_str(), m_MountPoint.size(), false);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    for (char& c : key)
        c = ToLower(c);
    return key;
}

MemoryFileSystem::Node& MemoryFileSystem::FindNodeOrCreate(const std::string& key, bool folder)
{
    auto inserted = m_Nodes.emplace(key, Node());
    if (inserted.second && !folder)
        inserted.first->second.data = NewFileData();
    return inserted.first->second;
}

void MemoryFileSystem::FreeNode(NodeMap::iterator it)
{
    if (it->second.data)
        it->second.data->Release();
    m_Nodes.erase(it);
}

int MemoryFileSystem::OpenStateOf(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Nodes.find(KeyOfPath(path));
    return it == m_Nodes.end() ? kNotOpen : it->second.openState;
}

// [SECTION] Open files

bool MemoryFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = KeyOfPath(entry.path);
    MemoryFile* file = nullptr;
    if (permission == kFilePermissionRead)
    {
        auto it = m_Nodes.find(key);
        if (it != m_Nodes.end() && it->second.openState != kOpenForWriting)
        {
            it->second.openState = kOpenForReading;
            file = VfsNew<MemoryFile>(kMemFile, kMemFile, it->second.data, kFilePermissionRead);
        }
    }
    else if (permission == kFilePermissionWrite || permission == kFilePermissionReadWrite ||
             permission == kFilePermissionAppend)
    {
        Node& node = FindNodeOrCreate(key, false);
        if (node.data && node.openState != kOpenForWriting)
        {
            node.openState = kOpenForWriting;
            file = VfsNew<MemoryFile>(kMemFile, kMemFile, node.data, permission);
            if (file && permission == kFilePermissionWrite)
                file->SetLength(0);
            else if (file && permission == kFilePermissionAppend)
                file->Seek(0, kFileOriginEnd);
        }
    }

    if (file && file->IsOpen())
    {
        entry.handler = this;
        entry.ioHandler = this;
        entry.file = file;
        entry.lastError = kFileErrorNone;
        return true;
    }
    VfsDelete(kMemFile, file);
    entry.lastError = kFileErrorOther;
    return false;
}

bool MemoryFileSystem::Close(FileEntryData& entry)
{
    MemoryFile* file = FileOf(entry);
    if (!file)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    VfsDelete(kMemFile, file);
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    auto it = m_Nodes.find(KeyOfPath(entry.path));
    if (it != m_Nodes.end() && (!it->second.data || it->second.data->GetRefCount() == 1))
        it->second.openState = kNotOpen;
    return true;
}

bool MemoryFileSystem::Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    return file && file->Read(offset, size, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    return file && file->Read(size, buffer, bytesRead);
}

bool MemoryFileSystem::Write(FileEntryData& entry, uint64_t offset, uint64_t size, const void* data,
                             uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    return file && file->Write(offset, size, data, bytesWritten);
}

bool MemoryFileSystem::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    return file && file->Write(size, data, bytesWritten);
}

bool MemoryFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = FileOf(entry);
    return file && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(const FileEntryData& entry)
{
    MemoryFile* file = FileOf(entry);
    return file ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileEntryData& entry, uint64_t length)
{
    MemoryFile* file = FileOf(entry);
    return file && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(const FileEntryData& entry)
{
    if (MemoryFile* file = FileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Nodes.find(KeyOfPath(entry.path));
    return it != m_Nodes.end() && it->second.data ? it->second.data->Size() : 0;
}

// [SECTION] Paths and questions

bool MemoryFileSystem::CanHandle(const char* path)
{
    return !m_MountPoint.empty() && std::strstr(path, m_MountPoint.c_str()) != nullptr;
}

std::string MemoryFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_MountPoint, path);
}

bool MemoryFileSystem::IsAbsoluteFilePath(const char* path)
{
    return !m_MountPoint.empty() && std::strncmp(path, m_MountPoint.c_str(), m_MountPoint.size()) == 0;
}

void MemoryFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool MemoryFileSystem::Parent(const FileEntryData& entry, std::string& parentPath)
{
    parentPath = DeleteLastPathNameComponent(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    return m_Nodes.count(KeyOfPath(parentPath.c_str())) != 0;
}

const char* MemoryFileSystem::Filename(const FileEntryData& entry)
{
    return vfs::FilenameOfPath(entry.path);
}

bool MemoryFileSystem::IsDir(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Nodes.find(KeyOfPath(entry.path));
    return it != m_Nodes.end() && !it->second.data;
}

DateTime MemoryFileSystem::LastModified(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Nodes.find(KeyOfPath(entry.path));
    return it != m_Nodes.end() ? it->second.lastModified : DateTime();
}

bool MemoryFileSystem::IsLocked(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Nodes.find(KeyOfPath(entry.path));
    return it != m_Nodes.end() && it->second.data && it->second.openState == kOpenForWriting;
}

bool MemoryFileSystem::Exists(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Nodes.count(KeyOfPath(entry.path)) != 0;
}

bool MemoryFileSystem::Touch(FileEntryData&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Lock(FileEntryData&, FileLockMode)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

// [SECTION] Changes

bool MemoryFileSystem::CreateAsFile(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = KeyOfPath(entry.path);
    if (m_Nodes.count(key))
        return false;
    FindNodeOrCreate(key, false);
    return true;
}

bool MemoryFileSystem::CreateAsDir(FileEntryData& entry)
{
    const std::string path = StandardizePathName(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = KeyOfPath(path.c_str());
    if (m_Nodes.count(key))
        return false;
    FindNodeOrCreate(key, true);
    return true;
}

bool MemoryFileSystem::Delete(FileEntryData& entry, bool recursive)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = KeyOfPath(entry.path);
    auto it = m_Nodes.find(key);
    if (key.empty() || it == m_Nodes.end())
        return false;
    if (it->second.data)
    {
        FreeNode(it);
        return true;
    }
    // Keys below a folder sort right after it, though not necessarily contiguously: "a-b"
    // sorts between "a" and "a/b". Walk the range that begins with the folder's key.
    auto below = std::next(it);
    bool any = false;
    for (auto scan = below; scan != m_Nodes.end() && scan->first.compare(0, key.size(), key) == 0; ++scan)
        if (IsBelow(scan->first, key))
        {
            any = true;
            break;
        }
    if (any && !recursive)
        return false;
    for (auto scan = below; scan != m_Nodes.end() && scan->first.compare(0, key.size(), key) == 0;)
    {
        auto next = std::next(scan);
        if (IsBelow(scan->first, key))
            FreeNode(scan);
        scan = next;
    }
    FreeNode(it);
    return true;
}

bool MemoryFileSystem::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string sourceKey = KeyOfPath(from.path);
    auto source = m_Nodes.find(sourceKey);
    if (sourceKey.empty() || source == m_Nodes.end() || !source->second.data)
        return false;
    const std::string targetKey = KeyOfPath(to.path);
    auto target = m_Nodes.find(targetKey);
    if (target != m_Nodes.end())
    {
        if (!target->second.data || target->second.openState == kOpenForWriting || target == source)
            return false;
        target->second.data->Release();
        target->second.data = source->second.data;
    }
    else
    {
        Node node;
        node.data = source->second.data;
        m_Nodes.emplace(targetKey, node);
    }
    source->second.data = nullptr; // handed over
    m_Nodes.erase(source);
    return true;
}

bool MemoryFileSystem::Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void**, uint32_t flags)
{
    Mutex::AutoLock lock(m_Mutex);
    std::string dir = KeyOfPath(path);
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    const bool absolute = IsAbsoluteFilePath(path);

    NodeMap::iterator it;
    if (dir.empty())
        it = std::next(m_Nodes.find(std::string()));
    else
    {
        it = m_Nodes.find(dir);
        if (it == m_Nodes.end())
            return false;
        ++it;
    }
    for (; it != m_Nodes.end(); ++it)
    {
        const std::string& key = it->first;
        size_t nameBegin = 0;
        if (!dir.empty())
        {
            // Past the keys that share the folder's text, nothing below it can follow.
            if (key.compare(0, dir.size(), dir) != 0)
                break;
            if (!IsBelow(key, dir))
                continue;
            nameBegin = dir.size() + 1;
        }
        if (!recursive && key.find('/', nameBegin) != std::string::npos)
            continue;

        const std::string itemPath = absolute ? m_MountPoint + "/" + key : key;
        const bool isDirectory = !it->second.data;
        if (IsExcludedFromEnumeration(vfs::FilenameOfPath(itemPath.c_str()), isDirectory, false, flags))
            continue;
        FileEntryInfo info{};
        std::strncpy(info.path, itemPath.c_str(), kFilePathMaxLength);
        info.path[kFilePathMaxLength] = '\0';
        info.isDirectory = isDirectory;
        info.lastModified = it->second.lastModified;
        out.push_back(info);
    }
    return true;
}
