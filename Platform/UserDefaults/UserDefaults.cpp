#include "Platform/UserDefaults/UserDefaults.h"

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<size_t> s_MaxFileSize{UserDefaults::kMaxFileSize};

void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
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
        if (*p == '\\')
            out += '\\';
        else if (*p == 't')
            out += '\t';
        else if (*p == 'n')
            out += '\n';
        else if (*p == 'r')
            out += '\r';
        else
            return false;
    }
    return true;
}

bool ParseLine(const char* begin, const char* end, std::string& key, UserDefaultValue& value)
{
    if (end - begin < 3 || begin[1] != '\t')
        return false;
    const char* keyBegin = begin + 2;
    const char* tab = static_cast<const char*>(memchr(keyBegin, '\t', size_t(end - keyBegin)));
    if (tab == nullptr || !Unescape(keyBegin, tab, key))
        return false;
    std::string text;
    if (!Unescape(tab + 1, end, text))
        return false;
    char* stop = nullptr;
    errno = 0;
    switch (begin[0])
    {
    case kUserDefaultBool:
    case kUserDefaultInt:
    {
        const long long number = strtoll(text.c_str(), &stop, 10);
        if (text.empty() || *stop != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
            return false;
        value.kind = UserDefaultKind(begin[0]);
        value.intValue = int32_t(number);
        if (value.kind == kUserDefaultBool)
            value.intValue = value.intValue != 0;
        return true;
    }
    case kUserDefaultFloat:
        value.floatValue = strtof(text.c_str(), &stop);
        if (text.empty() || *stop != '\0')
            return false;
        value.kind = kUserDefaultFloat;
        return true;
    case kUserDefaultString:
        value.kind = kUserDefaultString;
        value.stringValue = text;
        return true;
    default:
        return false;
    }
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

void MakeParentDirectories(const std::string& filePath)
{
    for (size_t p = 1; p < filePath.size(); ++p)
        if (filePath[p] == '/')
            mkdir(filePath.substr(0, p).c_str(), 0755);
}
}

UserDefaults::UserDefaults(const std::string& filePath) : m_Path(filePath)
{
    LoadLocked();
}

void UserDefaults::SetMaxFileSizeForTests(size_t bytes)
{
    s_MaxFileSize.store(bytes);
}

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults* s_Standard = nullptr;
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
        const char* library = KorvoLibraryDir();
        const std::string root = library != nullptr ? library : KorvoDocumentsDir();
        // Never destroyed: preferences may be written from static destructors of other units.
        s_Standard = new UserDefaults(root + "/Preferences/standard.defaults");
    });
    return *s_Standard;
}

void UserDefaults::Set(const std::string& key, const UserDefaultValue& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Values[key] = value;
    m_Dirty = true;
}

void UserDefaults::setBool(const std::string& key, bool value)
{
    UserDefaultValue v;
    v.kind = kUserDefaultBool;
    v.intValue = value ? 1 : 0;
    Set(key, v);
}

void UserDefaults::setInteger(const std::string& key, int32_t value)
{
    UserDefaultValue v;
    v.kind = kUserDefaultInt;
    v.intValue = value;
    Set(key, v);
}

void UserDefaults::setFloat(const std::string& key, float value)
{
    UserDefaultValue v;
    v.kind = kUserDefaultFloat;
    v.floatValue = value;
    Set(key, v);
}

void UserDefaults::setString(const std::string& key, const std::string& value)
{
    UserDefaultValue v;
    v.kind = kUserDefaultString;
    v.stringValue = value;
    Set(key, v);
}

bool UserDefaults::objectForKey(const std::string& key, UserDefaultValue& out) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    out = it->second;
    return true;
}

bool UserDefaults::hasKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Values.count(key) != 0;
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_FileUnread)
        return false; // logged when loading; the unread file is the user's data
    if (!m_Dirty)
        return true;
    std::string bytes;
    for (const auto& [key, value] : m_Values)
    {
        bytes += char(value.kind);
        bytes += '\t';
        AppendEscaped(bytes, key);
        bytes += '\t';
        switch (value.kind)
        {
        case kUserDefaultBool:
        case kUserDefaultInt:
            bytes += Format("%d", value.intValue);
            break;
        case kUserDefaultFloat:
            bytes += Format("%.9g", double(value.floatValue)); // enough digits to read back the same float
            break;
        case kUserDefaultString:
            AppendEscaped(bytes, value.stringValue);
            break;
        }
        bytes += '\n';
    }

    MakeParentDirectories(m_Path);
    // A new file of a fresh name, owner-only (it holds sign-in state): nothing planted at a
    // predictable name is followed or reused.
    std::string temporary = m_Path + ".XXXXXX.tmp";
    const int fd = mkostemps(temporary.data(), 4, O_CLOEXEC);
    if (fd < 0)
    {
        ErrorString(Format("User defaults: could not write '%s': %s", temporary.c_str(), strerror(errno)));
        return false;
    }
    fchmod(fd, 0600);
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        ErrorString(Format("User defaults: could not save '%s': %s", m_Path.c_str(), strerror(errno)));
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the device with the folder.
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

void UserDefaults::reload()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    LoadLocked();
}

void UserDefaults::LoadLocked()
{
    m_Values.clear();
    m_Dirty = false;
    m_FileUnread = false;
    const int fd = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return; // no store yet
        m_FileUnread = true;
        ErrorString(Format("User defaults: could not read '%s': %s; it is left as it is", m_Path.c_str(), strerror(errno)));
        return;
    }
    // Read in bounded steps whatever fstat says: the file may grow or not be a regular file.
    const size_t limit = s_MaxFileSize.load();
    std::string bytes;
    struct stat info;
    bool tooLarge = false;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        tooLarge = uint64_t(info.st_size) > limit;
        if (!tooLarge)
            bytes.reserve(size_t(info.st_size));
    }
    int readError = 0;
    char buffer[16384];
    while (!tooLarge)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        tooLarge = size_t(n) > limit - bytes.size();
        if (!tooLarge)
            bytes.append(buffer, size_t(n));
    }
    close(fd);
    if (tooLarge || readError != 0)
    {
        m_FileUnread = true;
        if (tooLarge)
            ErrorString(Format("User defaults: '%s' is larger than %zu bytes; it is not read and left as it is",
                               m_Path.c_str(), limit));
        else
            ErrorString(Format("User defaults: could not read '%s': %s; it is left as it is", m_Path.c_str(),
                               strerror(readError)));
        return;
    }

    size_t start = 0;
    size_t skipped = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        // A line written as CR LF ends before the CR (a CR inside a value is always escaped).
        const size_t lineEnd = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
        std::string key;
        UserDefaultValue value;
        if (ParseLine(bytes.data() + start, bytes.data() + lineEnd, key, value))
            m_Values[key] = value;
        else if (lineEnd > start)
            ++skipped;
        start = end + 1;
    }
    if (skipped != 0)
        WarningString(Format("User defaults: %zu damaged line(s) of '%s' were skipped", skipped, m_Path.c_str()));
}
