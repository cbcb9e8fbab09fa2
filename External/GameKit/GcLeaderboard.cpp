#include "External/GameKit/GcLeaderboard.h"

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace GameCenter
{
using ScoreArray = ScriptRuntime::Array<GcScoreData>;

// The query and the owner of one native half, shared with its pending handlers. The lock is held
// while a handler calls the owner, so a disposal waits for the call and the owner outlives it.
struct GcLeaderboard::Binding
{
    std::recursive_mutex mutex;
    ScriptingObject* owner = nullptr;
    GKLeaderboardRef query;
    bool detached = false;
    bool loadPending = false;
    std::string leaderboardID;
    int from = 1, count = 10, userScope = 0, timeScope = 2;
};

namespace
{
std::mutex s_LeaderboardWrapperMutex;
std::shared_ptr<LeaderboardWrapper> m_LeaderboardWrapper;

void StartLoad(GcLeaderboard::Binding& binding, const std::shared_ptr<GcLeaderboard::Binding>& shared)
{
    GKLeaderboard& query = *binding.query;
    GKLeaderboardSetIdentifier(query, binding.leaderboardID);
    query.timeScope = binding.timeScope;
    query.playerScope = binding.userScope;
    query.range = NSRange{unsigned(binding.from), unsigned(binding.count)};
    binding.loadPending = false;
    PerformLoadScores(binding.query, shared, true);
}

void ReportSingleScore(const GKScoreRef& score, std::function<void(NSErrorRef)> handler)
{
    if (QueryGKScoreClass()->respondsToSelector("reportScores:withCompletionHandler:"))
        GKScore::reportScores({score}, std::move(handler));
    else
        score->reportScoreWithCompletionHandler(std::move(handler));
}
}

// [SECTION] Scores
void GcScore::ReportScore(int64_t value, const std::string& leaderboardID)
{
    if (!QueryGKScoreClass())
        return;
    // initWithLeaderboardIdentifier: or the older initWithCategory: set the same identifier here.
    GKScoreRef score = std::make_shared<GKScore>(leaderboardID);
    score->value = value;
    ReportSingleScore(score, [](NSErrorRef error) { TriggerCallbackOnMainThread("ScoreCallbackWrapper", error ? 0 : 1); });
}

void GcScore::LoadScores(const std::string& leaderboardID)
{
    if (!QueryGKLeaderboardClass())
        return;
    GKLeaderboardRef board = std::make_shared<GKLeaderboard>();
    GKLeaderboardSetIdentifier(*board, leaderboardID);
    board->timeScope = 2;
    board->range = NSRange{1, 1};
    PerformLoadScores(board, nullptr, false);
}

void GKScoreToManaged(const GKScore& score, GcScoreData& record)
{
    record.m_LeaderboardId = ScriptRuntime::String(MakeString(GKScoreGetLeaderboardID(score)));
    record.m_ValueLo = int32_t(uint32_t(uint64_t(score.value) & 0xFFFFFFFFu));
    record.m_ValueHi = int32_t(uint32_t(uint64_t(score.value) >> 32));
    record.m_DateSeconds = SecondsOf(score.date);
    record.m_DisplayValue = ScriptRuntime::String(MakeString(score.formattedValue));
    record.m_PlayerId = ScriptRuntime::String(MakeString(GKScoreGetPlayerID(score)));
    record.m_PlayerRank = score.rank;
}

void PerformLoadScores(const GKLeaderboardRef& leaderboard, const std::shared_ptr<GcLeaderboard::Binding>& binding,
                       bool bound)
{
    leaderboard->loadScoresWithCompletionHandler(
        [leaderboard, binding, bound](std::vector<GKScoreRef> scores, NSErrorRef error) {
            std::unique_lock<std::recursive_mutex> lock;
            ScriptingObject* owner = nullptr;
            if (bound)
            {
                lock = std::unique_lock<std::recursive_mutex>(binding->mutex);
                owner = binding->owner;
                if (binding->detached || !owner)
                    return; // disposed or replaced while loading: nothing to fill
            }
            if (!HasScriptingDomain())
                return;
            ScriptRuntime::Ref<ScoreArray> array = ScriptRuntime::NewArray<GcScoreData>(error ? 0 : scores.size());
            if (error)
            {
                PlatformLog("Failed to load scores %@\n", {error->localizedDescription});
                if (bound)
                    TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                for (size_t i = 0; i < scores.size(); ++i)
                {
                    if (!scores[i])
                        continue;
                    const GKScore& score = *scores[i];
                    PlatformLog("Nr %d: %@ - %@ - %@\n", {std::to_string(i), GKScoreGetPlayerID(score), score.formattedValue,
                                                          score.date ? score.date->description() : "(null)"});
                    GKScoreToManaged(score, (*array)[i]);
                }
                if (bound)
                {
                    InvokeInstanceCallback(owner, "SetScores", array.Get(), true);
                    PopulateManagedFields(*leaderboard, owner);
                    TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 1);
                }
            }
            if (!bound)
                InvokeGameCenterCallback("ScoreLoaderCallbackWrapper", array.Get());
        });
}

