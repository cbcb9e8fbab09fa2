#include "game/features/events/factions/FactionsRecords.h"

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
