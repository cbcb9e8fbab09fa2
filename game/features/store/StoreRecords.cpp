#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String DailyActivity::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kDailyActivity); }
void DailyActivity::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterStoreTypeClasses(image);
    image.Class<DailyActivity>("", "DailyActivity");
}
}
