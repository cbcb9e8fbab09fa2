#include "Platform/GameKit/GameKit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

const char* const kGKFrameworkPath = "/System/Library/Frameworks/GameKit.framework";

namespace
{
// [SECTION] The service's data
struct PlayerData
{
    std::string alias;
    std::vector<uint8_t> photo;
    float width = 76, height = 76;
};
struct AchievementData
{
    double percent = 0;
    bool hidden = false;
    double seconds = -1;
};
struct DescriptionData
{
    std::string id, title, achieved, unachieved;
    bool hidden = false;
    int points = 0;
    std::vector<uint8_t> image;
};
struct ScoreEntry
{
    std::string player;
    int64_t value = 0;
    double seconds = 0;
};
struct BoardData
{
    std::string title;
    unsigned maxRange = 0;
    std::vector<ScoreEntry> scores;
};

struct ServiceState
{
    bool frameworkPresent = true;
    std::set<std::string> disabledSelectors;
    std::string localID, localAlias;
    bool underage = false;
    GKHeadless::SignIn signIn = GKHeadless::kSignedOut;
    bool authenticated = false;
    std::function<void(std::shared_ptr<UIViewController>, NSErrorRef)> authenticateHandler;
    std::function<void(NSErrorRef)> pendingOldAuthentication;
    std::weak_ptr<UIViewController> signInView;
    std::map<std::string, PlayerData> players;
    std::vector<std::string> friends;
    std::map<std::string, AchievementData> achievements;
    std::vector<DescriptionData> descriptions;
    std::map<std::string, BoardData> boards;
    std::map<std::string, std::string> failures;
    std::string folder;
};

std::recursive_mutex s_Mutex;
ServiceState& State()
{
    static ServiceState* s_State = new ServiceState(); // outlives the delivery thread at exit
    return *s_State;
}

double Now() { return double(std::time(nullptr)); }

NSErrorRef MakeError(const std::string& description) { return std::make_shared<NSError>(NSError{description}); }

NSDateRef MakeDate(double seconds)
{
    if (seconds < 0)
        return nullptr;
    return std::make_shared<NSDate>(NSDate{seconds});
}

std::shared_ptr<const std::string> Text(const std::string& text) { return std::make_shared<const std::string>(text); }

// The failure set for the label, or for the prefix it starts with ("photo:" for "photo:p1").
NSErrorRef FailureFor(const std::string& label)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    const ServiceState& state = State();
    auto found = state.failures.find(label);
    if (found == state.failures.end())
    {
        const size_t colon = label.find(':');
        if (colon != std::string::npos)
            found = state.failures.find(label.substr(0, colon + 1));
    }
    return found == state.failures.end() ? nullptr : MakeError(found->second);
}

bool SelectorAvailable(const char* selector)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return State().disabledSelectors.count(selector) == 0;
}

// [SECTION] Persistence of reported achievements and scores
void SaveFolder()
{
    const ServiceState& state = State();
    if (state.folder.empty())
        return;
    std::ofstream achievements(state.folder + "/achievements.txt", std::ios::trunc);
    for (const auto& [id, data] : state.achievements)
        achievements << id << '\t' << data.percent << '\t' << data.hidden << '\t' << data.seconds << '\n';
    std::ofstream scores(state.folder + "/scores.txt", std::ios::trunc);
    for (const auto& [board, data] : state.boards)
        for (const ScoreEntry& entry : data.scores)
            scores << board << '\t' << entry.player << '\t' << entry.value << '\t' << entry.seconds << '\n';
}

// Lines of tab-separated fields; a line with fewer fields than asked is skipped.
std::vector<std::vector<std::string>> ReadLines(const std::string& path, size_t fields)
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> parts;
        std::stringstream stream(line);
        std::string part;
        while (std::getline(stream, part, '\t'))
            parts.push_back(part);
        if (parts.size() >= fields && !parts[0].empty())
            lines.push_back(std::move(parts));
    }
    return lines;
}

void LoadFolder()
{
    ServiceState& state = State();
    for (const auto& parts : ReadLines(state.folder + "/achievements.txt", 4))
        state.achievements[parts[0]] = AchievementData{std::strtod(parts[1].c_str(), nullptr), parts[2] == "1",
                                                       std::strtod(parts[3].c_str(), nullptr)};
    for (const auto& parts : ReadLines(state.folder + "/scores.txt", 4))
    {
        BoardData& board = state.boards[parts[0]];
        board.scores.push_back(
            ScoreEntry{parts[1], std::strtoll(parts[2].c_str(), nullptr, 10), std::strtod(parts[3].c_str(), nullptr)});
    }
}

