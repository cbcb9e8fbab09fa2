#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterStoreTypeClasses(image);
    image.Class<DailyActivity>("", "DailyActivity");
}
}
