#pragma once
// Disputes between factions over star systems, their faction entries and milestones, and the
// histories of finished disputes. A dispute recolours its systems on the captain's map once per
// object, raises Changed on every read and LeaderChanged when a present leader is replaced; a
// faction entry keeps its client fields between reads and raises PointsChanged on an increase
// only (never on its first read). Deleting a dispute runs its completion sequence.

#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>
#include <string>

namespace Game
{
class Character;
class Dispute;
class Faction;
class ImageRef;
class Intro;
class Mission;
class Quest;
class Reward;

enum class DisputeType : int32_t
{
    Standard = 0,
    Story = 1,
};
KORVO_SERIALIZED_ENUM(DisputeType, {Protocol::DisputeEnum::kStandard, DisputeType::Standard}, {Protocol::DisputeEnum::kStory, DisputeType::Story})

enum class MilestoneEventType : int32_t
{
    MissionComplete = 0,
    QuestComplete = 1,
    FactionLeader = 2,
    FactionInfluencePercent = 3,
};
KORVO_SERIALIZED_ENUM(MilestoneEventType, {Protocol::DisputeEnum::kMissionComplete, MilestoneEventType::MissionComplete},
                      {Protocol::DisputeEnum::kQuestComplete, MilestoneEventType::QuestComplete},
                      {Protocol::DisputeEnum::kFactionLeader, MilestoneEventType::FactionLeader},
                      {Protocol::DisputeEnum::kFactionInfluencePercent, MilestoneEventType::FactionInfluencePercent})

// One faction's part in a dispute.
KORVO_DATA_RECORD(FactionData)
    using PointsHandler = ScriptRuntime::Delegate<void(int32_t, int32_t)>;
    int32_t id;
    ScriptRuntime::String symbol;
    int32_t points;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::Ref<ImageRef> image;
    int32_t missionCount;
    int32_t resolutionMissionId; // 0 or less: none
    ScriptRuntime::Ref<Reward> reward;
    // Client state: the faction row's last shown points, and the points before the last read.
    int32_t lastShownPoints;
    int32_t previousPoints;
    ScriptRuntime::Delegate<void()> Changed;
    PointsHandler PointsChanged;

    void Init();
    bool CanResolve() const { return true; }
    ScriptRuntime::Ref<Faction> get_Faction() const;
    void add_Changed(const ScriptRuntime::Delegate<void()>& handler) { Changed += handler; }
    void remove_Changed(const ScriptRuntime::Delegate<void()>& handler) { Changed -= handler; }
    void add_PointsChanged(const PointsHandler& handler) { PointsChanged += handler; }
    void remove_PointsChanged(const PointsHandler& handler) { PointsChanged -= handler; }
};

class Milestone;

// What a milestone waits for; armed by Milestone::Init.
class MilestoneEvent : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(MilestoneEvent, ScriptingObject)
public:
    MilestoneEventType type = MilestoneEventType::MissionComplete;
    ScriptRuntime::WeakRef<Milestone> parent;

    void SetParent(const ScriptRuntime::Ref<Milestone>& milestone) { parent = milestone; }
    virtual void Init(const ScriptRuntime::Ref<Dispute>&) {}
    void Serialize(IStreamSerializer& stream) override;

protected:
    void Reached() const;
};

class MissionCompleteEvent final : public MilestoneEvent
{
    KORVO_SCRIPT_CLASS(MissionCompleteEvent, MilestoneEvent)
public:
    int32_t missionId = 0;
    void Init(const ScriptRuntime::Ref<Dispute>& dispute) override;
    void OnMissionCompleted(const ScriptRuntime::Ref<Mission>& mission);
    void Serialize(IStreamSerializer& stream) override;

private:
    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Mission>)> handler;
};

class QuestCompleteEvent final : public MilestoneEvent
{
    KORVO_SCRIPT_CLASS(QuestCompleteEvent, MilestoneEvent)
public:
    int32_t questId = 0;
    ScriptRuntime::Ref<Quest> quest; // cached
    void Init(const ScriptRuntime::Ref<Dispute>& dispute) override;
    void OnQuestsChanged();
    void Serialize(IStreamSerializer& stream) override;

private:
    ScriptRuntime::Delegate<void()> handler;
};

class FactionLeaderEvent final : public MilestoneEvent
{
    KORVO_SCRIPT_CLASS(FactionLeaderEvent, MilestoneEvent)
public:
    int32_t factionId = 0;
    void Init(const ScriptRuntime::Ref<Dispute>& dispute) override;
    void OnLeaderChanged(const ScriptRuntime::Ref<FactionData>& leader);
    void Serialize(IStreamSerializer& stream) override;
};

class FactionInfluencePercentEvent final : public MilestoneEvent
{
    KORVO_SCRIPT_CLASS(FactionInfluencePercentEvent, MilestoneEvent)
public:
    int32_t factionId = 0;
    int32_t percent = 0;
    int32_t maxInfluence = 0; // copied at Init
    void Init(const ScriptRuntime::Ref<Dispute>& dispute) override;
    // Reached when old × 100 / max < percent <= new × 100 / max (integers); a max of 0 (or less)
    // has no scale: never reached, with a log line.
    void OnPointsChanged(int32_t oldPoints, int32_t newPoints);
    static bool Crosses(int32_t oldPoints, int32_t newPoints, int32_t maxInfluence, int32_t percent);
    void Serialize(IStreamSerializer& stream) override;
};