// [SECTION] The delivery thread
struct Completion
{
    std::string label;
    std::function<void()> run;
};

class Delivery
{
public:
    ~Delivery() { Stop(); }

    void Post(std::string label, std::function<void()> run)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Held)
            m_Waiting.push_back(Completion{std::move(label), std::move(run)});
        else
            m_Ready.push_back(Completion{std::move(label), std::move(run)});
        StartLocked();
        m_Wake.notify_all();
    }
    void SetHeld(bool held)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = held;
    }
    void SetDelay(int milliseconds)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_DelayMs = std::max(0, milliseconds);
    }
    std::vector<std::string> Pending()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> labels;
        for (const Completion& each : m_Waiting)
            labels.push_back(each.label);
        return labels;
    }
    bool Release(const std::string& label)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto it = m_Waiting.begin(); it != m_Waiting.end(); ++it)
            if (it->label == label)
            {
                m_Ready.push_back(std::move(*it));
                m_Waiting.erase(it);
                m_Wake.notify_all();
                return true;
            }
        return false;
    }
    void ReleaseAll()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (Completion& each : m_Waiting)
            m_Ready.push_back(std::move(each));
        m_Waiting.clear();
        m_Wake.notify_all();
    }
    bool WaitIdle(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (std::this_thread::get_id() == m_ThreadID)
            return m_Ready.empty();
        return m_Idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_Ready.empty() && !m_Running; });
    }
    bool IsDeliveryThread()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return std::this_thread::get_id() == m_ThreadID;
    }
    void Reset()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Waiting.clear();
            m_Held = false;
            m_DelayMs = 0;
        }
        WaitIdle(5000);
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
            m_Wake.notify_all();
        }
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    void StartLocked()
    {
        if (m_Thread.joinable())
            return;
        m_Thread = std::thread([this] { Loop(); });
        m_ThreadID = m_Thread.get_id();
    }
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (true)
        {
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Ready.empty(); });
            if (m_Stopping)
                return;
            Completion next = std::move(m_Ready.front());
            m_Ready.pop_front();
            m_Running = true;
            const int delay = m_DelayMs;
            lock.unlock();
            if (delay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            next.run();
            next.run = nullptr; // what it held goes before the thread reports idle
            lock.lock();
            m_Running = false;
            if (m_Ready.empty())
                m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    std::deque<Completion> m_Waiting, m_Ready;
    std::thread m_Thread;
    std::thread::id m_ThreadID;
    bool m_Held = false, m_Running = false, m_Stopping = false;
    int m_DelayMs = 0;
};

Delivery& GetDelivery()
{
    static Delivery s_Delivery;
    return s_Delivery;
}

void Post(const std::string& label, std::function<void()> run) { GetDelivery().Post(label, std::move(run)); }

GKPlayerRef MakePlayer(const std::string& id, bool isFriend)
{
    GKPlayerRef player = std::make_shared<GKPlayer>();
    player->playerID = Text(id);
    auto found = State().players.find(id);
    if (found != State().players.end())
        player->alias = Text(found->second.alias);
    player->isFriend = isFriend;
    return player;
}

bool IsFriend(const std::string& id)
{
    const std::vector<std::string>& friends = State().friends;
    return std::find(friends.begin(), friends.end(), id) != friends.end();
}

UIImageRef ImageOf(const std::vector<uint8_t>& png, float width, float height)
{
    if (png.empty())
        return nullptr;
    return std::make_shared<UIImage>(UIImage{width, height, png});
}

// One run of the installed sign-in handler, as the service stands now.
void RunAuthenticateHandler()
{
    std::function<void(std::shared_ptr<UIViewController>, NSErrorRef)> handler;
    std::shared_ptr<UIViewController> view;
    NSErrorRef error;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        ServiceState& state = State();
        handler = state.authenticateHandler;
        error = FailureFor("authenticate");
        if (state.signIn == GKHeadless::kNeedsSignInView && !error)
        {
            view = std::make_shared<GKSignInViewController>();
            state.signInView = view;
        }
        else
        {
            state.authenticated = state.signIn == GKHeadless::kSignedIn && !error;
            if (!state.authenticated && !error)
                error = MakeError("The player is not signed in.");
        }
    }
    if (handler)
        handler(view, view ? nullptr : error);
}
}

