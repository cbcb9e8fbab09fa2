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
    int32_t spareNumber; // kept unread
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<UnitAction>>> actions;
    StringList traits;
    StringList hiddenTraits;
    int32_t antimatter;

    void Init(); // two empty trait lists
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String("ShipInfo"); }
    // The twenty fields, without the id.
    void Serialize(IStreamSerializer& stream) override;
    bool HasTrait(const ScriptRuntime::String& trait) const;
    // The full stat text of the info popup, recorded until the ship screens land:
    // "ShipInfo.GetFullStatString(name)"; empty.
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
    int32_t spareLevelNumber; // kept unread
    ScriptRuntime::Ref<ImageRef> spareImage; // kept unread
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
    int32_t spareNumber; // kept unread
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

// The ship-battle stations with the crew assigned to them; made empty, filled by the crew's
// locations. Until the battle stations keep their own, it records the crew id of each slot.
KORVO_DATA_RECORD(Roster)
    std::vector<int32_t> stationCrew; // crew id per slot, 0: empty

    void AddCrew(const ScriptRuntime::Ref<Crew>& crew, int32_t slot);
    // Empties the slot when that crew member holds it.
    void RemoveCrew(const ScriptRuntime::Ref<Crew>& crew, int32_t slot);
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
