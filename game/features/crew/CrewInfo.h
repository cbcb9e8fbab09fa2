#pragma once
// CrewInfo: a read-only description of a crew member at some level and rarity (a reward, a store
// item), under the crew's own keys. CrewLevelPair: a crew member with a level.

#include "game/features/crew/CrewRecords.h"

namespace Game
{
class CrewInfo final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(CrewInfo, ScriptingObject)
public:
    using String = ScriptRuntime::String;
    int32_t id;
    String symbol;
    String name;
    String shortName;
    String flavor;
    int32_t archetypeId;
    Ref<ImageRef> portrait;
    Ref<ImageRef> secondImage;
    Ref<ImageRef> fullBodyImage;
    int32_t rarity;
    int32_t level;
    int32_t maxLevel;
    int32_t maxRarity;
    int32_t xp;
    int32_t xpForCurrentLevel;
    int32_t xpForNextLevel;
    int32_t xpCap;
    Ref<Crew::SkillDictionary> skills;
    Crew::StringList traits;
    Crew::StringList hiddenTraits;
    Timestamp overflowTime;
    Ref<CrewShipBonus> shipBonus;
    Ref<UnitAction> action;
    int32_t equipmentRank;
    Ref<ScriptRuntime::List<Ref<EquipmentSlot>>> equipmentSlots;
    Ref<ScriptRuntime::Array<int32_t>> equipment; // 4 entries

    void Init();
    void Serialize(IStreamSerializer& stream) override;
    Ref<Crew::SkillDictionary> GetSkillValues() const { return skills; }
};

struct CrewLevelPair
{
    Ref<Crew> crew;
    int32_t level = 0;
    CrewLevelPair(Ref<Crew> c, int32_t l) : crew(std::move(c)), level(l) {}
};

void RegisterCrewInfoClasses(ScriptRuntime::ImageBuilder& image);
}
