#pragma once
// One equipment slot of a crew member: the crew level it needs and the item archetype it takes.

#include "game/core/serialize/DataRecord.h"

#include <unordered_set>

namespace Game
{
class Character;
class RecipeTree;

KORVO_DATA_RECORD(EquipmentSlot)
    int32_t level;       // the crew level needed to equip
    int32_t archetypeId; // the item archetype the slot takes

    // -1 for another archetype; 0 when the crew level suffices; else the level still needed.
    int32_t CanEquipLevel(int32_t itemArchetypeId, int32_t crewLevel) const;
    void RemoveUsefulEquipment(std::unordered_set<int32_t>& archetypes) const { archetypes.erase(archetypeId); }
    // The captain holds an item of the archetype.
    bool CanBeFilled(const ScriptRuntime::Ref<Character>& character) const;
    bool CanFillViaCraft(const ScriptRuntime::Ref<RecipeTree>& tree) const;
    // The same, collecting every archetype the search visited.
    bool CanFillViaCraft(const ScriptRuntime::Ref<RecipeTree>& tree, std::unordered_set<int32_t>& visited) const;
    // 1 held, 2 craftable through the configuration's recipe tree, 3 neither.
    int32_t EquipState() const;
};
}
