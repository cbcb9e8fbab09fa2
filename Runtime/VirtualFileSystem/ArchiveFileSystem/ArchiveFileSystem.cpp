#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VfsMemory.h"

#include <algorithm>
#include <cstring>

namespace
{
ArchiveReadFile* FileOf(const FileEntryData& entry)
{
    return static_cast<ArchiveReadFile*>(entry.file);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
}

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint) : m_MountPoint(mountPoint ? mountPoint : "")
{
    if (!m_MountPoint.empty() && m_MountPoint.back() == '/')
        m_MountPoint.pop_back();
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    for (auto& archive : m_ArchivesByPath)
        archive.second->Release();
}

// [SECTION] Mounting

bool ArchiveFileSystem::MountArchive(const char* path, const char* nodePrefix)
{
    ArchiveStorageReader* reader = new ArchiveStorageReader();
    if (reader->Initialize(path, 0) != 0)
    {
        reader->Release();
        return false;
    }
    reader->SetNodePrefix(nodePrefix ? nodePrefix : "");
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_ArchivesByPath.emplace(path, reader).second)
        {
            reader->MakeStorageUnused();
            reader->Release();
            return false;
        }
        AddStorage(reader);
    }
    // The archive file stays closed until a node is opened.
    reader->MakeStorageUnused();
    return true;
}

bool ArchiveFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    AddStorage(reader);
    return true;
}

bool ArchiveFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    RemoveStorage(reader);
    return true;
}

bool ArchiveFileSystem::HasMountedArchives()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Storages.empty();
}

void ArchiveFileSystem::AddStorage(ArchiveStorageReader* reader)
{
    m_Storages.push_back(reader);
    for (const ArchiveStorageHeader::Node& node : reader->GetDirectoryInfo().nodes)
    {
        ArchiveItem& item = m_Items[reader->GetNodePrefix() + node.path];
        item.reader = reader;
        item.node = &node;
    }
}

void ArchiveFileSystem::RemoveStorage(ArchiveStorageReader* reader)
{
    auto it = std::find(m_Storages.begin(), m_Storages.end(), reader);
    if (it == m_Storages.end())
        return;
    for (const ArchiveStorageHeader::Node& node : reader->GetDirectoryInfo().nodes)
        m_Items.erase(reader->GetNodePrefix() + node.path);
    m_Storages.erase(it);
}

// [SECTION] Paths and lookups

std::string ArchiveFileSystem::GetLocalPath(const char* path) const
{
    std::string local = path ? path : "";
    if (!m_MountPoint.empty() && StartsWith(local, m_MountPoint))
        local.erase(0, m_MountPoint.size());
    if (!local.empty() && local[0] == '/')
        local.erase(0, 1);
    return local;
}

const ArchiveFileSystem::ArchiveItem* ArchiveFileSystem::FindLocked(const char* path) const
{
    auto it = m_Items.find(GetLocalPath(path));
    return it == m_Items.end() ? nullptr : &it->second;
}

bool ArchiveFileSystem::FindItemByPath(const char* path, ArchiveItem& item)
{
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveItem* found = FindLocked(path);
    if (found)
        item = *found;
    return found != nullptr;
}

bool ArchiveFileSystem::CanHandle(const char* path)
{
    return path && strstr(path, m_MountPoint.c_str()) != nullptr;
}

std::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_MountPoint, path ? path : "");
}

bool ArchiveFileSystem::IsAbsoluteFilePath(const char* path)
{
    return path && StartsWith(path, m_MountPoint);
}

void ArchiveFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool ArchiveFileSystem::Exists(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindLocked(entry.path) != nullptr;
}

bool ArchiveFileSystem::IsDir(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveItem* item = FindLocked(entry.path);
    return item && (item->node->flags & ArchiveStorageHeader::kNodeDirectory);
}

