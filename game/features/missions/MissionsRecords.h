#pragma once
// The server object classes of this folder and the mission records the captain holds.

#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MasteryLevel.h"
#include "game/features/tutorial/TutorialConditions.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Game
{
class Character;
class ImageRef;
class Reward;
class Faction;
class NetMsgResponse;
class Mission;
class Reward;
class NavMapSystem;
class EventContent;
class OpponentInfo;

enum class MissionType : int32_t
{
    Standard = 0,
    CadetChallenge = 1,
    Expedition = 2,
};
enum class MissionState : int32_t
{
    Inactive = 0,
    Active = 1,
    Complete = 2,
};
enum class QuestType : int32_t
{
    Conflict = 0,
    Narrative = 1,
    ShipBattle = 2,
    SceneAnimation = 3,
};
enum class QuestStatus : int32_t
{
    NotStarted = 0,
    Started = 1,
    Completed = 2,
};
KORVO_SERIALIZED_ENUM(MissionType, {Protocol::MissionEnum::kStandard, MissionType::Standard},
                      {Protocol::MissionEnum::kCadetChallenge, MissionType::CadetChallenge},
                      {Protocol::MissionEnum::kExpedition, MissionType::Expedition})
KORVO_SERIALIZED_ENUM(MissionState, {Protocol::MissionEnum::kInactive, MissionState::Inactive},
                      {Protocol::MissionEnum::kActive, MissionState::Active}, {Protocol::MissionEnum::kComplete, MissionState::Complete})
KORVO_SERIALIZED_ENUM(QuestType, {Protocol::MissionEnum::kConflict, QuestType::Conflict},
                      {Protocol::MissionEnum::kNarrative, QuestType::Narrative}, {Protocol::MissionEnum::kShipBattle, QuestType::ShipBattle},
                      {Protocol::MissionEnum::kSceneAnimation, QuestType::SceneAnimation})
KORVO_SERIALIZED_ENUM(QuestStatus, {Protocol::MissionEnum::kNotStarted, QuestStatus::NotStarted},
                      {Protocol::MissionEnum::kStarted, QuestStatus::Started}, {Protocol::MissionEnum::kCompleted, QuestStatus::Completed})

// The text shown before a quest (or a dispute) starts.
KORVO_DATA_RECORD(Intro)
    ScriptRuntime::String text;
    ScriptRuntime::Ref<ImageRef> portrait;
    ScriptRuntime::String narrator;
    ScriptRuntime::String prompt;
    ScriptRuntime::String voiceOver;
};

// A quest; QuestFactory makes the class of a quest record's kind. Its status and kind are the
// numbers of QuestStatus and QuestType.
class Quest : public RootObject
{
    KORVO_SCRIPT_CLASS(Quest, RootObject)
public:
    static constexpr int32_t kCompleted = int32_t(QuestStatus::Completed);
    int32_t type; // QuestType
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    ScriptRuntime::String summary;
    ScriptRuntime::String place; // the map place where it is played; none: anywhere
    int32_t status; // QuestStatus
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::Ref<Intro> intro;
    ScriptRuntime::String narrativePath;
    ScriptRuntime::WeakRef<Mission> mission; // set by the mission that holds it

    // The star system of the quest's place on the map, or none (no place, or an unknown one).
    ScriptRuntime::Ref<NavMapSystem> FindPlace() const;
    // The base quest can be handed in anywhere until it is completed.
    virtual bool CanRedeemAt(const ScriptRuntime::String&) const { return status != kCompleted; }
    virtual bool AllowOpenAnywhere() const { return place.IsNull(); }
    virtual bool CanOpenBeforeStartResponse() const { return false; }
    // False for a completed quest or one whose symbol is blocked; the level is not read.
    virtual bool CanOpenUI(MasteryLevel mastery) const;
    // Opens the quest's screen; the base only checks.
    virtual bool OpenUI(MasteryLevel mastery);
    virtual void ShowIntro(ScriptRuntime::Delegate<void()> onDone, bool flag);
    bool isReplayableType() const { return type == int32_t(QuestType::Conflict) || type == int32_t(QuestType::ShipBattle); }
    // The mission's Continue with this quest.
    void Continue();
    // Starts the quest on the server when needed, shows its intro, then opens its screen; onDone
    // hears whether a screen opened.
    void Resume(ScriptRuntime::Delegate<void(bool)> onDone);
    void OnResumeComplete(ScriptRuntime::Delegate<void(bool)> onDone);
    // Travels there first, after the travel confirmation; while the ship warps or is in subspace the
    // travelling message shows and onDone hears false.
    void TravelAndResume(ScriptRuntime::Delegate<void(bool)> onDone);
    // Travels there first without asking.
    void TravelAndResumeNoConfirm(ScriptRuntime::Delegate<void(bool)> onDone = {});
    // Whether the captain is at the quest's place (place symbols compared as texts).
    bool CaptainIsThere() const;
    // The same, only once this quest is no longer its mission's current quest.
    void ContinueIfImmediate();
    // Marks the quest completed and tells the tutorial.
    void AfterDelete() override;
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kQuest); }
    void Serialize(IStreamSerializer& stream) override;

    static void DisableAutoOpen(const ScriptRuntime::String& symbol);
    static ScriptRuntime::Ref<Quest> QuestFactory(const Json::ArrayDict& payload);

