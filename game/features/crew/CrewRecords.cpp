#include "game/features/crew/CrewRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String OwnedCrew::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kOwnedCrew); }
void OwnedCrew::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<OwnedCrew>("", "OwnedCrew");
}
}
