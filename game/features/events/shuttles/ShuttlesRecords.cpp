#include "game/features/events/shuttles/ShuttlesRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
namespace Member
{
inline constexpr char kState[] = "state";
inline constexpr char kReturnsIn[] = "expires_in";
inline constexpr char kTokenArchetypeId[] = "token_archetype_id";
inline constexpr char kShuttles[] = "shuttles";
}
}

void Shuttle::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kState, state);
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kReturnsIn, returnsAt);
    if (stream.isLoading())
        AfterLoad();
}

void ShuttleAdventure::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kTokenArchetypeId, tokenArchetypeId);
    stream.SerializeList(Member::kShuttles, shuttles);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Shuttle>("", "Shuttle").Field("state", &Shuttle::state);
    image.Class<ShuttleAdventure>("", "ShuttleAdventure")
        .Field("tokenArchetypeId", &ShuttleAdventure::tokenArchetypeId)
        .Field("shuttles", &ShuttleAdventure::shuttles);
}
}
