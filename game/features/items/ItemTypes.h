#pragma once
// What other subsystems read of items: the item type enumeration, equipment archetypes (their
// item type and rarity), the recipe tree and the sigmoid function of crafting chances.

#include "game/core/serialize/StreamSerializer.h"

#include <utility>

namespace Game
{
enum class ItemType : int32_t
{
    None = 0,
    Schematic = 1,
    Equipment = 2,
    Component = 3,
    Consumable = 4,
    Booster = 5,
    ShuttleToken = 6,
    FuseItem = 10,
};

template <>
struct EnumNames<ItemType>
{
    static constexpr std::pair<const char*, ItemType> kValues[] = {
        {"None", ItemType::None},           {"Schematic", ItemType::Schematic},   {"Equipment", ItemType::Equipment},
        {"Component", ItemType::Component}, {"Consumable", ItemType::Consumable}, {"Booster", ItemType::Booster},
    };
};

class EquipmentArchetype final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(EquipmentArchetype, ScriptingObject)
public:
    int32_t id;
    ItemType type;
    int32_t rarity;

    void Serialize(IStreamSerializer& stream) override;
};

// The recipes of crafting; made empty and filled by the crafting screens' data.
class RecipeTree final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(RecipeTree, ScriptingObject)
public:
    void Serialize(IStreamSerializer&) override {}
};

// 1 / (1 + e^(−k (x − x0))).
class SigmoidFunction final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(SigmoidFunction, ScriptingObject)
public:
    float k;
    float x0;

    float Evaluate(float x) const;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterItemTypeClasses(ScriptRuntime::ImageBuilder& image);
}
