#include "Runtime/VirtualFileSystem/AssetCatalog/DataAsset.h"

#include "Platform/UIKit/UIScreen.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"

#include <cstdlib>

#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex s_Lock;
std::string s_Folder;
int s_AvailableOverride = -1; // -1: decided by the system version
}

DataAsset::~DataAsset()
{
    if (m_Data != nullptr)
        munmap(const_cast<uint8_t*>(m_Data), size_t(m_Length));
}

bool IsValidDataAssetName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<DataAsset> DataAsset::Open(const std::string& catalogFolder, const std::string& name)
{
    if (!IsValidDataAssetName(name))
        return nullptr;
    const std::string path = catalogFolder + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return nullptr;
    }
    const uint8_t* data = nullptr;
    if (info.st_size > 0)
    {
        void* mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED)
            data = static_cast<const uint8_t*>(mapped);
    }
    close(fd);
    return std::shared_ptr<DataAsset>(new DataAsset(data, data != nullptr ? uint64_t(info.st_size) : 0));
}

std::string GetAssetCatalogFolder()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Folder.empty())
        return std::string(KorvoApplicationDir()) + "/Data/AssetCatalog";
    return s_Folder;
}

void SetAssetCatalogFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Folder = folder;
}

bool DataAssetsAvailable()
{
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        if (s_AvailableOverride >= 0)
            return s_AvailableOverride != 0;
    }
    // Data assets came with iOS 9; the major version decides.
    return atoi(UIDeviceSystemVersion()) >= 9;
}

void SetDataAssetsAvailableForTests(bool available)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_AvailableOverride = available ? 1 : 0;
}

void ClearDataAssetsAvailableForTests()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_AvailableOverride = -1;
}
