#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemiPhone.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>

AssetBundleFileSystem::AssetBundleFileSystem(const char* root) : m_Root(root) {}

AssetBundleFileSystem::~AssetBundleFileSystem() = default;

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    MountToGlobalFileSystem();
    if (!m_ArchiveFileSystem)
        m_ArchiveFileSystem = std::make_unique<ArchiveFileSystem>(m_Root.c_str());
    const bool mounted = m_ArchiveFileSystem->MountArchive(reader);
    if (!mounted)
        TryUnmountFromGlobalFileSystem();
    return mounted;
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    if (!m_ArchiveFileSystem)
        return;
    m_ArchiveFileSystem->UnmountArchive(reader);
    TryUnmountFromGlobalFileSystem();
}

void AssetBundleFileSystem::MountToGlobalFileSystem()
{
    if (m_Mounted)
        return;
    GetFileSystem().MountHandler(this);
    m_Mounted = true;
}

void AssetBundleFileSystem::TryUnmountFromGlobalFileSystem()
{
    if (!m_Mounted || !m_ArchiveFileSystem || m_ArchiveFileSystem->HasMountedArchives())
        return;
    GetFileSystem().UnmountHandler(this);
    m_Mounted = false;
}

bool AssetBundleFileSystem::CanHandle(const char* path)
{
    return IsAbsoluteFilePath(path);
}

bool AssetBundleFileSystem::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

std::string AssetBundleFileSystem::ToAbsolute(const char* path)
{
    if (IsAbsoluteFilePath(path))
        return path;
    return AppendPathName(m_Root, path != nullptr ? path : "");
}

void AssetBundleFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    if (m_ArchiveFileSystem)
        m_ArchiveFileSystem->InitializeFileEntry(entry);
    else
        GetFileSystem().LocalFileSystem().InitializeFileEntry(entry);
}

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    static AssetBundleFileSystem s_FileSystem("archive:/");
    return s_FileSystem;
}
