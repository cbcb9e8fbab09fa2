#include "Runtime/Misc/CachingManager.h"

#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/File/ApplicationDataLocations.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <mutex>
#include <openssl/evp.h>
#include <string_view>

namespace
{
const char* const kInfoFileName = "__info";
const char* const kLockFileName = "__lock";
// Info files are kept out of device backups; a moved download folder loses its temporary mark.
const uint32_t kInfoFileFlags = 10;
const uint32_t kTemporaryFolderFlag = 1;

std::atomic<CachingLibraryDirFunction> s_LibraryDir{nullptr};
std::atomic<CachingWallClockFunction> s_WallClock{nullptr};
std::atomic<CachingDiskSpaceFunction> s_DiskSpace{nullptr};

std::mutex& CreateDirectoryMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

CachingManager* s_CachingManager = nullptr;

int64_t WallClockNow()
{
    CachingWallClockFunction fn = s_WallClock.load();
    return fn ? fn() : int64_t(std::time(nullptr));
}

// A time as the signed 32-bit field stores it (wrapping, as the field's width demands).
int32_t ToTimeStamp(int64_t seconds)
{
    return int32_t(uint32_t(uint64_t(seconds)));
}

// [SECTION] Info text
// The non-empty lines of the text.
std::vector<std::string_view> SplitInfoLines(const std::string& text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    return lines;
}

std::string_view TrimNumber(std::string_view s)
{
    const char* const kSpace = " \t\r\v\f";
    const size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(kSpace);
    return s.substr(first, last - first + 1);
}

// The whole (trimmed) line as a decimal of type T; false for anything else or out of range.
template <class T>
bool ParseDecimal(std::string_view line, T& out)
{
    line = TrimNumber(line);
    if (line.empty())
        return false;
    const char* end = line.data() + line.size();
    const std::from_chars_result r = std::from_chars(line.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// A 32-bit time written sign-extended as an unsigned 64-bit decimal (or as a signed decimal).
bool ParseWideTimeStamp(std::string_view line, int32_t& out)
{
    uint64_t wide = 0;
    if (ParseDecimal(line, wide))
    {
        if (wide <= uint64_t(std::numeric_limits<int32_t>::max()) || wide >= 0xFFFFFFFF80000000ull)
        {
            out = int32_t(uint32_t(wide));
            return true;
        }
        return false;
    }
    return ParseDecimal(line, out);
}

std::string Sha1Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha1(), nullptr) != 1 || size != 20)
        return std::string(); // no digest: no entry name, so nothing is found or written
    static const char kHex[] = "0123456789abcdef";
    std::string out(40, '0');
    for (unsigned i = 0; i < 20; ++i)
    {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    return out;
}

// Opens `path` for writing, marks it, writes the text; true when every byte went out.
bool WriteFlaggedTextFile(const std::string& path, const std::string& text)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFilePermissionWrite))
        return false;
    SetFileFlags(path.c_str(), kInfoFileFlags, kInfoFileFlags);
    uint64_t written = 0;
    const bool ok = accessor.Write(text.size(), text.data(), &written) && written == text.size();
    return accessor.Close() && ok;
}
}

// [SECTION] Seams and paths

void SetCachingLibraryDirFunction(CachingLibraryDirFunction fn)
{
    s_LibraryDir.store(fn);
}

void SetCachingWallClockFunction(CachingWallClockFunction fn)
{
    s_WallClock.store(fn);
}

void SetCachingDiskSpaceFunction(CachingDiskSpaceFunction fn)
{
    s_DiskSpace.store(fn);
}

std::string GetPlatformCachePath()
{
    CachingLibraryDirFunction fn = s_LibraryDir.load();
    const char* library = fn ? fn() : KorvoLibraryDir();
    if (library == nullptr || library[0] == '\0')
        return std::string();
    return AppendPathName(library, "KorvoCache");
}

std::string GetCachingManagerPath(const std::string& relative, bool create)
{
    const std::string root = GetPlatformCachePath();
    if (root.empty())
        return std::string();
    if (relative.empty() && !create)
        return root;
    const std::string path = AppendPathName(root, relative);
    if (!create || IsDirectoryCreated(path.c_str()))
        return path;
    std::lock_guard<std::mutex> lock(CreateDirectoryMutex());
    return CreateDirectoryRecursive(path) ? path : std::string();
}

uint64_t GetFolderSizeRecursive(const std::string& folder)
{
    if (!IsDirectoryCreated(folder.c_str()))
        return 0;
    std::set<std::string> items;
    GetFolderContentsAtPath(folder.c_str(), kEnumerateAll, items);
    uint64_t total = 0;
    for (const std::string& item : items)
    {
        FileSystemEntry entry(item.c_str());
        total += entry.IsDir() ? GetFolderSizeRecursive(item) : entry.Size();
    }
    return total;
}

