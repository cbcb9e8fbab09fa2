#include "game/features/items/EquipmentSlot.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/items/RecipeTree.h"

namespace Game
{
void EquipmentSlot::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Items::kLevel, level);
    stream.Serialize(Protocol::Items::kArchetypeId, archetypeId);
}

int32_t EquipmentSlot::CanEquipLevel(int32_t itemArchetypeId, int32_t crewLevel) const
{
    if (itemArchetypeId != archetypeId)
        return -1;
    return crewLevel >= level ? 0 : level;
}

bool EquipmentSlot::CanBeFilled(const ScriptRuntime::Ref<Character>& character) const
{
    return character && character->GetItemCount(archetypeId) > 0;
}

bool EquipmentSlot::CanFillViaCraft(const ScriptRuntime::Ref<RecipeTree>& tree) const { return tree && tree->CanCraftIndirectly(archetypeId); }

bool EquipmentSlot::CanFillViaCraft(const ScriptRuntime::Ref<RecipeTree>& tree, std::unordered_set<int32_t>& visited) const
{
    visited.clear();
    return tree && tree->CanCraftIndirectly(archetypeId, &visited);
}

int32_t EquipmentSlot::EquipState() const
{
    if (CanBeFilled(Character::Captain()))
        return 1;
    return CanFillViaCraft(ConfigFromServer::get_RecipeTree()) ? 2 : 3;
}
}
