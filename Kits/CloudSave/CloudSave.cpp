#include "Kits/CloudSave/CloudSave.h"

#include "Runtime/ScriptApi/Social.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/SecureStore/OwnerFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace CloudSave
{
namespace
{
using ReravUveruv::KorvoAction;
using ReravUveruv::Social;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace SocialPlatforms = ReravUveruv::SocialPlatforms;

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
    Request request;
    request.achievement = achievement;
    request.done = [done](bool success) {
        if (!done)
            return;
        UnlockResult result;
        result.value = success;
        if (!success)
            result.error = "the achievement could not be unlocked";
        done(result);
    };
    Enqueue(std::move(request));
}

void Provider::Submit(const std::string& leaderboard, int64_t score, const std::function<void(bool)>& done)
{
    Request request;
    request.isScore = true;
    request.leaderboard = leaderboard;
    request.score = score;
    request.done = done;
    Enqueue(std::move(request));
}

void Provider::Enqueue(Request request)
{
    m_Queue.push_back(std::move(request));
    Pump();
}

// Starts the next request once none is in flight. A request the API refuses at once finishes
// inside Start; the loop, not recursion, then starts the one after it.
void Provider::Pump()
{
    if (m_Pumping)
        return;
    m_Pumping = true;
    struct Unmark
    {
        bool& flag;
        ~Unmark() { flag = false; }
    } unmark{m_Pumping};
    while (!m_InFlight && !m_Queue.empty())
    {
        m_InFlight = true;
        const uint64_t sequence = ++m_Sequence;
        Guarded(sequence, [this, sequence] { Start(sequence); });
    }
}

// A call into the social API that raises fails the request in flight (the platform could not take
// it); an exception raised by a caller's completion goes on.
void Provider::Guarded(uint64_t sequence, const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        if (!Answers(sequence))
            throw;
        Finish(false);
    }
}

void Provider::Start(uint64_t sequence)
{
    Ref<SocialPlatforms::LocalUser> user = Social::get_localUser();
    if (!user)
    {
        Finish(false);
        return;
    }
    if (user->get_authenticated())
    {
        Report(sequence);
        return;
    }
    user->Authenticate(KorvoAction<bool>::From([sequence](bool signedIn) {
        Provider& provider = Current();
        if (!provider.Answers(sequence))
            return;
        if (signedIn)
            provider.Guarded(sequence, [&provider, sequence] { provider.Report(sequence); });
        else
            provider.Finish(false);
    }));
}

void Provider::Report(uint64_t sequence)
{
    const auto answer = KorvoAction<bool>::From([sequence](bool success) {
        Provider& provider = Current();
        if (provider.Answers(sequence))
            provider.Finish(success);
    });
    const Request& request = m_Queue.front();
    if (request.isScore)
        Social::ReportScore(request.score, String(request.leaderboard), answer);
    else
        Social::ReportProgress(String(request.achievement), 100.0, answer);
}

void Provider::Finish(bool success)
{
    Request request = std::move(m_Queue.front());
    m_Queue.pop_front();
    m_InFlight = false;
    if (request.done)
        request.done(success);
    Pump();
}

void Provider::Reset()
{
    m_Unlocks.clear();
    m_Queue.clear();
    m_InFlight = false;
    ++m_Sequence;
    m_Achievements = AchievementsService();
    m_OffersAchievements = true;
}
}