// [SECTION] Cache

Cache::Cache()
{
    m_IndexThread.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    m_Ready.store(true, std::memory_order_release);
    StopIndexThread();
}

std::string Cache::URLToPath(const std::string& url, const Hash128& hash)
{
    std::string name = GetLastPathNameComponent(url);
    const size_t query = name.find('?');
    if (query != std::string::npos)
        name.resize(query);
    if (hash.IsValid())
        name += Hash128ToString(hash);
    return Sha1Hex(name);
}

std::string Cache::GetFolder(const std::string& name, bool create) const
{
    return GetCachingManagerPath(AppendPathName(m_FolderName, name), create);
}

bool Cache::ReadCacheIndex(const std::string& name)
{
    StopIndexThread();
    m_FolderName = name;
    int32_t expires = ToTimeStamp(WallClockNow() + m_ExpirationDelay);
    int32_t oldest = 0;
    const std::string folder = GetFolder("", false);
    if (!folder.empty())
        ReadCacheInfoFile(folder, &expires, &oldest);
    m_Expires = expires;
    m_Ready.store(false, std::memory_order_release);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Entries.clear();
        m_BytesUsed = 0;
    }
    m_IndexThread.Run(&Cache::ReadCacheIndexThreaded, this, 0, -1);
    return true;
}

void* Cache::ReadCacheIndexThreaded(void* self)
{
    Cache& cache = *static_cast<Cache*>(self);
    const std::string folder = cache.GetFolder("", false);
    std::set<std::string> items;
    if (!folder.empty())
        GetFolderContentsAtPath(folder.c_str(), kEnumerateAll, items);
    for (const std::string& item : items)
    {
        if (cache.m_Ready.load(std::memory_order_acquire))
            break;
        if (FileSystemEntry(item.c_str()).IsDir())
            cache.AddToCache(item, GetFolderSizeRecursive(item));
        if (cache.m_IndexThread.IsQuitSignaled())
            break;
    }
    Mutex::AutoLock lock(cache.m_Mutex);
    cache.WriteCacheInfoFileLocked(false);
    cache.m_Ready.store(true, std::memory_order_release);
    return nullptr;
}

void Cache::StopIndexThread()
{
    std::lock_guard<std::mutex> lock(m_IndexThreadMutex);
    m_IndexThread.WaitForExit(true);
}

void Cache::AddToCache(const std::string& path, uint64_t size)
{
    int32_t timeStamp = 0;
    if (!CachingManager::ReadInfoFile(path, &timeStamp, nullptr))
        timeStamp = 0;
    if (timeStamp >= 1 && int64_t(timeStamp) < WallClockNow() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(path.c_str());
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed += size;
    m_Entries.insert(CachedFile{path, size, timeStamp});
}

void Cache::UpdateTimestamp(const std::string& path, int32_t timeStamp)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->path == path)
        {
            CachedFile moved = *it;
            moved.timeStamp = timeStamp;
            m_Entries.erase(it);
            m_Entries.insert(std::move(moved));
            return;
        }
    }
}

void Cache::DidLoadAssetBundle(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    ++m_LoadedEntries[path];
}

void Cache::DidUnloadAssetBundle(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_LoadedEntries.find(path);
    if (it != m_LoadedEntries.end() && --it->second <= 0)
        m_LoadedEntries.erase(it);
}

bool Cache::CleanCache()
{
    if (!IsReady())
        StopIndexThread();
    Mutex::AutoLock lock(m_Mutex);
    if (!m_LoadedEntries.empty())
        return false;
    if (!CachingManager::CleanCache(m_FolderName))
        return false;
    m_BytesUsed = 0;
    m_Entries.clear();
    return true;
}

bool Cache::TryEvict(const CachedFile& entry)
{
    if (!FileSystemEntry(entry.path.c_str()).FolderExists())
        return false;
    if (m_LoadedEntries.count(entry.path) != 0)
        return false;
    if (IsFileOrDirectoryInUse(entry.path.c_str()))
        return false;
    return DeleteFileOrDirectory(entry.path.c_str());
}

