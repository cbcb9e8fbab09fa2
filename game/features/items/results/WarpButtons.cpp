#include "game/features/items/results/WarpButtons.h"

#include "game/features/missions/MissionsRecords.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <utility>

namespace Game
{
void WarpButtons::Set(ScriptRuntime::Ref<Quest> quest, ScriptRuntime::Ref<ScriptingObject> data, int32_t first, int32_t second, Action close,
                      Response response)
{
    StandInCalls::Record("WarpButtons.Set(" + std::to_string(quest ? quest->id : 0) + ", " + std::to_string(first) + ", " +
                         std::to_string(second) + ")");
    m_Quest = std::move(quest);
    m_Data = std::move(data);
    m_First = first;
    m_Second = second;
    m_Close = std::move(close);
    m_Response = std::move(response);
}

void WarpButtons::Show() { StandInCalls::Record("WarpButtons.Show"); }

void RegisterWarpButtonClasses(ScriptRuntime::ImageBuilder& image) { image.Class<WarpButtons>("", "WarpButtons"); }
}
