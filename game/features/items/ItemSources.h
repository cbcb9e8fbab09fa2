#pragma once
// Where an item can be had other than by crafting: mission quests that drop it, quest jackpots
// that pay it, tokens redeemable for it; and their preparation for the source lists.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/missions/MasteryLevel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class Dispute;
class History;
class Mission;
class ReplayableQuest;

class ItemSource : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ItemSource, ScriptingObject)
public:
    // 0 and 2 quest sources (shown with different icons), 1 token, 3 jackpot; any other makes none.
    enum class Type : int32_t
    {
        Quest = 0,
        Token = 1,
        Dispute = 2,
        Jackpot = 3,
    };

    Type kind;
    int32_t id; // the quest of a quest or jackpot source, the token's archetype of a token source
    ScriptRuntime::String name;
    float score; // the lists show the highest first
    int32_t possibleItems;

    void Serialize(IStreamSerializer& stream) override;
    // A new empty source of the element's kind, or none (no kind, or a kind of no source).
    static ScriptRuntime::Ref<ItemSource> Factory(const Json::ArrayDict& payload);
};

template <>
struct EnumNames<ItemSource::Type>
{
    static constexpr std::pair<const char*, ItemSource::Type> kValues[] = {
        {"Quest", ItemSource::Type::Quest},
        {"Token", ItemSource::Type::Token},
        {"Dispute", ItemSource::Type::Dispute},
        {"Jackpot", ItemSource::Type::Jackpot},
    };
};

class QuestSource : public ItemSource
{
    KORVO_SCRIPT_CLASS(QuestSource, ItemSource)
public:
    ScriptRuntime::String place;
    int32_t missionId;
    int32_t disputeId; // -1 when the quest belongs to no dispute
    MasteryLevel masteryLevel;

    void Init();
    void Serialize(IStreamSerializer& stream) override;
    // The captain's map has the place and the place has a name.
    bool get_PlaceKnown() const;
    bool get_PlaceUnknown() const { return !get_PlaceKnown(); }
    ScriptRuntime::Ref<Dispute> get_Dispute() const;
    // The captain's first dispute history entry with the dispute's id, or none.
    ScriptRuntime::Ref<History> get_DisputeHistory() const;
};

class JackpotSource final : public QuestSource
{
    KORVO_SCRIPT_CLASS(JackpotSource, QuestSource)
public:
    int32_t jackpotId;
    Skill skill;
    int32_t jackpotAuxInt; // kept; nothing reads it

    void Serialize(IStreamSerializer& stream) override;
};

class TokenSource final : public ItemSource
{
    KORVO_SCRIPT_CLASS(TokenSource, ItemSource)
public:
    // The captain holds at least one token of the archetype.
    bool get_HasTokens() const;
};

// One row of a source list: the source with its mission and quest (either may be none).
class DisplayRec final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(DisplayRec, ScriptingObject)
public:
    ScriptRuntime::Ref<ItemSource> source;
    ScriptRuntime::Ref<Mission> mission;
    ScriptRuntime::Ref<ReplayableQuest> quest;
};

namespace ItemSources
{
using DisplayList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<DisplayRec>>>;
using PreparedCallback = ScriptRuntime::Delegate<void(DisplayList)>;
// Fetches the sources' missions, pairs each source with its mission and quest, drops what can no
// longer yield anything and sorts by score, highest first (stable). When the missions cannot be
// fetched the callback is not called.
void PrepareSourceListForDisplay(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ItemSource>>>& sources,
                                 PreparedCallback callback);
// The same for missions already at hand (the fetch's answer).
DisplayList Prepare(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ItemSource>>>& sources,
                    const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Mission>>>& missions);
}

void RegisterItemSourceClasses(ScriptRuntime::ImageBuilder& image);
}