protected:
    // The base fields; the kinds read theirs after it, then end with EndSerialize.
    void SerializeBase(IStreamSerializer& stream, int32_t& oldStatus);
    void EndSerialize(IStreamSerializer& stream, int32_t oldStatus);
};

// One answer of a narrative screen.
KORVO_DATA_RECORD(NarrativeResponse)
    ScriptRuntime::String paraphrase; // none: show the text
    ScriptRuntime::String text;
    ScriptRuntime::String outcome;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> rewards;
};

// One screen of a narrative quest.
KORVO_DATA_RECORD(NarrativeText)
    ScriptRuntime::String narrator;
    ScriptRuntime::Ref<ImageRef> portrait;
    ScriptRuntime::String text;
    ScriptRuntime::String voiceOver;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<NarrativeResponse>>> responses;

    void Init();
};

using ResponseCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;

class NarrativeQuest final : public Quest
{
    KORVO_SCRIPT_CLASS(NarrativeQuest, Quest)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<NarrativeText>>> screens;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> paths;
    int32_t sequenceNumber;

    void Init();
    bool CanOpenBeforeStartResponse() const override { return true; }
    bool OpenUI(MasteryLevel mastery) override;
    void Serialize(IStreamSerializer& stream) override;

    // The screen index of an id (ScreenIds); 0 for none or an empty id.
    static int32_t GetScreenIndex(const ScriptRuntime::String& screenId);
    // The screen the id names; none (and an error line) when its index lies outside the screens.
    ScriptRuntime::Ref<NarrativeText> GetQuestScreenById(const ScriptRuntime::String& screenId) const;
    static std::vector<int32_t> GetScreenResponseIds(const ScriptRuntime::String& screenId);
    // The screen the path ends at: "" without a path; the one part, or the part before the last.
    ScriptRuntime::String GetCurrentQuestScreenId() const;
    void ChooseResponse(const ScriptRuntime::String& screenId, int32_t index, ResponseCallback onSuccess, ResponseCallback onError);
};

namespace Quests
{
// The jackpot of a quest's mastery level: its id, whether it was claimed and its reward (the
// crafting jackpot of the items folder is another class).
KORVO_DATA_RECORD(Jackpot)
    int32_t id;
    bool claimed;
    // The first of its rewards; on load it takes the jackpot's claimed state and never stacks.
    ScriptRuntime::Ref<Reward> reward;
};
}

// A quest's completion count: done of total.
KORVO_DATA_RECORD(Completion)
    int32_t done;
    int32_t total;
    // done / total × 100; 0 for no total.
    float get_PercentComplete() const { return total == 0 ? 0.0f : float(done) / float(total) * 100.0f; }
    // done / total; 0 for no total.
    float get_NormPercentComplete() const { return total == 0 ? 0.0f : float(done) / float(total); }
};

// One mastery level of a replayable quest.
KORVO_DATA_RECORD(QuestMastery)
    int32_t id;
    int32_t energyCost;
    bool flag;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>> rewards;
    ScriptRuntime::Ref<Completion> progress;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Quests::Jackpot>>> jackpots;

    int32_t get_EnergyCostWithoutDiscount() const { return energyCost; }
    // The signed-in captain's stim pack discount of the cost (0 without one).
    int32_t get_EnergyCostDiscount() const;
    int32_t get_EnergyCostWithDiscount() const { return energyCost - get_EnergyCostDiscount(); }
    // The jackpots' rewards in order, then the rewards; the rewards alone without jackpots.
    std::vector<ScriptRuntime::Ref<Reward>> get_AllRewards() const;
    bool UnclaimedJackpot(int32_t jackpotId) const;
};

