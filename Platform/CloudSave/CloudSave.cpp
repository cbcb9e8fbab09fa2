#include "Platform/CloudSave/CloudSave.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CloudSave
{
namespace
{
// The largest value read back from a file.
constexpr size_t kMaxValueBytes = size_t(1) << 20;

bool ReadFile(const std::string& path, std::string& out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= kMaxValueBytes;
    std::string bytes;
    if (ok)
    {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size())
        {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                done += size_t(n);
        }
    }
    close(fd);
    if (ok)
        out.swap(bytes);
    return ok;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error)
{
    std::string temporary = path + ".XXXXXX.tmp";
    const int fd = mkostemps(temporary.data(), 4, O_CLOEXEC);
    bool ok = fd >= 0;
    if (ok)
    {
        fchmod(fd, 0600);
        size_t done = 0;
        while (ok && done < bytes.size())
        {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                done += size_t(n);
        }
        ok = ok && fsync(fd) == 0;
        ok = close(fd) == 0 && ok;
        ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
        if (!ok)
            unlink(temporary.c_str());
    }
    if (!ok && error)
        *error = "could not write '" + path + "': " + std::strerror(errno);
    return ok;
}
}

Storage::Storage(std::string folder) : m_Folder(std::move(folder)) {}

std::string Storage::FileOf(const std::string& key) const
{
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char c : key)
    {
        name += kHex[c >> 4];
        name += kHex[c & 15];
    }
    return m_Folder + "/" + name + ".value";
}

Storage::Entry& Storage::EntryOf(const std::string& key)
{
    auto it = m_Values.find(key);
    if (it != m_Values.end())
        return it->second;
    Entry entry;
    if (!m_Folder.empty())
        ReadFile(FileOf(key), entry.value);
    return m_Values.emplace(key, std::move(entry)).first->second;
}

const std::string& Storage::Get(const std::string& key) { return EntryOf(key).value; }

void Storage::Set(const std::string& key, const std::string& value)
{
    Entry& entry = EntryOf(key);
    entry.value = value;
    entry.dirty = true;
}

bool Storage::Save(std::string* error)
{
    if (m_Folder.empty())
    {
        for (auto& [key, entry] : m_Values)
            entry.dirty = false;
        return true;
    }
    for (size_t slash = m_Folder.find('/', 1); slash != std::string::npos; slash = m_Folder.find('/', slash + 1))
        mkdir(m_Folder.substr(0, slash).c_str(), 0700);
    mkdir(m_Folder.c_str(), 0700);
    bool ok = true;
    for (auto& [key, entry] : m_Values)
        if (entry.dirty)
        {
            if (WriteFile(FileOf(key), entry.value, ok ? error : nullptr))
                entry.dirty = false;
            else
                ok = false;
        }
    return ok;
}

void Storage::Forget()
{
    if (m_Folder.empty())
        return; // memory is all there is
    m_Values.clear();
}

void Storage::Load()
{
    Forget();
    const std::vector<LoadListener> listeners = m_Listeners;
    for (const LoadListener& listener : listeners)
        listener(true);
}
}
