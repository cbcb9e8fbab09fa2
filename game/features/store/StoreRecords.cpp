#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/ItemsProtocol.h"

#include <string>

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void DailyActivity::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Store::kActivityName, name);
    stream.Serialize(Protocol::Store::kActivityType, type);
    if (stream.isLoading())
        AfterLoad();
}

void DailyActivityMessages::ProgressOneTime(int32_t activityId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Protocol::Store::kProgressOneTimePath))->Param(String(Protocol::Store::kActivityIdParameter), String(std::to_string(activityId)))
        ->OnSuccess(onSuccess)->OnError(onError)->Send();
}

void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterStoreTypeClasses(image);
    image.Class<DailyActivity>("", "DailyActivity").Field("name", &DailyActivity::name).Field("type", &DailyActivity::type);
}
}
