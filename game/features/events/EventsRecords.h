#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/missions/CrewSkillModifier.h"
#include "game/ui/framework/Timestamp.h"

#include <vector>

namespace Game
{
// What an event is about; the content's type key chooses the class.
class EventContent : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EventContent, ScriptingObject)
public:
    ScriptRuntime::String contentType;

    void Serialize(IStreamSerializer& stream) override;
    static ScriptRuntime::Ref<EventContent> Factory(const Json::ArrayDict& payload);
};

// A gather event's content: crew multipliers by crew symbol, the crafting bonus and a flag.
class GatherEventContent final : public EventContent
{
    KORVO_SCRIPT_CLASS(GatherEventContent, EventContent)
public:
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, float>> crewBonuses;
    float craftBonus;
    bool refreshEnabled;

    void Serialize(IStreamSerializer& stream) override;
};

// An expedition's content: the reduction of a crew member's skills per expedition debuff, and
// each crew member's debuffs (by crew id); the special crew by symbol.
class ExpeditionContent final : public EventContent, public ICrewSkillModifierSource
{
    KORVO_SCRIPT_CLASS(ExpeditionContent, EventContent)
public:
    float debuffReduction;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, int32_t>> crewDebuffs;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> specialCrew;
    // One stage still to come: its index, its steps and whether it is locked.
    struct UpcomingStage
    {
        int32_t index = 0;
        int32_t steps = 0;
        bool flag = false;
    };
    // Client state the quest line previews, kept until the expedition previews land: the stages
    // still to come and whether the captain's vote is open.
    std::vector<UpcomingStage> upcomingStages;
    bool voteOpen = false;

    int32_t DebuffsOf(int32_t crewId) const;
    // max(0, 1 - the reduction per debuff x the crew member's debuffs); 1 without a crew member.
    float GetCrewSkillModifier(const ScriptRuntime::Ref<OwnedCrew>& crew) const override;
    bool IsSpecial(const ScriptRuntime::Ref<OwnedCrew>& crew) const;
    void Serialize(IStreamSerializer& stream) override;
};

// A timed event; the captain keeps its events sorted by status, highest first.
class GameEvent : public RootObject
{
    KORVO_SCRIPT_CLASS(GameEvent, RootObject)
public:
    int32_t status;
    Timestamp startsAt;
    Timestamp nextEnd; // the end of the current phase; undefined when none
    int32_t victoryPoints;
    int32_t bonusVictoryPoints = 0;
    bool hasSquadronRankBrackets = false;
    ScriptRuntime::Ref<EventContent> content; // none without content
    // Raised during a load that carries bonus victory points different from the ones held.
    ScriptRuntime::Delegate<void()> OnBonusVictoryPointsChanged;

    Timestamp get_NextEnd() const { return nextEnd; }
    int32_t get_VictoryPoints() const { return victoryPoints; }
    void add_OnBonusVictoryPointsChanged(const ScriptRuntime::Delegate<void()>& listener) { OnBonusVictoryPointsChanged += listener; }
    void remove_OnBonusVictoryPointsChanged(const ScriptRuntime::Delegate<void()>& listener) { OnBonusVictoryPointsChanged -= listener; }
    // The content's kind: 0 shuttle, 1 gather, 2 expedition; -1 without content or of an unknown kind.
    int32_t get_ContentType() const;
    bool get_HasSquadrons() const { return hasSquadronRankBrackets; }
    // The next end has passed.
    bool HasEnded() const { return nextEnd.get_IsComplete(); }

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kGameEvent); }
    void Serialize(IStreamSerializer& stream) override;
};
KORVO_MINIMAL_SERVER_RECORD(Phase, Protocol::ObjectType::kPhase)

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image);
}
