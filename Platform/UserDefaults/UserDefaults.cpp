#include "Platform/UserDefaults/UserDefaults.h"

#include "Platform/SecureStore/OwnerFile.h"

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using SecureStore::AppendEscaped;
using SecureStore::Unescape;

std::atomic<size_t> s_MaxFileSize{UserDefaults::kMaxFileSize};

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

    std::string temporary;
    int code = 0;
    switch (SecureStore::WriteFileReplacing(m_Path, bytes, 0755, &temporary, &code))
    {
    case SecureStore::WriteOutcome::Written: break;
    case SecureStore::WriteOutcome::NotCreated:
        ErrorString(Format("User defaults: could not write '%s': %s", temporary.c_str(), strerror(code)));
        return false;
    case SecureStore::WriteOutcome::NotWritten:
        ErrorString(Format("User defaults: could not save '%s': %s", m_Path.c_str(), strerror(code)));
        return false;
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
    const size_t limit = s_MaxFileSize.load();
    std::string bytes;
    int code = 0;
    switch (SecureStore::ReadWholeFile(m_Path, limit, bytes, &code))
    {
    case SecureStore::ReadOutcome::Read: break;
    case SecureStore::ReadOutcome::Missing: return; // no store yet
    case SecureStore::ReadOutcome::TooLarge:
        m_FileUnread = true;
        ErrorString(Format("User defaults: '%s' is larger than %zu bytes; it is not read and left as it is", m_Path.c_str(), limit));
        return;
    case SecureStore::ReadOutcome::Unreadable:
        m_FileUnread = true;
        ErrorString(Format("User defaults: could not read '%s': %s; it is left as it is", m_Path.c_str(), strerror(code)));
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
