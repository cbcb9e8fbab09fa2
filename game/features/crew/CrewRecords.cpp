#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/core/protocol/AccountProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void OwnedCrew::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Captain::kSymbolMember, symbol);
    stream.Serialize(Protocol::Captain::kLevelMember, level);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<OwnedCrew>("", "OwnedCrew").Field("symbol", &OwnedCrew::symbol).Field("level", &OwnedCrew::level);
    RegisterCrewAvatarClasses(image);
}
}
