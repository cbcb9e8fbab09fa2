#pragma once
// The cloud-save kit, as far as the game uses it so far: text values bound to keys, a save request
// and the load-complete event. Until a synchronised back end exists, the values live in one local
// folder, one file per key (the file name is the key in hexadecimal, so no key names a path), each
// written to a temporary file and renamed, owner-only. With an empty folder the values live in
// memory only (tests). The provider's achievements and leaderboards go through the script social
// API.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CloudSave
{
class Storage
{
public:
    // Values kept in `folder` (created on the first save); "" keeps them in memory.
    explicit Storage(std::string folder);

    // The value under the key ("" when there is none); read from the folder on first use.
    const std::string& Get(const std::string& key);
    void Set(const std::string& key, const std::string& value);
    // Writes the values changed since the last save; false, with the reason, when one could not be.
    bool Save(std::string* error = nullptr);
    // Drops what was read, so the next Get reads the folder again (what a new process would see).
    void Forget();

    // The load-complete event, raised by Load with its success flag: false when the folder exists
    // but cannot be read as one (nothing saved yet counts as a success).
    using LoadListener = std::function<void(bool)>;
    void AddLoadListener(LoadListener listener) { m_Listeners.push_back(std::move(listener)); }
    void Load();

    const std::string& Folder() const { return m_Folder; }
    // The file of a key's value.
    std::string FileOf(const std::string& key) const;

private:
    struct Entry
    {
        std::string value;
        bool dirty = false;
    };
    Entry& EntryOf(const std::string& key);

    std::string m_Folder;
    std::map<std::string, Entry> m_Values;
    std::vector<LoadListener> m_Listeners;
};

// The provider's achievements service. This platform has no achievements overlay: showing it is
// recorded (counted).
class AchievementsService
{
public:
    void ShowOverlay() { ++m_Overlays; }
    int OverlaysShown() const { return m_Overlays; }

private:
    int m_Overlays = 0;
};

// The current provider's achievements and leaderboards, over the social API: an unlock reports the
// achievement's progress as 100, a submission reports the score, each after signing the local user
// in when it is not. Requests go to the API one at a time, in the order asked (the API keeps one
// callback of each kind), and each completion runs when the API answers, on the main thread; a
// failed sign-in, or a request the API raises on, fails it. Every unlock asked is kept in order.
// Main thread only.
class Provider
{
public:
    struct UnlockResult
    {
        bool value = false;
        std::string error;
    };
    static Provider& Current();

    void Unlock(const std::string& achievement, const std::function<void(const UnlockResult&)>& done);
    void Submit(const std::string& leaderboard, int64_t score, const std::function<void(bool)>& done);

    // Every unlock asked, in order (a failed one too).
    const std::vector<std::string>& Unlocks() const { return m_Unlocks; }
    // Requests not answered yet.
    size_t Waiting() const { return m_Queue.size(); }
    // Its achievements service; null when it offers none (tests can take it away).
    AchievementsService* Achievements() { return m_OffersAchievements ? &m_Achievements : nullptr; }
    void OfferAchievementsForTests(bool offer) { m_OffersAchievements = offer; }
    // Forgets the unlocks and drops the waiting requests; an answer still due to one is ignored.
    void Reset();

private:
    struct Request
    {
        bool isScore = false;
        std::string achievement;
        std::string leaderboard;
        int64_t score = 0;
        std::function<void(bool)> done;
    };
    void Enqueue(Request request);
    void Pump();
    void Guarded(uint64_t sequence, const std::function<void()>& call);
    void Start(uint64_t sequence);
    void Report(uint64_t sequence);
    bool Answers(uint64_t sequence) const { return m_InFlight && sequence == m_Sequence; }
    void Finish(bool success);

    std::vector<std::string> m_Unlocks;
    std::deque<Request> m_Queue; // the front one is in flight while m_InFlight
    bool m_InFlight = false;
    bool m_Pumping = false;
    uint64_t m_Sequence = 0; // of the request in flight; answers to an earlier one are ignored
    AchievementsService m_Achievements;
    bool m_OffersAchievements = true;
};

// A text value of the storage bound to one key.
class CloudString
{
public:
    CloudString(Storage& storage, std::string key) : m_Storage(&storage), m_Key(std::move(key)) {}
    const std::string& Key() const { return m_Key; }
    const std::string& Value() const { return m_Storage->Get(m_Key); }
    void Set(const std::string& value) { m_Storage->Set(m_Key, value); }

private:
    Storage* m_Storage;
    std::string m_Key;
};
}
