#include "game/features/arena/ArenaRecords.h"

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
}

void RewardTimer::Serialize(IStreamSerializer&) {}

void Gauntlet::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Response::kIdMember, id); }

void RegisterArenaClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Division>("", "Division").Field("id", &Division::id).Field("name", &Division::name);
    image.Class<RewardTimer>("", "RewardTimer");
    image.Class<Gauntlet>("", "Gauntlet").Field("id", &Gauntlet::id);
}
}