// A ship battle quest's mastery level.
// A ship battle quest's mastery level, with the opponent met at it.
class Mastery final : public QuestMastery
{
    KORVO_SCRIPT_CLASS(Mastery, QuestMastery)
public:
    ScriptRuntime::Ref<OpponentInfo> opponent; // none until sent

    void Serialize(IStreamSerializer& stream) override;
};

class ShipBattleQuest final : public Quest
{
    KORVO_SCRIPT_CLASS(ShipBattleQuest, Quest)
public:
    bool flag;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Mastery>>> masteryLevels;

    bool OpenUI(MasteryLevel mastery) override;
    void ShowIntro(ScriptRuntime::Delegate<void()> onDone, bool flag) override;
    void Serialize(IStreamSerializer& stream) override;
};

class ConfirmContext;
// The confirmation of a quest's intro: its texts, picture and voice, with the first mastery level's
// rewards (none without the level); the caller sets what confirming runs.
ScriptRuntime::Ref<ConfirmContext> IntroConfirm(const Intro& intro, const ScriptRuntime::Ref<QuestMastery>& firstLevel);

class AnimationQuest final : public Quest
{
    KORVO_SCRIPT_CLASS(AnimationQuest, Quest)
public:
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> animationEvents;
    ScriptRuntime::String subtitle;
    bool cinematicBars;

    void Init() { cinematicBars = true; }
    // Plays the events in the location (PlaySceneAnimation); once they end the server is told the
    // animation is complete and the mission continues, or its error is shown.
    bool OpenUI(MasteryLevel mastery) override;
    void Serialize(IStreamSerializer& stream) override;
};

// Plays the events one after the other in the location's features under the designation
// (AnimationQuestMgr::TriggerEvent), with the subtitle in the subtitles panel when there is one and
// the cinematic bars when asked; both panels close before `finished` runs. Without the scene's
// manager: a warning, then `finished` at once.
void PlaySceneAnimation(std::vector<ScriptRuntime::String> events, const ScriptRuntime::String& subtitle, bool cinematicBars,
                        const ScriptRuntime::String& designation, std::function<void()> finished);

// A quest of a mission's list, as the mission screens replay it.
KORVO_DATA_RECORD(ReplayableQuest)
    int32_t id;
    ScriptRuntime::String symbol;
    int32_t type; // QuestType
    ScriptRuntime::String name;
    ScriptRuntime::String summary;
    ScriptRuntime::String secondText;
    bool flag;
    // One entry per mastery level, indexed by MasteryLevel; none until sent.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QuestMastery>>> mastery;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::WeakRef<Mission> mission;

    void SetMission(const ScriptRuntime::Ref<Mission>& owner) { mission = owner; }
    // The owning mission is a standard one; true without a mission.
    bool get_IsStandard() const;
    bool get_AllowWarp() const { return get_IsStandard(); }
    bool isReplayableType() const { return type == int32_t(QuestType::Conflict) || type == int32_t(QuestType::ShipBattle); }
    // The sum of every level's progress.
    std::pair<int32_t, int32_t> get_Progress() const;
    float get_PercentComplete() const;
    bool get_Complete() const { return get_PercentComplete() == 100.0f; }
    // The entry of a mastery level; none for a level it does not list.
    ScriptRuntime::Ref<QuestMastery> MasteryAt(int32_t level) const;
    // maxStars × done / total of the level's progress, truncated; 0 without a total or the level.
    int32_t Stars(int32_t level, int32_t maxStars) const;
};

// The completion of one mastery level, before and after a result.
KORVO_DATA_RECORD(CompletionProgress)
    MasteryLevel masteryLevel;
    ScriptRuntime::Ref<Completion> before;
    ScriptRuntime::Ref<Completion> after;
};

// A quest result's mastery progress: the mastery level it unlocked (-1 none) and the completion
// progress; it serializes itself into the object that holds it, without a key of its own.
KORVO_DATA_RECORD(MasteryProgress)
    int32_t unlockedMastery;
    ScriptRuntime::Ref<CompletionProgress> progress;

    void Init() { unlockedMastery = -1; }
};

// The rendezvous of a quest's intro and its start request.
class PendingQuestStart final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PendingQuestStart, ScriptingObject)
public:
    ScriptRuntime::Delegate<void()> continuation;
    bool clientReady = false;
    bool startSucceeded = false;
    bool startFailed = false;

    void OnClientReady();
    void OnStartSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnStartError(ScriptRuntime::Ref<NetMsgResponse> response);
};

