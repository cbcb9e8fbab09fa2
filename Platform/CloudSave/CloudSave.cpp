#include "Platform/CloudSave/CloudSave.h"

#include "Platform/SecureStore/OwnerFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace CloudSave
{
namespace
{
// The largest value read back from a file.
constexpr size_t kMaxValueBytes = size_t(1) << 20;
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
    if (!m_Folder.empty() && SecureStore::ReadWholeFile(FileOf(key), kMaxValueBytes, entry.value) != SecureStore::ReadOutcome::Read)
        entry.value.clear();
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
    bool ok = true;
    for (auto& [key, entry] : m_Values)
        if (entry.dirty)
        {
            int code = 0;
            const std::string file = FileOf(key);
            if (SecureStore::WriteFileReplacing(file, entry.value, 0700, nullptr, &code) == SecureStore::WriteOutcome::Written)
                entry.dirty = false;
            else
            {
                if (ok && error)
                    *error = "could not write '" + file + "': " + std::strerror(code);
                ok = false;
            }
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
    bool success = true;
    if (!m_Folder.empty())
    {
        struct stat info;
        if (::stat(m_Folder.c_str(), &info) == 0)
            success = S_ISDIR(info.st_mode) && ::access(m_Folder.c_str(), R_OK | X_OK) == 0;
        else
            success = errno == ENOENT;
    }
    const std::vector<LoadListener> listeners = m_Listeners;
    for (const LoadListener& listener : listeners)
        listener(success);
}

Provider& Provider::Current()
{
    static Provider s_Provider;
    return s_Provider;
}

void Provider::Unlock(const std::string& achievement, const std::function<void(const UnlockResult&)>& done)
{
    m_Unlocks.push_back(achievement);
    UnlockResult result;
    if (m_Failing)
        result.error = "the achievement could not be unlocked";
    else
    {
        result.value = true;
        if (std::find(m_Unlocked.begin(), m_Unlocked.end(), achievement) == m_Unlocked.end())
            m_Unlocked.push_back(achievement);
    }
    if (done)
        done(result);
}

void Provider::Submit(const std::string& leaderboard, int64_t score, const std::function<void(bool)>& done)
{
    if (!m_Failing)
        m_Submitted.emplace_back(leaderboard, score);
    if (done)
        done(!m_Failing);
}

void Provider::Reset()
{
    m_Unlocks.clear();
    m_Unlocked.clear();
    m_Submitted.clear();
    m_Failing = false;
    m_Achievements = AchievementsService();
    m_OffersAchievements = true;
}
}