// A story milestone of a dispute.
class Milestone final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Milestone, ScriptingObject)
public:
    ScriptRuntime::String text;
    ScriptRuntime::String narrator;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::Ref<MilestoneEvent> milestoneEvent; // none for an unknown kind

    // Arms the event; a milestone without one is logged and left as it is.
    void Init(const ScriptRuntime::Ref<Dispute>& dispute);
    // Reaching a milestone shows nothing in this game.
    void ShowMilestonePopup() {}
    void Serialize(IStreamSerializer& stream) override;
};

// A running dispute.
class Dispute : public RootObject
{
    KORVO_SCRIPT_CLASS(Dispute, RootObject)
public:
    using Handler = ScriptRuntime::Delegate<void()>;
    using LeaderHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<FactionData>)>;
    using MissionPair = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Mission>, ScriptRuntime::Ref<Mission>)>;
    template <class T>
    using ListRef = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

    DisputeType type;
    ScriptRuntime::String symbol;
    int32_t descId; // the id of its history
    ScriptRuntime::String name;
    bool started;
    ScriptRuntime::String description;
    int32_t episode;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> systems; // none: no map presence
    ReravUveruv::Vector2 mapPosition;
    ScriptRuntime::Ref<ImageRef> markerImage;
    ScriptRuntime::Ref<ImageRef> secondImage;
    ScriptRuntime::Ref<ImageRef> thirdImage;
    int32_t maxInfluence;
    Timestamp expiresAt; // load-only
    int32_t firstMissionId;
    ScriptRuntime::Ref<Intro> intro;
    ListRef<FactionData> factions;
    ScriptRuntime::String detail;
    ListRef<Milestone> milestones;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>> rewards;
    bool factionsOverridden;
    Handler Changed;
    LeaderHandler LeaderChanged;
    Handler Completed;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kDispute); }
    void Serialize(IStreamSerializer& stream) override;
    // The completion sequence.
    void AfterDelete() override;

    // The first entry with strictly the highest points (ties keep the earlier); none without entries.
    ScriptRuntime::Ref<FactionData> GetLeader() const;
    bool IsStarted() const { return started; }
    bool CanResolve() const;
    bool AllFactionsFull() const;
    bool IsResolutionMission(const ScriptRuntime::Ref<Mission>& mission) const;
    bool HasQuest() const;
    ScriptRuntime::Ref<FactionData> GetFactionData(int32_t factionId) const;
    ScriptRuntime::Ref<FactionData> GetFactionDataByName(const ScriptRuntime::String& factionName) const;
    // The captain's faction of each entry, in order (none for an entry the captain lacks).
    ListRef<Faction> GetFactions() const;
    ScriptRuntime::Ref<class History> GetHistory() const;
    ScriptRuntime::Ref<FactionData> GetWinner() const;
    void FirstMission(ScriptRuntime::Delegate<void(ScriptRuntime::Ref<Mission>)> callback) const;
    // The intro mission and the resolution mission that is not inactive (the last such wins); ids
    // of 0 or less name none and are not asked for. With lockUI the fetch locks the interface
    // and unlocks it on its answer, an error included.
    void Missions(MissionPair callback, bool lockUI = false) const;
    // Opens the sector map on the dispute, then the dispute panel (or the intro until it is started).
    void OpenUI(int32_t scrollTarget, int32_t masteryTab);
    // The confirmation of the intro, whose confirm opens the dispute panel (recorded stand-ins).
    void ShowIntroConfirm(int32_t scrollTarget, int32_t masteryTab) const;
    static ScriptRuntime::Ref<MilestoneEvent> MilestoneEventFactory(const Json::ArrayDict& raw);

    void add_Changed(const Handler& handler) { Changed += handler; }
    void remove_Changed(const Handler& handler) { Changed -= handler; }
    void add_LeaderChanged(const LeaderHandler& handler) { LeaderChanged += handler; }
    void remove_LeaderChanged(const LeaderHandler& handler) { LeaderChanged -= handler; }
    void add_Completed(const Handler& handler) { Completed += handler; }
    void remove_Completed(const Handler& handler) { Completed -= handler; }

private:
    void OverrideSystems(const ScriptRuntime::String& faction) const;
};

// The record of a finished dispute.
class History : public RootObject
{
    KORVO_SCRIPT_CLASS(History, RootObject)
public:
    ScriptRuntime::String symbol;
    ScriptRuntime::String name;
    int32_t episode;
    ReravUveruv::Vector2 mapPosition;
    bool completed;
    int32_t winnerFactionId;
    ScriptRuntime::Ref<ScriptRuntime::Array<int32_t>> missionIds; // the intro, then the resolution
    bool hidden;
    int32_t progressValue;
    int32_t progressTotal;
    ScriptRuntime::Delegate<void()> Changed;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kHistory); }
    void Serialize(IStreamSerializer& stream) override;
    // The symbol without the three fixed parts.
    static std::string AchievementId(const ScriptRuntime::String& symbol);
    void UnlockAchievement() const;
    void add_Changed(const ScriptRuntime::Delegate<void()>& handler) { Changed += handler; }
    void remove_Changed(const ScriptRuntime::Delegate<void()>& handler) { Changed -= handler; }
};

// A record of the dispute vocabulary that nothing reads.
KORVO_DATA_RECORD(Marker)
    int32_t numberA;
    int32_t numberB;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::String text;
};

void RegisterDisputeClasses(ScriptRuntime::ImageBuilder& image);
}