// [SECTION] Dates, classes and the bundle
std::string NSDate::description() const
{
    const std::time_t seconds = std::time_t(timeIntervalSince1970);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

bool GKClass::respondsToSelector(const char* selector) const { return SelectorAvailable(selector); }

std::shared_ptr<GKFrameworkBundle> GKFrameworkBundle::bundleWithPath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    if (path != kGKFrameworkPath || !State().frameworkPresent)
        return nullptr;
    return std::make_shared<GKFrameworkBundle>();
}

bool GKFrameworkBundle::load() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return State().frameworkPresent;
}

const GKClass* GKFrameworkBundle::classNamed(const std::string& name) const
{
    static const GKClass s_Classes[] = {
        GKClass("GKLeaderboardViewController"), GKClass("GKScore"), GKClass("GKAchievement"),
        GKClass("GKAchievementDescription"), GKClass("GKLeaderboard"), GKClass("GKPlayer"),
        GKClass("GKAchievementViewController"), GKClass("GKGameCenterViewController"), GKClass("GKLocalPlayer"),
    };
    for (const GKClass& each : s_Classes)
        if (name == each.name())
            return &each;
    return nullptr;
}

// [SECTION] Players
bool GKPlayer::respondsToSelector(const char* selector) const { return SelectorAvailable(selector); }

namespace
{
void LoadPhoto(const std::string& id, std::function<void(UIImageRef, NSErrorRef)> handler)
{
    const std::string label = "photo:" + id;
    NSErrorRef error = FailureFor(label);
    UIImageRef image;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        auto found = State().players.find(id);
        if (found != State().players.end())
            image = ImageOf(found->second.photo, found->second.width, found->second.height);
    }
    if (!image && !error)
        error = MakeError("The requested photo is not available.");
    if (error)
        image = nullptr;
    Post(label, [handler, image, error] { handler(image, error); });
}
}

void GKPlayer::loadPhotoForSize(int, std::function<void(UIImageRef, NSErrorRef)> handler) const
{
    LoadPhoto(playerID ? *playerID : std::string(), std::move(handler));
}

void GKLocalPlayer::loadPhotoForSize(int, std::function<void(UIImageRef, NSErrorRef)> handler) const
{
    std::string id;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        id = State().authenticated ? State().localID : std::string();
    }
    LoadPhoto(id, std::move(handler));
}

void GKPlayer::loadPlayersForIdentifiers(const std::vector<std::string>& ids,
                                         std::function<void(GKPlayerList, NSErrorRef)> handler)
{
    GKPlayerList players;
    NSErrorRef error = FailureFor("players");
    if (!error)
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const std::string& id : ids)
            if (State().players.count(id) || id == State().localID)
                players.push_back(MakePlayer(id, IsFriend(id)));
    }
    Post("players", [handler, players, error] { handler(error ? GKPlayerList() : players, error); });
}

std::shared_ptr<GKLocalPlayer> GKLocalPlayer::localPlayer()
{
    static std::shared_ptr<GKLocalPlayer>* s_Player = new std::shared_ptr<GKLocalPlayer>(std::make_shared<GKLocalPlayer>());
    return *s_Player;
}

std::shared_ptr<const std::string> GKLocalPlayer::currentPlayerID() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return State().authenticated ? Text(State().localID) : nullptr;
}

std::shared_ptr<const std::string> GKLocalPlayer::currentAlias() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return State().authenticated ? Text(State().localAlias) : nullptr;
}

bool GKLocalPlayer::isAuthenticated() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return State().authenticated;
}

bool GKLocalPlayer::isUnderage() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return State().authenticated && State().underage;
}

void GKLocalPlayer::setAuthenticateHandler(std::function<void(std::shared_ptr<UIViewController>, NSErrorRef)> handler)
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        State().authenticateHandler = std::move(handler);
    }
    Post("authenticate", [] { RunAuthenticateHandler(); });
}

void GKLocalPlayer::authenticateWithCompletionHandler(std::function<void(NSErrorRef)> handler)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    if (State().signIn == GKHeadless::kNeedsSignInView)
    {
        State().pendingOldAuthentication = std::move(handler); // the kit's own sign-in runs first
        return;
    }
    Post("authenticate", [handler] {
        NSErrorRef error = FailureFor("authenticate");
        {
            std::lock_guard<std::recursive_mutex> lock(s_Mutex);
            State().authenticated = State().signIn == GKHeadless::kSignedIn && !error;
            if (!State().authenticated && !error)
                error = MakeError("The player is not signed in.");
        }
        handler(error);
    });
}

