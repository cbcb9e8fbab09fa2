#include "game/features/crew/CrewInfo.h"

#include "game/core/protocol/CrewProtocol.h"
#include "game/features/ships/BattleModel.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace Key = Protocol::Crew;

void CrewInfo::Init()
{
    traits = ScriptRuntime::New<ScriptRuntime::List<String>>();
    hiddenTraits = ScriptRuntime::New<ScriptRuntime::List<String>>();
    skills = Crew::SkillDictionary::New();
    equipment = ScriptRuntime::NewArray<int32_t>(size_t(Crew::kSlotCount));
}

void CrewInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kId, id);
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kShortName, shortName);
    stream.Serialize(Key::kFlavor, flavor);
    stream.Serialize(Key::kArchetypeId, archetypeId);
    stream.Serialize(Key::kPortrait, portrait);
    stream.Serialize(Key::kSecondImage, secondImage);
    stream.Serialize(Key::kFullBodyImage, fullBodyImage);
    stream.Serialize(Key::kRarity, rarity);
    stream.Serialize(Key::kLevel, level);
    stream.Serialize(Key::kMaxLevel, maxLevel);
    stream.Serialize(Key::kMaxRarity, maxRarity);
    stream.Serialize(Key::kXp, xp);
    stream.Serialize(Key::kXpForCurrentLevel, xpForCurrentLevel);
    stream.Serialize(Key::kXpForNextLevel, xpForNextLevel);
    stream.Serialize(Key::kXpCap, xpCap);
    stream.Serialize(Key::kSkills, skills);
    stream.Serialize(Key::kTraits, traits);
    stream.Serialize(Key::kHiddenTraits, hiddenTraits);
    JsonSerializableExtensions::SerializeTimestamp(stream, Key::kOverflowTime, overflowTime);
    stream.Serialize(Key::kShipBonus, shipBonus);
    stream.Serialize(Key::kAction, action);
    stream.Serialize(Key::kEquipmentRank, equipmentRank);
    stream.Serialize(Key::kEquipmentSlots, equipmentSlots);
    Crew::SerializeEquipment(stream, equipment);
}

void RegisterCrewInfoClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewInfo>("", "CrewInfo").Constructor<&CrewInfo::Init>().Field("id", &CrewInfo::id).Field("level", &CrewInfo::level);
}
}