void PopulateManagedFields(const GKLeaderboard& leaderboard, ScriptingObject* owner)
{
    if (GKScoreRef local = leaderboard.localPlayerScore())
    {
        GcScoreData record{};
        GKScoreToManaged(*local, record);
        InvokeInstanceCallback(owner, "SetLocalScore", &record);
    }
    const uint32_t maxRange = leaderboard.maxRange();
    ScriptingObject* boxed = scripting_value_box(ScriptRuntime::ClassOf<uint32_t>(), &maxRange);
    InvokeInstanceCallback(owner, "SetMaxRange", boxed, true);
    InvokeInstanceCallback(owner, "SetTitle", MakeString(leaderboard.title()));
}

// [SECTION] Leaderboard queries
GcLeaderboard::GcLeaderboard(ScriptingObject* owner) : m_Binding(std::make_shared<Binding>()) { m_Binding->owner = owner; }

GcLeaderboard::~GcLeaderboard()
{
    std::lock_guard<std::recursive_mutex> lock(m_Binding->mutex);
    m_Binding->detached = true;
    m_Binding->owner = nullptr;
    m_Binding->query.reset(); // a pending handler holds its own reference
}

void GcLeaderboard::Create()
{
    std::lock_guard<std::recursive_mutex> lock(m_Binding->mutex);
    if (QueryGKLeaderboardClass())
        m_Binding->query = std::make_shared<GKLeaderboard>();
}

void GcLeaderboard::Create(const std::vector<std::string>& playerIDs)
{
    if (!QueryGKLeaderboardClass())
        return;
    const GKClass* players = QueryGKPlayerClass();
    if (players && players->respondsToSelector("loadPlayersForIdentifiers:withCompletionHandler:"))
    {
        std::shared_ptr<Binding> binding = m_Binding;
        GKPlayer::loadPlayersForIdentifiers(playerIDs, [binding](GKPlayerList found, NSErrorRef error) {
            std::lock_guard<std::recursive_mutex> lock(binding->mutex);
            if (binding->detached)
                return;
            if (error)
            {
                PlatformLog("Failed to init leaderboard with player ids %@\n", {error->localizedDescription});
                binding->query = std::make_shared<GKLeaderboard>();
            }
            else
            {
                std::vector<std::string> ids;
                for (const GKPlayerRef& each : found)
                    if (each && each->playerID)
                        ids.push_back(*each->playerID);
                binding->query = std::make_shared<GKLeaderboard>(ids); // initWithPlayers:
            }
            if (binding->loadPending)
                StartLoad(*binding, binding);
        });
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_Binding->mutex);
    m_Binding->query = std::make_shared<GKLeaderboard>(playerIDs); // initWithPlayerIDs:
}

void GcLeaderboard::RegisterManagedSelf(ScriptingObject* owner)
{
    std::lock_guard<std::recursive_mutex> lock(m_Binding->mutex);
    m_Binding->owner = owner;
}

void GcLeaderboard::LoadScores(const std::string& leaderboardID, int from, int count, int userScope, int timeScope)
{
    std::lock_guard<std::recursive_mutex> lock(m_Binding->mutex);
    m_Binding->leaderboardID = leaderboardID;
    m_Binding->from = from;
    m_Binding->count = count;
    m_Binding->userScope = userScope;
    m_Binding->timeScope = timeScope;
    m_Binding->loadPending = true;
    if (m_Binding->query)
        StartLoad(*m_Binding, m_Binding);
}

bool GcLeaderboard::Loading() const
{
    GKLeaderboardRef query = Query();
    return query && query->isLoading();
}

GKLeaderboardRef GcLeaderboard::Query() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Binding->mutex);
    return m_Binding->query;
}

// [SECTION] The leaderboards view
void GcLeaderboard::ShowLeaderboardUI() { ShowLeaderboardUI(std::string(), 2); }

void GcLeaderboard::ShowLeaderboardUI(const std::string& leaderboardID, int timeScope)
{
    std::shared_ptr<LeaderboardWrapper> wrapper;
    {
        std::lock_guard<std::mutex> lock(s_LeaderboardWrapperMutex);
        if (!m_LeaderboardWrapper)
            m_LeaderboardWrapper = std::make_shared<LeaderboardWrapper>();
        wrapper = m_LeaderboardWrapper;
    }
    wrapper->showLeaderboardUI(leaderboardID, timeScope);
}

void LeaderboardWrapper::showLeaderboardUI(const std::string&, int)
{
    if (!QueryGKGameCenterViewControllerClass())
        return;
    m_LeaderboardController = std::make_shared<GKGameCenterViewController>();
    m_LeaderboardController->gameCenterDelegate = shared_from_this();
    m_LeaderboardController->viewState = 0;
    if (UIViewController* root = RootViewController())
        root->presentViewController(m_LeaderboardController, true);
    SetGameCenterPlayerFocus(false);
}

void LeaderboardWrapper::gameCenterViewControllerDidFinish(GKGameCenterViewController& controller)
{
    std::shared_ptr<LeaderboardWrapper> self = shared_from_this();
    {
        std::lock_guard<std::mutex> lock(s_LeaderboardWrapperMutex);
        if (m_LeaderboardWrapper.get() == this)
            m_LeaderboardWrapper.reset();
    }
    controller.dismissViewControllerAnimated(true);
    SetGameCenterPlayerFocus(true);
}

std::shared_ptr<LeaderboardWrapper> OpenLeaderboardWrapper()
{
    std::lock_guard<std::mutex> lock(s_LeaderboardWrapperMutex);
    return m_LeaderboardWrapper;
}

void ResetLeaderboardsForTests()
{
    std::lock_guard<std::mutex> lock(s_LeaderboardWrapperMutex);
    m_LeaderboardWrapper.reset();
}
}
