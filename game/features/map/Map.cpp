#include "game/features/map/Map.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
ScriptRuntime::Ref<SectorMapPanel>& Instance()
{
    static ScriptRuntime::Ref<SectorMapPanel> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_MapReset = (ScriptRuntime::RegisterResetHook("SectorMapPanel.instance", [] { Instance() = nullptr; }), true);
}

ScriptRuntime::Ref<SectorMapPanel> SectorMapPanel::get_instance()
{
    // A destroyed panel is none.
    if (Instance() && !ReravUveruv::Object::IsNativeObjectAlive(Instance().Get()))
        Instance() = nullptr;
    return Instance();
}
void SectorMapPanel::ClearInstance() { Instance() = nullptr; }
void SectorMapPanel::Awake() { Instance() = ScriptRuntime::Ref<SectorMapPanel>(this); }

void RegisterMapClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SectorMapPanel>("", "SectorMapPanel").Messages().Field("open", &SectorMapPanel::open);
    ScriptRuntime::ClassBuilder<SpaceWorld> world = image.Class<SpaceWorld>("", "SpaceWorld");
    SingletonMessages(world);
}
}
