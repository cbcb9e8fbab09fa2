#include "game/features/store/StoreRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterStoreClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyActivity>("", "DailyActivity");
}
}
