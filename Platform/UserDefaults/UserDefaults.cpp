#include "Platform/UserDefaults/UserDefaults.h"

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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
    const std::string temporary = m_Path + Format(".%d.tmp", int(getpid()));
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        ErrorString(Format("User defaults: could not write '%s': %s", temporary.c_str(), strerror(errno)));
        return false;
    }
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
    FILE* file = fopen(m_Path.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, n);
    fclose(file);

    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string key;
        UserDefaultValue value;
        if (ParseLine(bytes.data() + start, bytes.data() + end, key, value))
            m_Values[key] = value;
        start = end + 1;
    }
}