bool ArchiveFileSystem::Parent(const FileEntryData& entry, std::string& parentPath)
{
    parentPath = DeleteLastPathNameComponent(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    return FindLocked(parentPath.c_str()) != nullptr;
}

uint64_t ArchiveFileSystem::Size(const FileEntryData& entry)
{
    if (ArchiveReadFile* file = FileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    const ArchiveItem* item = FindLocked(entry.path);
    return item ? item->node->size : 0;
}

// [SECTION] Open files

bool ArchiveFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    if (permission != kFilePermissionRead)
        return false;
    ArchiveItem item;
    {
        Mutex::AutoLock lock(m_Mutex);
        const ArchiveItem* found = FindLocked(entry.path);
        if (!found)
            return false;
        item = *found;
        // The file's reference keeps the reader alive once the lock is left.
        ArchiveReadFile* file = VfsNew<ArchiveReadFile>(kMemFile, item.reader, item.node);
        if (!file || !file->IsOpen())
        {
            VfsDelete(kMemFile, file);
            entry.lastError = kFileErrorOther;
            return false;
        }
        entry.handler = this;
        entry.ioHandler = this;
        entry.file = file;
    }
    return true;
}

bool ArchiveFileSystem::Close(FileEntryData& entry)
{
    ArchiveReadFile* file = FileOf(entry);
    if (!file)
        return false;
    VfsDelete(kMemFile, file);
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    return true;
}

bool ArchiveFileSystem::Read(FileEntryData& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* file = FileOf(entry);
    return file && file->Read(offset, size, buffer, bytesRead);
}

bool ArchiveFileSystem::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    ArchiveReadFile* file = FileOf(entry);
    return file && file->Read(size, buffer, bytesRead);
}

bool ArchiveFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    ArchiveReadFile* file = FileOf(entry);
    return file && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(const FileEntryData& entry)
{
    ArchiveReadFile* file = FileOf(entry);
    return file ? file->Position() : 0;
}

// [SECTION] Enumeration

bool ArchiveFileSystem::Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void**, uint32_t flags)
{
    std::string dir = GetLocalPath(path);
    if (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    const bool absolute = IsAbsoluteFilePath(path);

    Mutex::AutoLock lock(m_Mutex);
    std::map<std::string, ArchiveItem>::const_iterator it;
    if (dir.empty())
    {
        if (m_Items.empty())
            return false;
        it = m_Items.begin();
    }
    else
    {
        it = m_Items.find(dir);
        if (it == m_Items.end())
            return false;
        ++it;
    }
    const std::string prefix = dir.empty() ? std::string() : dir + "/";
    for (; it != m_Items.end(); ++it)
    {
        const std::string& key = it->first;
        if (!StartsWith(key, prefix))
        {
            // Keys between "dir" and "dir/" ("dir!", "dir.txt") sort before the children.
            if (key.compare(0, dir.size(), dir) == 0 && key.size() > dir.size() && key[dir.size()] < '/')
                continue;
            break;
        }
        const char* rest = key.c_str() + prefix.size();
        if (!recursive && strchr(rest, '/'))
            continue;
        const bool isDirectory = (it->second.node->flags & ArchiveStorageHeader::kNodeDirectory) != 0;
        if (flags != 0)
        {
            const std::string name = GetLastPathNameComponent(key);
            if (IsExcludedFromEnumeration(name.c_str(), isDirectory, false, flags))
                continue;
        }
        FileEntryInfo info = {};
        const std::string full = absolute ? m_MountPoint + "/" + key : key;
        strncpy(info.path, full.c_str(), kFilePathMaxLength);
        info.path[kFilePathMaxLength] = '\0';
        info.isDirectory = isDirectory;
        out.push_back(info);
    }
    return true;
}

// [SECTION] The player data archive

FileSystemHandler* MountDataArchiveFileSystem(const char* dataFolder, const char* archivePath, std::string& error)
{
    ArchiveFileSystem* archive = new ArchiveFileSystem(dataFolder);
    if (!archive->MountArchive(archivePath))
    {
        error = Format("Unable to mount archive %s", archivePath);
        delete archive;
        return nullptr;
    }
    return archive;
}