// What the battle and conflict screens do when they end.
class QuestContext : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(QuestContext, ScriptingObject)
public:
    virtual void Resume() {}
    virtual void OnCancel() {}
};

class NullQuestContext final : public QuestContext
{
    KORVO_SCRIPT_CLASS(NullQuestContext, QuestContext)
public:
    static ScriptRuntime::Ref<NullQuestContext> get_Instance();
};

// A tutorial condition on the state of a mission's quest.
class AbstractQuestStateCondition : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(AbstractQuestStateCondition, TutorialCondition)
public:
    ScriptRuntime::String missionSymbol;
    ScriptRuntime::String questSymbol;

    void Serialize(IStreamSerializer& stream) override;
    // A complete mission holds, one not accepted does not, an active one checks its quests; a
    // mission not yet in the client (or without its quests) is fetched first. A mission in no
    // known state answers false.
    void Poll(Answer answer) override;
    // Walks the mission's quests and answers through `done` (at once).
    void CheckQuestState(const ScriptRuntime::Ref<Mission>& mission, ScriptRuntime::Delegate<void(bool)> done) const;

protected:
    // Whether the target, being the current quest, counts as reached at its status.
    virtual bool Reached(int32_t status) const = 0;
};

class QuestCompletedCondition : public AbstractQuestStateCondition
{
    KORVO_SCRIPT_CLASS(QuestCompletedCondition, AbstractQuestStateCondition)
protected:
    bool Reached(int32_t status) const override { return status > int32_t(QuestStatus::Started); }
};

class QuestStartedCondition final : public AbstractQuestStateCondition
{
    KORVO_SCRIPT_CLASS(QuestStartedCondition, AbstractQuestStateCondition)
protected:
    bool Reached(int32_t status) const override { return status > int32_t(QuestStatus::NotStarted); }
};

// The mastery levels' static data and helpers.
struct MasteryUtils
{
    static constexpr int32_t kLevelCount = 3;
    static ScriptRuntime::String ToLocalizedName(MasteryLevel level);
    // The captain level the level's feature unlocks at; 0 for a level without one.
    static int32_t MinLevel(MasteryLevel level);
    static bool LevelLocked(MasteryLevel level);
    static ScriptRuntime::String LevelUnlockedMessage(MasteryLevel level, int32_t value);
    static ScriptRuntime::String LevelLockedMessage(MasteryLevel level);
    static ScriptRuntime::String CompletionLockMessage(MasteryLevel level);
    static MasteryLevel AdjacentMastery(MasteryLevel level, int32_t delta) { return MasteryLevel(((int32_t(level) + delta) % 3 + 3) % 3); }
    static ScriptRuntime::Ref<ImageRef> ToIconRef(MasteryLevel level);
};

// A mission: a map destination with its quests. Its state and type are the numbers of
// MissionState and MissionType.
class Mission : public RootObject
{
    KORVO_SCRIPT_CLASS(Mission, RootObject)
public:
    bool mainStory;
    ScriptRuntime::String symbol;
    int32_t episode;
    ScriptRuntime::String title;
    ScriptRuntime::Ref<ImageRef> image;
    bool hidden;
    ScriptRuntime::String description;
    ReravUveruv::Vector2 mapPosition;
    ScriptRuntime::Ref<ImageRef> markerImage;
    int32_t progressValue;
    int32_t progressTotal;
    int32_t state; // MissionState
    int32_t intA;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Reward>>> rewards;
    int32_t disputeId; // 0 when it belongs to none
    int32_t missionType; // MissionType
    int32_t eventId;
    int32_t phase;
    int32_t contentIndex;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ReplayableQuest>>> quests; // none until fully sent
    ScriptRuntime::Ref<Quest> currentQuest;
    // Kept from the first captain records, read after the fields above: its own map place and
    // completed flag (the HUD's calls to action read them), and the server's completion.
    ScriptRuntime::String place;
    bool completed;
    float percentComplete; // 0 to 100; 100 for a finished mission
    bool received; // set by every read
    bool hideQuests; // client-side: the HUD does not show its quests
    bool afterQuestCompletePending;
    ScriptRuntime::Delegate<void()> afterQuestComplete;
    ScriptRuntime::Delegate<void()> Changed;

