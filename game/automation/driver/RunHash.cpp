#include "game/automation/driver/RunHash.h"

#include "game/automation/framework/Assert.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>

namespace Game
{
namespace
{
[[noreturn]] void Raise(const char* exception, const std::string& message)
{
    ScriptRuntime::ThrowCorlibException(exception, message.c_str());
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}
}

void RunHash::CheckForbidden(const std::string& key, const std::string& value) const
{
    if (key.find(kForbidden) != std::string::npos && value.find(kForbidden) != std::string::npos)
        Raise("Exception", "The stored value \"" + value + "\" and its key both hold the sequence \"" + kForbidden +
                               "\", which the store's text form cannot carry");
}

const std::pair<std::string, std::string>* RunHash::Find(const std::string& key) const
{
    auto found = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const auto& entry) { return entry.first == key; });
    return found == m_Entries.end() ? nullptr : &*found;
}

void RunHash::Add(const std::string& key, const std::string& value)
{
    CheckForbidden(key, value);
    if (Find(key) != nullptr)
        Raise("ArgumentException", "The run storage already holds the key \"" + key + "\" (adding the value \"" + value + "\")");
    m_Entries.emplace_back(key, value);
}

void RunHash::Modify(const std::string& key, const std::string& value)
{
    CheckForbidden(key, value);
    if (Find(key) == nullptr)
        Raise("ArgumentException", "The run storage holds no key \"" + key + "\" to set to \"" + value + "\"");
    Remove(key);
    Add(key, value);
}

void RunHash::AddOrModify(const std::string& key, const std::string& value)
{
    CheckForbidden(key, value);
    if (Find(key) != nullptr)
        Remove(key);
    m_Entries.emplace_back(key, value);
}

bool RunHash::Remove(const std::string& key, bool quiet)
{
    if (const auto* entry = Find(key))
    {
        m_Entries.erase(m_Entries.begin() + (entry - m_Entries.data()));
        return true;
    }
    if (!quiet)
        Assert::Fail("The run storage holds no key \"" + key + "\" to remove");
    return false;
}

std::string RunHash::Get(const std::string& key, bool quiet) const
{
    if (const auto* entry = Find(key))
        return entry->second;
    if (!quiet)
        Assert::Fail("The run storage holds no key \"" + key + "\"");
    return std::string();
}

std::string RunHash::GetAll() const
{
    std::string text;
    for (const auto& [key, value] : m_Entries)
        text += "|" + key + "," + value;
    return text;
}

void RunHash::SetAll(const std::string& text)
{
    constexpr char kBadPiece[] = "Index was outside the bounds of the array.";
    std::vector<std::pair<std::string, std::string>> read;
    for (const std::string& piece : Split(text, '|'))
    {
        if (piece.empty())
            continue;
        const std::vector<std::string> parts = Split(piece, ',');
        if (parts.size() < 2)
            Raise("IndexOutOfRangeException", kBadPiece);
        read.emplace_back(parts[0], parts[1]);
    }
    if (read.empty())
        Raise("IndexOutOfRangeException", kBadPiece);
    m_Entries = std::move(read);
}
}
