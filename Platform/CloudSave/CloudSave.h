#pragma once
// The cloud-save kit, as far as the game uses it so far: text values bound to keys, a save request
// and the load-complete event. Until a synchronised back end exists, the values live in one local
// folder, one file per key (the file name is the key in hexadecimal, so no key names a path), each
// written to a temporary file and renamed, owner-only. With an empty folder the values live in
// memory only (tests). Links nothing of the engine.

#include <functional>
#include <map>
#include <cstdint>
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

// The current provider's achievements and leaderboards. Until the social kit's path lands, the
// provider keeps them itself: every unlock asked is kept in order and answers with a result (true
// unless a test makes it fail), a submission is kept with its score. Main thread only.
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

    // Every unlock asked, in order (a failed one too), and the achievements unlocked.
    const std::vector<std::string>& Unlocks() const { return m_Unlocks; }
    const std::vector<std::string>& Unlocked() const { return m_Unlocked; }
    const std::vector<std::pair<std::string, int64_t>>& Submitted() const { return m_Submitted; }
    void FailForTests(bool fail) { m_Failing = fail; }
    // Its achievements service; null when it offers none (tests can take it away).
    AchievementsService* Achievements() { return m_OffersAchievements ? &m_Achievements : nullptr; }
    void OfferAchievementsForTests(bool offer) { m_OffersAchievements = offer; }
    void Reset();

private:
    std::vector<std::string> m_Unlocks, m_Unlocked;
    std::vector<std::pair<std::string, int64_t>> m_Submitted;
    bool m_Failing = false;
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
