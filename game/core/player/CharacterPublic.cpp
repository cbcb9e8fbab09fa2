#include "game/core/player/CharacterPublic.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/Map.h"
#include "game/features/ships/ShipsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace CharacterKey = Protocol::CharacterMember;

void CharacterPublic::Init()
{
    level = 1;
    location = ScriptRuntime::New<Location>();
    roster = ScriptRuntime::New<Roster>();
    crew = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Crew>>>();
}

void CharacterPublic::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(CharacterKey::kDisplayName, displayName);
    stream.Serialize(CharacterKey::kLevel, level);
    stream.Serialize(CharacterKey::kLocation, location);
    stream.Serialize(Protocol::CaptainMember::kCurrentShip, currentShip);
    stream.Serialize(CharacterKey::kCrewAvatar, crewAvatar);
    stream.SerializeList(CharacterKey::kCrew, crew);
}

void RegisterCharacterPublicClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CharacterPublic>("", "CharacterPublic")
        .Constructor<&CharacterPublic::Init>()
        .Field("id", &CharacterPublic::id)
        .Field("displayName", &CharacterPublic::displayName)
        .Field("level", &CharacterPublic::level);
}
}
