#include "game/features/map/Map.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <sstream>
#include <string>
#include <vector>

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

std::vector<ScriptRuntime::Ref<StarSystem>>& Systems()
{
    static std::vector<ScriptRuntime::Ref<StarSystem>> s_Systems;
    return s_Systems;
}
[[maybe_unused]] const bool s_SystemsReset = (ScriptRuntime::RegisterResetHook("NavMap.systems", [] { Systems().clear(); }), true);

inline constexpr char kSystemMember[] = "system";
inline constexpr char kPlaceMember[] = "place";
}

ScriptRuntime::Ref<StarSystem> NavMap::FindSystem(ScriptRuntime::String systemId)
{
    for (const ScriptRuntime::Ref<StarSystem>& system : Systems())
        if (system->id == systemId)
            return system;
    return nullptr;
}

void Location::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(kSystemMember, system);
    stream.Serialize(kPlaceMember, place);
}

void NavMap::Serialize(IStreamSerializer&) {}

void NavMap::AddSystem(ScriptRuntime::String systemId)
{
    if (FindSystem(systemId))
        return;
    ScriptRuntime::Ref<StarSystem> system = ScriptRuntime::New<StarSystem>();
    system->id = systemId;
    Systems().push_back(system);
}

void NavMap::AddPlace(ScriptRuntime::String systemId, ScriptRuntime::String placeId, int32_t x, int32_t y)
{
    AddSystem(systemId);
    const ScriptRuntime::Ref<StarSystem> system = FindSystem(systemId);
    system->x = x;
    system->y = y;
    system->places.push_back(placeId.ToUTF8());
}

ScriptRuntime::Ref<StarSystem> NavMap::FindSystemOfPlace(const ScriptRuntime::String& placeId)
{
    if (placeId.IsNull())
        return nullptr;
    const std::string place = placeId.ToUTF8();
    for (const ScriptRuntime::Ref<StarSystem>& system : Systems())
        for (const std::string& held : system->places)
            if (held == place)
                return system;
    return nullptr;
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

void SectorMapPanel::set_open(bool value)
{
    open = value;
    StandInCalls::Record(std::string("SectorMapPanel.set_open(") + (value ? "true" : "false") + ")");
}

void LocationInfoPanel::Setup() { StandInCalls::Record("LocationInfoPanel.Setup"); }
void LocationInfoPanel::OnDestinationReached() { StandInCalls::Record("LocationInfoPanel.OnDestinationReached"); }

void LocationInfoPanel::HideScan()
{
    StandInCalls::Record("LocationInfoPanel.HideScan");
    if (scanView)
        scanView->SetActive(false);
}

void SectorMapPanel::RaiseDestinationReached()
{
    const DestinationReachedHandler handler = DestinationReached; // a listener may remove itself
    if (handler)
        handler();
}

ScriptRuntime::Ref<SectorMapOpener> SectorMapPanel::Open()
{
    StandInCalls::Record("SectorMapPanel.Open");
    return ScriptRuntime::New<SectorMapOpener>();
}

namespace
{
std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
}

ScriptRuntime::Ref<SectorMapOpener> SectorMapOpener::ToPoint(float x, float y)
{
    StandInCalls::Record("SectorMapPanel.ToPoint(" + Number(x) + ", " + Number(y) + ")");
    return ScriptRuntime::Ref<SectorMapOpener>(this);
}

ScriptRuntime::Ref<SectorMapOpener> SectorMapOpener::Time(float seconds)
{
    StandInCalls::Record("SectorMapPanel.Time(" + Number(seconds) + ")");
    return ScriptRuntime::Ref<SectorMapOpener>(this);
}

void SectorMapOpener::Show() { StandInCalls::Record("SectorMapPanel.Show"); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceWorld::LoadShipAsync(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez>)
{
    StandInCalls::Record("SpaceWorld.LoadShipAsync");
    co_yield nullptr;
}

void RegisterMapClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Location>("", "Location")
        .Field("system", &Location::system)
        .Field("place", &Location::place)
        .Field("mapFile", &Location::mapFile);
    image.Class<NavMap>("", "NavMap");
    image.Class<StarSystem>("", "StarSystem").Field("id", &StarSystem::id).Field("x", &StarSystem::x).Field("y", &StarSystem::y);
    image.Class<SectorMapPanel>("", "SectorMapPanel").Messages().Field("open", &SectorMapPanel::open);
    ScriptRuntime::ClassBuilder<SpaceWorld> world = image.Class<SpaceWorld>("", "SpaceWorld");
    SingletonMessages(world);
    image.Class<SectorMapOpener>("", "SectorMapOpener");
    image.Class<SectorMapUIPanel>("", "SectorMapUIPanel");
    image.Class<LocationInfoPanel>("", "LocationInfoPanel")
        .Field("visibilityGroup", &LocationInfoPanel::visibilityGroup)
        .Field("scanView", &LocationInfoPanel::scanView);
}
}
