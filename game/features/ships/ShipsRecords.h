#pragma once
// The server object classes of this folder and the ship records the captain holds.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/ships/BattleModel.h"
#include "game/ui/framework/Timestamp.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <vector>

namespace Game
{
class UnitAction;

// A ship archetype's description: name, rarity, picture, base battle stats, actions, traits.
// Not registered itself; Ship is the server object.
class ShipInfo : public RootObject
{
    KORVO_SCRIPT_CLASS(ShipInfo, RootObject)
public:
    using StringList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>>;
    ScriptRuntime::String name;
    int32_t rarity;
    int32_t archetypeId;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::String flavor;
    int32_t shields;
    int32_t hull;
    int32_t attack;
    int32_t evasion;
    int32_t accuracy;
    int32_t critChance;
    int32_t critBonus; // hundredths of a percent
    int32_t shieldRegen;
    float attacksPerSecond;
    int32_t maxLevel; // counted from 0
    int32_t schematicsNeeded; // for the next build or upgrade; below 1 nothing more, -1 complete
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<UnitAction>>> actions;
    StringList traits;
    StringList hiddenTraits;
    int32_t antimatter;

    void Init(); // two empty trait lists
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String("ShipInfo"); }
    // The twenty fields, without the id.
    void Serialize(IStreamSerializer& stream) override;
    bool HasTrait(const ScriptRuntime::String& trait) const;
    // One line per stat (label, separator, value as stored): attack, attacks per second, accuracy,
    // evasion, shield regeneration, crit chance, crit bonus.
    ScriptRuntime::String GetAdvancedStatString() const;
    // The shields and hull lines, then the advanced text.
    ScriptRuntime::String GetFullStatString() const;
};

// One battle-station slot of a ship: the skill it takes.
KORVO_DATA_RECORD(Slot)
    Skill skill;
};

// A ship of the player.
class Ship : public ShipInfo, public IStatBase
{
    KORVO_SCRIPT_CLASS(Ship, ShipInfo)
public:
    ScriptRuntime::String modelName;
    int32_t level; // counted from 0
    int32_t schematicId;
    ScriptRuntime::Ref<ImageRef> schematicIcon;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Slot>>> battleStations;

    int32_t get_Level() const { return level; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kShip); }
    // The id, the description, its own fields; then the created notification, in every mode.
    void Serialize(IStreamSerializer& stream) override;
    // The condensed level of attack (0), evasion (1) or accuracy (2); any other type condenses 0.
    int32_t GetCondensed(CondensedStatType type) const;
    int32_t CondensedWithBonus(CondensedStatType type, int32_t bonus) const override { return bonus + GetCondensed(type); }
};

// An arena opponent's ship as the arena sends it.
class OpponentInfo : public ScriptingObject, public ISerializable, public IStatBase
{
    KORVO_SCRIPT_CLASS(OpponentInfo, ScriptingObject)
public:
    void Serialize(IStreamSerializer& stream) override;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::String flavor;
    int32_t spareNumber; // the ship's level, from 0
    int32_t rarity;
    ScriptRuntime::String name;
    ScriptRuntime::Ref<ImageRef> icon;
    int32_t shields;
    int32_t hull;
    int32_t evasion;
    int32_t attack;
    int32_t accuracy;
    int32_t critChance;
    int32_t critBonus;
    int32_t shieldRegen;
    float attacksPerSecond;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<UnitAction>>> actions;

    int32_t GetCondensed(CondensedStatType type) const;
    int32_t CondensedWithBonus(CondensedStatType type, int32_t bonus) const override { return bonus + GetCondensed(type); }
};

class Crew;

// The crew seated on the captain's battle stations: exactly five slots, each possibly empty; the
// crew's locations fill it as they load. Changed is raised after every change of a slot.
KORVO_DATA_RECORD(Roster)
    static constexpr int32_t kSlotCount = 5;
    using CrewRef = ScriptRuntime::Ref<Crew>;

    ~Roster() override;
    CrewRef crew[kSlotCount];
    ScriptRuntime::Delegate<void()> Changed;

    bool get_HasCrew() const { return get_CrewCount() > 0; }
    int32_t get_CrewCount() const;
    // The seated crew in slot order without gaps; null when no slot is filled.
    ScriptRuntime::Ref<ScriptRuntime::Array<CrewRef>> ToArray() const;
    bool Contains(const CrewRef& member) const;
    // Null outside 0..4, for an empty slot and for a frozen crew member.
    CrewRef GetCrew(int32_t index) const;
    // A slot outside 0..4 is logged and changes nothing; the same crew member already there is no change.
    void AddCrew(const CrewRef& member, int32_t index);
    // Empties the slot when this crew member holds it.
    void RemoveCrew(const CrewRef& member, int32_t index);
    // Empties every slot holding the crew member, raising Changed for each.
    void RemoveCrew(const CrewRef& member);
    bool HasSameCrew(const ScriptRuntime::Ref<Roster>& other) const;
    void DispatchChanged() const;
};

// A boss battle; its first load tells the captain (Character::DispatchBossFightAdded).
KORVO_DATA_RECORD(BossFight)
    int32_t id;
    Timestamp timestamp;

    // Starts its battle; the battle arrives with the response's server objects.
    void Attempt();
};

// The ship requests of the captain's record.
class ShipMessages
{
public:
    // POST with the ship id.
    static void Switch(int32_t shipId, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onSuccess,
                       ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onError);
};

void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image);
}
