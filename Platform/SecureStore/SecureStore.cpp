#include "Platform/SecureStore/SecureStore.h"

#include "Platform/SecureStore/OwnerFile.h"

#include <cstring>

namespace SecureStore
{
namespace
{
void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string Reason(const char* what, const std::string& path, int code)
{
    return std::string(what) + " '" + path + "': " + std::strerror(code);
}
}

// [SECTION] EntryStore
bool EntryStore::Get(const std::string& key, std::string& value) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    value = it->second;
    return true;
}

bool EntryStore::Has(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Values.count(key) != 0;
}

void EntryStore::Set(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    if (it != m_Values.end() && it->second == value)
        return;
    m_Values[key] = value;
    m_Dirty = true;
}

void EntryStore::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Values.erase(key))
        m_Dirty = true;
}

bool MemoryStore::Save(std::string*)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_Saves;
    m_Dirty = false;
    return true;
}

// [SECTION] FileStore
FileStore::FileStore(std::string path) : m_Path(std::move(path))
{
    std::lock_guard<std::mutex> lock(m_Lock);
    LoadLocked(nullptr);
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

    std::string temporary;
    int code = 0;
    switch (WriteFileReplacing(m_Path, bytes, 0700, &temporary, &code))
    {
    case WriteOutcome::Written: break;
    case WriteOutcome::NotCreated:
        SetError(error, Reason("could not create", temporary, code));
        return false;
    case WriteOutcome::NotWritten:
        SetError(error, Reason("could not write", m_Path, code));
        return false;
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
    std::string bytes;
    int code = 0;
    switch (ReadWholeFile(m_Path, kMaxFileSize, bytes, &code))
    {
    case ReadOutcome::Missing: return true; // nothing stored yet
    case ReadOutcome::Read: break;
    case ReadOutcome::TooLarge:
    case ReadOutcome::Unreadable:
        m_FileUnread = true;
        SetError(error, code ? Reason("could not read", m_Path, code) : "the secure store '" + m_Path + "' is too large to read");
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
