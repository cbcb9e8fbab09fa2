#include "game/features/voyages/VoyagesRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String Voyage::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kVoyage); }
void Voyage::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String VoyageDescription::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kVoyageDescription); }
void VoyageDescription::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Voyage>("", "Voyage");
    image.Class<VoyageDescription>("", "VoyageDescription");
}
}