bool Cache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    const uint64_t maximum = m_MaximumBytes.load();
    // room = maximum - used, as a signed amount (negative when over the limit).
    auto enough = [&] {
        return m_BytesUsed <= maximum && maximum - m_BytesUsed >= bytes;
    };
    for (auto it = m_Entries.begin(); !enough() && it != m_Entries.end();)
    {
        if (TryEvict(*it))
        {
            m_BytesUsed -= std::min(m_BytesUsed, it->size);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return enough();
}

uint64_t Cache::GetCachingDiskSpaceFreeAndUsable()
{
    const uint64_t maximum = m_MaximumBytes.load();
    uint64_t room;
    {
        Mutex::AutoLock lock(m_Mutex);
        room = m_BytesUsed < maximum ? maximum - m_BytesUsed : 0;
    }
    const std::string root = GetCachingManagerPath("", true);
    uint64_t free = 0;
    CachingDiskSpaceFunction fn = s_DiskSpace.load();
    const bool known = fn ? fn(root.c_str(), free)
                          : IsFileSystemStarted() && GetFileSystem().GetAvailableDiskSpace(root.c_str(), free);
    return known && free < room ? free : room;
}

bool Cache::FreeUsableSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t free = GetCachingDiskSpaceFreeAndUsable();
    for (auto it = m_Entries.begin(); free < bytes && it != m_Entries.end();)
    {
        if (TryEvict(*it))
        {
            m_BytesUsed -= std::min(m_BytesUsed, it->size);
            free += it->size;
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return free >= bytes;
}

uint64_t Cache::GetBytesUsed()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

std::vector<Cache::CachedFile> Cache::GetEntries()
{
    Mutex::AutoLock lock(m_Mutex);
    return std::vector<CachedFile>(m_Entries.begin(), m_Entries.end());
}

void Cache::WriteCacheInfoFile(bool refreshExpiry)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfoFileLocked(refreshExpiry);
}

void Cache::WriteCacheInfoFileLocked(bool refreshExpiry)
{
    const std::string folder = GetFolder("", false);
    if (folder.empty() || !IsDirectoryCreated(folder.c_str()))
        return;
    if (refreshExpiry)
        m_Expires = ToTimeStamp(WallClockNow() + m_ExpirationDelay);
    const int32_t oldest = m_Entries.empty() ? 0 : m_Entries.begin()->timeStamp;
    const std::string text = Format("%llu\n%d\n%llu\n", (unsigned long long)int64_t(m_Expires), 1,
                                    (unsigned long long)int64_t(oldest));
    WriteFlaggedTextFile(AppendPathName(folder, kInfoFileName), text);
}

bool Cache::ReadCacheInfoFile(const std::string& folder, int32_t* outExpires, int32_t* outOldest)
{
    std::string text;
    if (!ReadStringFromFile(&text, AppendPathName(folder, kInfoFileName).c_str()))
        return false;
    return ParseCacheInfoText(text, outExpires, outOldest);
}

bool Cache::ParseCacheInfoText(const std::string& text, int32_t* outExpires, int32_t* outOldest)
{
    const std::vector<std::string_view> lines = SplitInfoLines(text);
    int32_t expires = 0;
    if (lines.empty() || !ParseWideTimeStamp(lines[0], expires))
        return false;
    if (outExpires)
        *outExpires = expires;
    if (lines.size() == 1)
        return true;
    int64_t version = 0;
    if (!ParseDecimal(lines[1], version) || version < 1)
        return false;
    int32_t oldest = 0;
    if (lines.size() < 3 || !ParseWideTimeStamp(lines[2], oldest))
        return false;
    if (outOldest)
        *outOldest = oldest;
    return true;
}

// [SECTION] CachingManager

CachingManager::CachingManager() = default;
CachingManager::~CachingManager() = default;

void CachingManager::Reset()
{
    Dispose();
    SetCurrentCache(GetDefaultApplicationIdentifierForCache(), std::numeric_limits<int64_t>::max());
    ClearTempFolder();
    m_CachingEnabled = true;
    m_CompressCachedBundles = true;
}

void CachingManager::Dispose()
{
    m_CurrentCache.reset();
}

void CachingManager::SetCurrentCache(const std::string& name, int64_t maximumBytes)
{
    m_CurrentCache.reset();
    m_CurrentCache = std::make_unique<Cache>();
    const std::string folder = GetCachingManagerPath(name, false);
    if (!folder.empty() && IsDirectoryCreated(folder.c_str()))
    {
        m_CurrentCache->m_FolderName = name;
        m_CurrentCache->WriteCacheInfoFile(true);
    }
    m_CurrentCache->SetMaximumBytes(uint64_t(maximumBytes));
    m_CurrentCache->ReadCacheIndex(name);
}

bool CachingManager::IsCached(const std::string& url, const Hash128& hash)
{
    if (!m_CurrentCache)
        return false;
    const std::string name = Cache::URLToPath(url, hash);
    if (name.empty())
        return false;
    const std::string folder = m_CurrentCache->GetFolder(name, false);
    if (folder.empty())
        return false;
    std::vector<std::string> files;
    return ReadInfoFile(folder, nullptr, &files);
}

bool CachingManager::CleanCache(const std::string& name)
{
    const std::string folder = GetCachingManagerPath(name, false);
    if (folder.empty())
        return true;
    FileSystemEntry entry(folder.c_str());
    if (!entry.Exists())
        return true;
    if (entry.IsLocked())
        return false;
    return entry.Delete(true);
}

bool CachingManager::ReadInfoFile(const std::string& folder, int32_t* outTime, std::vector<std::string>* outFiles)
{
    std::string text;
    if (!ReadStringFromFile(&text, AppendPathName(folder, kInfoFileName).c_str()))
    {
        if (outFiles)
            outFiles->clear();
        return false;
    }
    return ParseInfoText(text, outTime, outFiles);
}

bool CachingManager::ParseInfoText(const std::string& text, int32_t* outTime, std::vector<std::string>* outFiles)
{
    if (outFiles)
        outFiles->clear();
    const std::vector<std::string_view> lines = SplitInfoLines(text);
    int64_t marker = 0;
    if (lines.empty() || !ParseDecimal(lines[0], marker) || marker >= 0)
        return false;
    int32_t timeStamp = 0;
    if (lines.size() < 2 || !ParseDecimal(lines[1], timeStamp))
        return false;
    if (outTime)
        *outTime = timeStamp;
    if (lines.size() < 3)
        return false;
    if (!outFiles)
        return true;
    int64_t count = 0;
    if (!ParseDecimal(lines[2], count))
        return false;
    // A zero-file list needs a line after the count; the count never exceeds the lines left.
    if (lines.size() < 4 || count < 0 || uint64_t(count) > lines.size() - 3)
        return false;
    outFiles->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

size_t CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& files)
{
    return WriteInfoFile(folder, files, GenerateTimeStamp());
}

size_t CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& files,
                                     int32_t timeStamp)
{
    std::string text = Format("-1\n%d\n%d\n", timeStamp, int(files.size()));
    for (const std::string& file : files)
    {
        text += file;
        text += '\n';
    }
    return WriteFlaggedTextFile(AppendPathName(folder, kInfoFileName), text) ? text.size() : 0;
}

