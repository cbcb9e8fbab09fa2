#include "game/features/events/factions/FactionsRecords.h"

#include "game/core/player/Character.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
namespace FactionMember
{
inline constexpr char kName[] = "name";
inline constexpr char kReputation[] = "reputation";
inline constexpr char kHomeSystem[] = "home_system";
inline constexpr char kShuttleTokenArchetypeId[] = "shuttle_token_id";
inline constexpr char kIcon[] = "icon";
inline constexpr char kShuttlesUnlocked[] = "shuttle_mission_unlocked";
inline constexpr char kStoreUnlocked[] = "store_unlocked";
}
}

void Faction::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(FactionMember::kName, name);
    stream.Serialize(FactionMember::kReputation, reputation);
    stream.Serialize(FactionMember::kHomeSystem, homeSystem);
    stream.Serialize(FactionMember::kShuttleTokenArchetypeId, shuttleTokenArchetypeId);
    stream.Serialize(FactionMember::kIcon, icon);
    const bool wereUnlocked[] = {shuttlesUnlocked, storeUnlocked};
    stream.Serialize(FactionMember::kShuttlesUnlocked, shuttlesUnlocked);
    stream.Serialize(FactionMember::kStoreUnlocked, storeUnlocked);
    if (stream.isLoading() && ((!wereUnlocked[0] && shuttlesUnlocked) || (!wereUnlocked[1] && storeUnlocked)))
        if (const ScriptRuntime::Ref<Character> captain = Character::Captain())
            captain->RegisterFaction(ScriptRuntime::Ref<Faction>(this));
    if (stream.isLoading())
        AfterLoad();
}

void RegisterFactionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Faction>("", "Faction")
        .Field("name", &Faction::name)
        .Field("reputation", &Faction::reputation)
        .Field("homeSystem", &Faction::homeSystem)
        .Field("shuttleTokenArchetypeId", &Faction::shuttleTokenArchetypeId);
}
}