void GKLocalPlayer::loadFriendPlayersWithCompletionHandler(std::function<void(GKPlayerList, NSErrorRef)> handler)
{
    GKPlayerList players;
    NSErrorRef error = FailureFor("friends");
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        if (!error)
            for (const std::string& id : State().friends)
                players.push_back(MakePlayer(id, true));
    }
    Post("friends", [handler, players, error] { handler(players, error); });
}

void GKLocalPlayer::loadFriendsWithCompletionHandler(std::function<void(std::vector<std::string>, NSErrorRef)> handler)
{
    std::vector<std::string> ids;
    NSErrorRef error = FailureFor("friends");
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        if (!error)
            ids = State().friends;
    }
    Post("friends", [handler, ids, error] { handler(ids, error); });
}

// [SECTION] Achievements
void GKAchievement::reportAchievementWithCompletionHandler(std::function<void(NSErrorRef)> handler)
{
    const std::string label = "report:" + identifier;
    NSErrorRef error = FailureFor(label);
    if (!error)
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        AchievementData& data = State().achievements[identifier];
        data.percent = std::max(data.percent, std::min(percentComplete, 100.0));
        data.seconds = Now();
        SaveFolder();
    }
    Post(label, [handler, error] { handler(error); });
}

void GKAchievement::loadAchievementsWithCompletionHandler(
    std::function<void(std::vector<std::shared_ptr<GKAchievement>>, NSErrorRef)> handler)
{
    std::vector<GKAchievementRef> list;
    NSErrorRef error = FailureFor("achievements");
    if (!error)
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const auto& [id, data] : State().achievements)
        {
            GKAchievementRef achievement = std::make_shared<GKAchievement>(id);
            achievement->percentComplete = data.percent;
            achievement->hidden = data.hidden;
            achievement->lastReportedDate = MakeDate(data.seconds);
            list.push_back(achievement);
        }
    }
    Post("achievements", [handler, list, error] { handler(list, error); });
}

void GKAchievement::resetAchievementsWithCompletionHandler(std::function<void(NSErrorRef)> handler)
{
    NSErrorRef error = FailureFor("reset");
    if (!error)
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        State().achievements.clear();
        SaveFolder();
    }
    Post("reset", [handler, error] { handler(error); });
}

void GKAchievementDescription::loadImageWithCompletionHandler(std::function<void(UIImageRef, NSErrorRef)> handler) const
{
    const std::string id = identifier ? *identifier : std::string();
    const std::string label = "image:" + id;
    NSErrorRef error = FailureFor(label);
    UIImageRef image;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const DescriptionData& each : State().descriptions)
            if (each.id == id)
                image = ImageOf(each.image, 64, 64);
    }
    if (!image && !error)
        error = MakeError("The achievement has no image.");
    if (error)
        image = nullptr;
    Post(label, [handler, image, error] { handler(image, error); });
}

void GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
    std::function<void(std::vector<std::shared_ptr<GKAchievementDescription>>, NSErrorRef)> handler)
{
    std::vector<GKAchievementDescriptionRef> list;
    NSErrorRef error = FailureFor("descriptions");
    if (!error)
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const DescriptionData& each : State().descriptions)
        {
            GKAchievementDescriptionRef description = std::make_shared<GKAchievementDescription>();
            description->identifier = Text(each.id);
            description->title = Text(each.title);
            description->achievedDescription = Text(each.achieved);
            description->unachievedDescription = Text(each.unachieved);
            description->hidden = each.hidden;
            description->maximumPoints = each.points;
            list.push_back(description);
        }
    }
    Post("descriptions", [handler, list, error] { handler(list, error); });
}

// [SECTION] Scores and leaderboards
bool GKScore::respondsToSelector(const char* selector) const { return SelectorAvailable(selector); }

namespace
{
void StoreScore(const GKScore& score)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    ServiceState& state = State();
    BoardData& board = state.boards[score.leaderboardIdentifier];
    for (ScoreEntry& entry : board.scores)
        if (entry.player == state.localID)
        {
            if (score.value > entry.value)
                entry = ScoreEntry{state.localID, score.value, Now()};
            SaveFolder();
            return;
        }
    board.scores.push_back(ScoreEntry{state.localID, score.value, Now()});
    SaveFolder();
}

