#include "game/features/ships/ShipsRecords.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
inline constexpr char kNameMember[] = "name";
}

void Ship::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(kNameMember, name);
    stream.Serialize(Protocol::Items::kArchetypeId, archetypeId);
    if (stream.isLoading())
        AfterLoad();
}

void Roster::Serialize(IStreamSerializer&) {}

void BossFight::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    if (stream.isLoading())
        if (const ScriptRuntime::Ref<Character> captain = Character::Captain())
            captain->DispatchBossFightAdded(ScriptRuntime::Ref<BossFight>(this));
}

void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Ship>("", "Ship").Field("name", &Ship::name).Field("archetypeId", &Ship::archetypeId);
    image.Class<Roster>("", "Roster");
    image.Class<BossFight>("", "BossFight").Field("id", &BossFight::id);
}
}
