#include "game/features/items/ItemTypes.h"

#include "game/core/protocol/ItemsProtocol.h"

#include <cmath>

namespace Game
{
namespace Member = Protocol::Items;

void EquipmentArchetype::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kId, id);
    ISerializableExtension::SerializeEnum(stream, Member::kType, type);
    stream.Serialize(Member::kRarity, rarity);
}

float SigmoidFunction::Evaluate(float x) const { return 1.0f / (1.0f + std::exp(-k * (x - x0))); }

void SigmoidFunction::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kSigmoidK, k);
    stream.Serialize(Member::kSigmoidX0, x0);
}

void RegisterItemTypeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EquipmentArchetype>("", "EquipmentArchetype")
        .Field("id", &EquipmentArchetype::id)
        .Field("rarity", &EquipmentArchetype::rarity);
    image.Class<RecipeTree>("", "RecipeTree");
    image.Class<SigmoidFunction>("", "SigmoidFunction").Field("k", &SigmoidFunction::k).Field("x0", &SigmoidFunction::x0);
}
}