void ReportOne(const std::vector<GKScoreRef>& scores, std::function<void(NSErrorRef)> handler)
{
    const std::string label = scores.empty() ? "score:" : "score:" + scores.front()->leaderboardIdentifier;
    NSErrorRef error = FailureFor(label);
    if (!error)
        for (const GKScoreRef& score : scores)
            if (score)
                StoreScore(*score);
    Post(label, [handler, error] { handler(error); });
}
}

void GKScore::reportScoreWithCompletionHandler(std::function<void(NSErrorRef)> handler)
{
    ReportOne({std::make_shared<GKScore>(*this)}, std::move(handler));
}

void GKScore::reportScores(const std::vector<std::shared_ptr<GKScore>>& scores, std::function<void(NSErrorRef)> handler)
{
    ReportOne(scores, std::move(handler));
}

struct GKLeaderboard::Loaded
{
    bool loading = false;
    GKScoreRef localPlayerScore;
    unsigned maxRange = 0;
    std::string title;
};

GKLeaderboard::GKLeaderboard() : m_Loaded(std::make_shared<Loaded>()) {}
GKLeaderboard::GKLeaderboard(std::vector<std::string> playerIDs)
    : m_PlayerIDs(std::move(playerIDs)), m_Loaded(std::make_shared<Loaded>())
{
}
GKLeaderboard::~GKLeaderboard() {}

bool GKLeaderboard::respondsToSelector(const char* selector) const { return SelectorAvailable(selector); }

bool GKLeaderboard::isLoading() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return m_Loaded->loading;
}
GKScoreRef GKLeaderboard::localPlayerScore() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return m_Loaded->localPlayerScore;
}
unsigned GKLeaderboard::maxRange() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return m_Loaded->maxRange;
}
std::string GKLeaderboard::title() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return m_Loaded->title;
}

void GKLeaderboard::loadScoresWithCompletionHandler(std::function<void(std::vector<GKScoreRef>, NSErrorRef)> handler)
{
    const std::string label = "scores:" + identifier;
    NSErrorRef error = FailureFor(label);
    std::vector<GKScoreRef> page;
    auto loaded = std::make_shared<Loaded>();
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        ServiceState& state = State();
        m_Loaded->loading = true;
        auto board = state.boards.find(identifier);
        if (!error && board == state.boards.end())
            error = MakeError("The leaderboard does not exist.");
        if (!error)
        {
            const double now = Now();
            const double since = timeScope == 0 ? now - 86400 : timeScope == 1 ? now - 7 * 86400 : -1e300;
            std::vector<ScoreEntry> ranked;
            for (const ScoreEntry& entry : board->second.scores)
            {
                if (entry.seconds < since)
                    continue;
                if (!m_PlayerIDs.empty() &&
                    std::find(m_PlayerIDs.begin(), m_PlayerIDs.end(), entry.player) == m_PlayerIDs.end())
                    continue;
                if (playerScope == 1 && entry.player != state.localID && !IsFriend(entry.player))
                    continue;
                ranked.push_back(entry);
            }
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const ScoreEntry& a, const ScoreEntry& b) { return a.value > b.value; });
            for (size_t i = 0; i < ranked.size(); ++i)
            {
                GKScoreRef score = std::make_shared<GKScore>(identifier);
                score->value = ranked[i].value;
                score->date = MakeDate(ranked[i].seconds);
                score->formattedValue = std::to_string(ranked[i].value);
                score->player = MakePlayer(ranked[i].player, IsFriend(ranked[i].player));
                score->playerID = Text(ranked[i].player);
                score->rank = int(i + 1);
                if (ranked[i].player == state.localID && state.authenticated)
                    loaded->localPlayerScore = score;
                const size_t rank = i + 1;
                if (rank >= range.location && rank < size_t(range.location) + range.length)
                    page.push_back(score);
            }
            loaded->maxRange = board->second.maxRange ? board->second.maxRange : unsigned(ranked.size());
            loaded->title = board->second.title;
        }
    }
    std::shared_ptr<GKLeaderboard> self = shared_from_this();
    Post(label, [self, handler, page, error, loaded] {
        {
            std::lock_guard<std::recursive_mutex> lock(s_Mutex);
            *self->m_Loaded = *loaded;
            self->m_Loaded->loading = false;
        }
        handler(error ? std::vector<GKScoreRef>() : page, error);
    });
}

