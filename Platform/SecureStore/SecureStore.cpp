#include "Platform/SecureStore/SecureStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SecureStore
{
namespace
{
void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string Reason(const char* what, const std::string& path)
{
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
}

bool Unescape(const char* begin, const char* end, std::string& out)
{
    out.clear();
    for (const char* p = begin; p < end; ++p)
    {
        if (*p != '\\')
        {
            out += *p;
            continue;
        }
        if (++p == end)
            return false;
        switch (*p)
        {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Every missing folder above the file, owner-only.
void MakeParentDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}
}

// [SECTION] MemoryStore
bool MemoryStore::Get(const std::string& key, std::string& value) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    value = it->second;
    return true;
}

bool MemoryStore::Has(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Values.count(key) != 0;
}

void MemoryStore::Set(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Values[key] = value;
}

void MemoryStore::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Values.erase(key);
}

bool MemoryStore::Save(std::string*)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_Saves;
    return true;
}

// [SECTION] FileStore
FileStore::FileStore(std::string path) : m_Path(std::move(path))
{
    std::lock_guard<std::mutex> lock(m_Lock);
    LoadLocked(nullptr);
}

bool FileStore::Get(const std::string& key, std::string& value) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    value = it->second;
    return true;
}

bool FileStore::Has(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Values.count(key) != 0;
}

void FileStore::Set(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    if (it != m_Values.end() && it->second == value)
        return;
    m_Values[key] = value;
    m_Dirty = true;
}

void FileStore::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Values.erase(key))
        m_Dirty = true;
}

bool FileStore::Save(std::string* error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_FileUnread)
    {
        SetError(error, "the secure store '" + m_Path + "' could not be read and is left as it is");
        return false;
    }
    if (!m_Dirty)
        return true;
    std::string bytes;
    for (const auto& [key, value] : m_Values)
    {
        AppendEscaped(bytes, key);
        bytes += '\t';
        AppendEscaped(bytes, value);
        bytes += '\n';
    }

    MakeParentDirectories(m_Path);
    // A new file of a fresh name, owner-only from its creation: nothing planted at a predictable
    // name is followed or reused.
    std::string temporary = m_Path + ".XXXXXX.tmp";
    const int fd = mkostemps(temporary.data(), 4, O_CLOEXEC);
    if (fd < 0)
    {
        SetError(error, Reason("could not create", temporary));
        return false;
    }
    fchmod(fd, kFileMode);
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        SetError(error, Reason("could not write", m_Path));
        unlink(temporary.c_str());
        return false;
    }
    const size_t slash = m_Path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : m_Path.substr(0, slash + 1);
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        fsync(dirFd);
        close(dirFd);
    }
    m_Dirty = false;
    return true;
}

bool FileStore::Reload(std::string* error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return LoadLocked(error);
}

bool FileStore::LoadLocked(std::string* error)
{
    m_Values.clear();
    m_Dirty = false;
    m_FileUnread = false;
    const int fd = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return true; // nothing stored yet
        m_FileUnread = true;
        SetError(error, Reason("could not open", m_Path));
        return false;
    }
    struct stat info;
    std::string bytes;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= kMaxFileSize;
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
    if (!ok)
    {
        m_FileUnread = true;
        SetError(error, "the secure store '" + m_Path + "' could not be read whole");
        return false;
    }

    const char* p = bytes.data();
    const char* end = p + bytes.size();
    std::string key, value;
    while (p < end)
    {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(lineEnd - p)));
        if (tab && Unescape(p, tab, key) && Unescape(tab + 1, lineEnd, value))
            m_Values[key] = value;
        p = lineEnd + 1;
    }
    return true;
}
}
