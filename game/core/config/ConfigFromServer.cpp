#include "game/core/config/ConfigFromServer.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String ConfigFromServer::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kConfigFromServer); }
void ConfigFromServer::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterConfigClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ConfigFromServer>("", "ConfigFromServer"); }
}