void GKGameCenterViewController::Done()
{
    if (std::shared_ptr<GKGameCenterControllerDelegate> delegate = gameCenterDelegate.lock())
        delegate->gameCenterViewControllerDidFinish(*this);
}

// [SECTION] The device side
namespace GKHeadless
{
void SetFrameworkPresent(bool present)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().frameworkPresent = present;
}

void SetSelectorAvailable(const std::string& selector, bool available)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    if (available)
        State().disabledSelectors.erase(selector);
    else
        State().disabledSelectors.insert(selector);
}

void SetLocalPlayer(const std::string& id, const std::string& alias, bool underage, SignIn signIn)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    ServiceState& state = State();
    state.localID = id;
    state.localAlias = alias;
    state.underage = underage;
    state.signIn = signIn;
}

void FinishSignInView(bool signedIn)
{
    std::shared_ptr<UIViewController> view;
    std::function<void(NSErrorRef)> oldHandler;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        State().signIn = signedIn ? kSignedIn : kSignedOut;
        view = State().signInView.lock();
        State().signInView.reset();
        oldHandler = std::move(State().pendingOldAuthentication);
        State().pendingOldAuthentication = nullptr;
    }
    if (view && view->presentingViewController)
        view->presentingViewController->dismissViewControllerAnimated(true);
    if (oldHandler)
    {
        Post("authenticate", [oldHandler, signedIn] {
            {
                std::lock_guard<std::recursive_mutex> lock(s_Mutex);
                State().authenticated = signedIn;
            }
            oldHandler(signedIn ? nullptr : MakeError("The player cancelled the sign-in."));
        });
        return;
    }
    Post("authenticate", [] { RunAuthenticateHandler(); });
}

void AddPlayer(const std::string& id, const std::string& alias, std::vector<uint8_t> photoPNG, float width, float height)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().players[id] = PlayerData{alias, std::move(photoPNG), width, height};
}

void AddFriend(const std::string& id)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().friends.push_back(id);
}

void AddAchievementDescription(const std::string& id, const std::string& title, const std::string& achieved,
                               const std::string& unachieved, bool hidden, int points, std::vector<uint8_t> imagePNG)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().descriptions.push_back(DescriptionData{id, title, achieved, unachieved, hidden, points, std::move(imagePNG)});
}

void SetAchievement(const std::string& id, double percent, bool hidden, double seconds)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().achievements[id] = AchievementData{percent, hidden, seconds};
}

double AchievementPercent(const std::string& id)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    auto found = State().achievements.find(id);
    return found == State().achievements.end() ? -1 : found->second.percent;
}

void AddLeaderboard(const std::string& id, const std::string& title, unsigned maxRange)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    BoardData& board = State().boards[id];
    board.title = title;
    board.maxRange = maxRange;
}

void AddScore(const std::string& board, const std::string& playerID, int64_t value, double seconds)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().boards[board].scores.push_back(ScoreEntry{playerID, value, seconds});
}

std::vector<std::pair<std::string, int64_t>> Scores(const std::string& board)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    std::vector<std::pair<std::string, int64_t>> scores;
    auto found = State().boards.find(board);
    if (found != State().boards.end())
        for (const ScoreEntry& entry : found->second.scores)
            scores.emplace_back(entry.player, entry.value);
    std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return scores;
}

void SetDataFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().folder = folder;
    if (!folder.empty())
        LoadFolder();
}

void SetFailure(const std::string& operation, const std::string& description)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().failures[operation] = description;
}

void ClearFailures()
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State().failures.clear();
}

void SetHeld(bool held) { GetDelivery().SetHeld(held); }
void SetDelayMilliseconds(int milliseconds) { GetDelivery().SetDelay(milliseconds); }
std::vector<std::string> PendingLabels() { return GetDelivery().Pending(); }
bool Release(const std::string& label) { return GetDelivery().Release(label); }
void ReleaseAll() { GetDelivery().ReleaseAll(); }
bool WaitIdle(int timeoutMilliseconds) { return GetDelivery().WaitIdle(timeoutMilliseconds); }
bool IsDeliveryThread() { return GetDelivery().IsDeliveryThread(); }

void ResetForTests()
{
    GetDelivery().Reset();
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    State() = ServiceState();
}
}