    void Init();
    float get_PercentComplete() const { return percentComplete; }
    bool IsActive() const { return state == int32_t(MissionState::Active); }
    bool get_IsStandard() const { return missionType == int32_t(MissionType::Standard); }
    bool get_IsCadetChallenge() const { return missionType == int32_t(MissionType::CadetChallenge); }
    bool get_IsExpedition() const { return missionType == int32_t(MissionType::Expedition); }
    bool ShowQuests() const { return !hideQuests && get_IsStandard(); }
    // The content of the captain's event `eventId` made for this mission's phase: none without the
    // event, or while the event's opened phase is another one or no longer the current phase.
    ScriptRuntime::Ref<EventContent> FindEventContent() const;
    template <class T>
    ScriptRuntime::Ref<T> FindEventContentStrict() const
    {
        return ScriptRuntime::Ref<T>(dynamic_cast<T*>(FindEventContent().Get()));
    }
    // The captain's dispute with `disputeId`; none for 0 or an unknown one.
    ScriptRuntime::Ref<Dispute> GetDispute() const;
    void GetCompletion(int32_t& completed, int32_t& total) const;
    void GetStarsForMastery(MasteryLevel level, int32_t& stars, int32_t& maxStars) const;
    // Whether the listed quest has progress: 1, 0, or -1 when it is not listed.
    int32_t QuestCompleted(int32_t questId) const;
    // 100 × the replayable quests with progress ÷ the replayable quests (integer), as a float.
    float PercentComplete() const;
    void CallAfterQuestComplete(ScriptRuntime::Delegate<void()> action);
    // Queues the pending continuation after the response being applied.
    void FireAfterCurrentComplete();
    // Goes on after the quest: waits for the server's next quest while it is still current, else
    // opens the next one, travels to it or shows where the mission is played.
    void Continue(ScriptRuntime::Ref<Quest> quest);
    // Where the mission is played, when there is no quest to open.
    void ShowSectorMapUI();
    void DispatchEvent(const ScriptRuntime::Delegate<void()>& action) const
    {
        if (action)
            action();
    }
    void add_Changed(const ScriptRuntime::Delegate<void()>& handler) { Changed += handler; }
    void remove_Changed(const ScriptRuntime::Delegate<void()>& handler) { Changed -= handler; }
    void AfterDelete() override;
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kMission); }
    void Serialize(IStreamSerializer& stream) override;
};

using MissionCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Mission>)>;
using MissionsCallback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Mission>>>)>;

// Batches the requests for missions the captain does not hold loaded (it exists, has its symbol
// and its quest list); owned by the captain. A fetch of a loaded mission answers inside the call.
// Otherwise the missing id or symbol is queued once (a held mission loses its quest list), the
// callback waits under its key, and at most one fetch per frame, at its end, asks for everything
// queued; after it succeeds every waiting callback is asked again in order, without the lock.
// A mission still not loaded is asked for once more; after a second such answer its callbacks are
// dropped with a log line, as after a failed batch.
class MissionFetcher final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MissionFetcher, ScriptingObject)
public:
    static constexpr int32_t kMaxRetries = 1;

    // What waits for the next batch (tests read it).
    struct State
    {
        std::set<int32_t> queuedIds;
        std::set<std::string> queuedSymbols;
        std::map<int32_t, std::vector<MissionCallback>> callbacksById;
        std::map<std::string, std::vector<MissionCallback>> callbacksBySymbol;
        // One entry per call, in call order: equal lists stay separate.
        std::vector<std::pair<std::vector<int32_t>, std::vector<MissionsCallback>>> callbacksByIds;
        bool lockUI = false;
        bool scheduled = false;
        // How often an id or symbol came back still not loaded.
        std::map<int32_t, int32_t> retriesById;
        std::map<std::string, int32_t> retriesBySymbol;
        // Told (with none) when the mission cannot be had: its request failed, or its answers
        // came back without it too often. By the id's text or the quoted symbol.
        std::map<std::string, std::vector<MissionCallback>> undelivered;
    };

    ScriptRuntime::WeakRef<Character> owner;

    static ScriptRuntime::Ref<MissionFetcher> New(const ScriptRuntime::Ref<Character>& owner);
    static bool IsMissionComplete(const ScriptRuntime::Ref<Mission>& mission);

    // onUndelivered, when given, hears none once the mission cannot be had (the callback then never
    // runs).
    void FetchById(int32_t id, MissionCallback callback, bool lockUI, MissionCallback onUndelivered = {});
    void FetchBySymbol(ScriptRuntime::String symbol, MissionCallback callback, bool lockUI, MissionCallback onUndelivered = {});
    void FetchMultiById(std::vector<int32_t> ids, MissionsCallback callback, bool lockUI);

    const State& get_State() const { return state; }
    bool get_FetchScheduled() const { return state.scheduled; }
    bool get_PendingLock() const { return state.lockUI; }