int32_t CachingManager::GenerateTimeStamp()
{
    return ToTimeStamp(WallClockNow());
}

std::string CachingManager::GetTempFolder()
{
    const std::string base = GetCachingManagerPath("Temp", true);
    if (base.empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return std::string();
    }
    return CreateUniqueTempDirectory(base + "/", 100);
}

void CachingManager::ClearTempFolder()
{
    const std::string temp = GetCachingManagerPath("Temp", false);
    if (temp.empty() || !IsDirectoryCreated(temp.c_str()))
        return;
    std::set<std::string> items;
    GetFolderContentsAtPath(temp.c_str(), kEnumerateAll, items);
    for (const std::string& item : items)
    {
        const std::string lock = AppendPathName(item, kLockFileName);
        if (IsFileCreated(lock.c_str()) && IsFileOrDirectoryInUse(lock.c_str()))
            continue;
        DeleteFileOrDirectory(item.c_str());
    }
}

bool CachingManager::MoveTempFolder(const std::string& from, const std::string& to)
{
    FileSystemEntry target(to.c_str());
    if (target.Exists())
    {
        ErrorString(Format("Unable to move cache folder '%s' to '%s': destination exists", from.c_str(), to.c_str()));
        return false;
    }
    FileSystemEntry source(from.c_str());
    if (source.Move(target))
    {
        target.SetFlags(kTemporaryFolderFlag, 0);
        return true;
    }
    ErrorString(Format("Unable to move cache folder '%s' to '%s': error code - %d", from.c_str(), to.c_str(),
                       source.LastError()));
    return false;
}

void CachingManager::DidUnloadAssetBundle(const std::string& path)
{
    if (m_CurrentCache)
        m_CurrentCache->DidUnloadAssetBundle(path);
}

CachingManager& GetCachingManager()
{
    if (!s_CachingManager)
    {
        s_CachingManager = new CachingManager();
        s_CachingManager->Reset();
    }
    return *s_CachingManager;
}

CachingManager* GetCachingManagerPtr()
{
    return s_CachingManager;
}

void DestroyCachingManager()
{
    delete s_CachingManager;
    s_CachingManager = nullptr;
}
