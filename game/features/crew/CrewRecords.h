#pragma once
// The server object classes of this folder and the crew records the captain holds.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/EquipmentSlot.h"
#include "game/ui/framework/Timestamp.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <vector>

namespace Game
{
class Item;

// One skill of a crew member: its core value and its range.
KORVO_DATA_RECORD(SkillValue)
    Skill skill;
    int32_t core;
    int32_t rangeMin;
    int32_t rangeMax;

    // Groups of skill names under the skills key: on the wire an array of texts, each a group's
    // names joined by commas (split on load, joined on save). True when the key was visited.
    static bool SerializeSkillsArrays(IStreamSerializer& stream, std::vector<std::vector<ScriptRuntime::String>>& groups);
};


// A crew member of the player.
class OwnedCrew : public RootObject
{
    KORVO_SCRIPT_CLASS(OwnedCrew, RootObject)
public:
    ScriptRuntime::String symbol;
    int32_t level;
    bool inBuyBack;        // waits in the buy-back list
    Timestamp expiresAt;   // set for a crew member kept beyond the crew limit
    int32_t activeStatus;  // 2 while on a shuttle
    int32_t activeId;      // the id of what it is active on
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<SkillValue>>> skills;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<EquipmentSlot>>> equipment;
    bool tired; // client-side, never loaded
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> traits;

    int32_t get_ActiveStatus() const { return activeStatus; }
    void set_Tired(bool value) { tired = value; }
    // The skill's record, or none without the skill.
    ScriptRuntime::Ref<SkillValue> GetSkill(Skill skill) const;
    bool HasSkill(Skill skill) const { return GetSkill(skill) != nullptr; }
    bool HasTrait(const ScriptRuntime::String& trait) const;
    // The skill's core value (0 without it), times the server's tired multiplier when asked and tired.
    int32_t GetSkillValue(Skill skill, bool applyTired) const;
    // -1 when no empty slot takes the item; 0 when the crew level suffices; else the level needed.
    int32_t CanEquipLevel(const ScriptRuntime::Ref<Item>& item) const;
    // Removes from the items those an empty slot of this crew member takes.
    void RemoveUsefulEquipment(std::vector<ScriptRuntime::Ref<Item>>& items) const;
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kOwnedCrew); }
    void Serialize(IStreamSerializer& stream) override;
};

// A crew member of another player that the captain borrows.
KORVO_DATA_RECORD(Crew)
    int32_t id;
    ScriptRuntime::String symbol;
    int32_t level;
    int32_t activeStatus; // 2 while on a shuttle
    int32_t activeId;
    int32_t get_ActiveStatus() const { return activeStatus; }
};

// One of the player's crew lent to the squadron, by the crew member's id.
KORVO_DATA_RECORD(CrewShare)
    int32_t id;
};

// The crew alert bookkeeping: the number of alerts, and whether the captain's first load runs.
class CrewNotificationManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CrewNotificationManager, ScriptingObject)
public:
    int32_t alertCount;
    bool performingInitialHydration;
    ScriptRuntime::Delegate<void()> Changed;

    // Made on first use.
    static ScriptRuntime::Ref<CrewNotificationManager> get_instance();
    void set_PerformingInitialHydration(bool value) { performingInitialHydration = value; }
    // An item was loaded, changed or deleted: outside the first load, its re-evaluation of the
    // watching crew is queued for the end of the response.
    void RegisterInventory(const ScriptRuntime::Ref<Item>& item);
    void DeregisterInventory(const ScriptRuntime::Ref<Item>& item);
    void InventoryChange(const ScriptRuntime::Ref<Item>& item);
};

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image);
}