private:
    struct Batch
    {
        std::map<int32_t, std::vector<MissionCallback>> byId;
        std::map<std::string, std::vector<MissionCallback>> bySymbol;
        std::vector<std::pair<std::vector<int32_t>, std::vector<MissionsCallback>>> byIds;
    };
    ScriptRuntime::Ref<Mission> Held(int32_t id) const;
    ScriptRuntime::Ref<Mission> HeldBySymbol(const ScriptRuntime::String& symbol) const;
    void QueueId(int32_t id);
    void QueueSymbol(const std::string& symbol);
    void ScheduleFetch(bool lockUI);
    ScriptRuntime::IEnumeratorRef FetchQueuedAtEndOfFrame();
    void FetchQueued();
    void ProcessCallbacks(Batch batch);
    // False (the callbacks are dropped) once the id or symbol came back unloaded too often.
    bool MayRetry(const ScriptRuntime::Ref<Mission>& mission, int32_t& retries, const std::string& what);
    void Undelivered(const std::string& what);

    State state;
    bool retrying = false; // inside ProcessCallbacks: a mission not loaded counts a retry
    std::set<std::string> countedThisBatch; // once per id or symbol and batch
};

// The mission and quest requests. Numbers travel as decimal text; all are GET except EnterCadet.
class MissionMessages
{
public:
    static void Info(int32_t id, ResponseCallback onSuccess, ResponseCallback onError);
    static void Info(const ScriptRuntime::String& symbol, ResponseCallback onSuccess, ResponseCallback onError);
    // The ids as one array parameter.
    static void Info(const std::vector<int32_t>& ids, ResponseCallback onSuccess, ResponseCallback onError);
    // Every id, then every symbol, each under its repeated key.
    static void Info(const std::vector<int32_t>& ids, const std::vector<std::string>& symbols, ResponseCallback onSuccess,
                     ResponseCallback onError);
    static void AcceptMissionBySymbol(const ScriptRuntime::String& symbol, ResponseCallback onSuccess, ResponseCallback onError);
    // Only the id text is sent.
    static void StartQuest(const ScriptRuntime::String& symbol, const ScriptRuntime::String& idText, ResponseCallback onSuccess,
                           ResponseCallback onError);
    static void QuestChoice(int32_t questId, int32_t sequenceNumber, const ScriptRuntime::String& screenId, int32_t index,
                            ResponseCallback onSuccess, ResponseCallback onError);
    // On success the callback, then the chat information is refreshed.
    static void Arrive(const ScriptRuntime::String& place, ResponseCallback onSuccess, ResponseCallback onError);
    // On success the callback (may be none), then the place's channel is subscribed; `extra` is not sent.
    static void NavigateToPlace(const ScriptRuntime::String& place, ResponseCallback onSuccess, ResponseCallback onError, int32_t extra = 0);
    // POST with the mission id, then the option pair when the captain's first request option is set.
    static void EnterCadet(int32_t missionId, ResponseCallback onSuccess, ResponseCallback onError);
    // The crew ids joined by the path separator, the mastery, then the option pair as EnterCadet.
    static void StartConflict(int32_t questId, const std::vector<int32_t>& crewIds, MasteryLevel mastery, ResponseCallback onSuccess,
                              ResponseCallback onError);
    // Conflict, challenge and crew, then the second option pair when that option is set.
    static void ChooseChallenge(const ScriptRuntime::String& symbol, int32_t stage, int32_t conflictId, int32_t challengeId, int32_t crewId,
                                ResponseCallback onSuccess, ResponseCallback onError);
    static void CompleteConflict(int32_t id, ResponseCallback onSuccess, ResponseCallback onError);
    static void ResignConflict(int32_t id, ResponseCallback onSuccess, ResponseCallback onError);
    static void CompleteAnimation(const ScriptRuntime::String& symbol, int32_t id, ResponseCallback onSuccess, ResponseCallback onError);
    static void ConflictInfo(int32_t id, ResponseCallback onSuccess, ResponseCallback onError);
    static void Warp(int32_t questId, MasteryLevel mastery, int32_t count, ResponseCallback onSuccess, ResponseCallback onError);
    static void WarpWithAd(int32_t questId, MasteryLevel mastery, ResponseCallback onSuccess, ResponseCallback onError);
};

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image);
}
