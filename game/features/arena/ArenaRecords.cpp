#include "game/features/arena/ArenaRecords.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/ships/ShipsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
inline constexpr char kNameMember[] = "name";
}

void Division::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(kNameMember, name);
    stream.SerializeList(Protocol::CaptainMember::kDivisionShips, shipArchetypeIds);
}

bool Division::CanUseShip(const ScriptRuntime::Ref<Ship>& ship) const
{
    if (!ship || !shipArchetypeIds)
        return false;
    for (int32_t i = 0; i < shipArchetypeIds->Count(); ++i)
        if ((*shipArchetypeIds)[i] == ship->archetypeId)
            return true;
    return false;
}

int32_t Division::CountUsable(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Ship>>>& ships) const
{
    int32_t count = 0;
    for (int32_t i = 0; ships && i < ships->Count(); ++i)
        if (CanUseShip((*ships)[i]))
            ++count;
    return count;
}

void RewardTimer::Serialize(IStreamSerializer&) {}

void RegisterArenaClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Division>("", "Division").Field("id", &Division::id).Field("name", &Division::name);
    image.Class<RewardTimer>("", "RewardTimer");
}
}
