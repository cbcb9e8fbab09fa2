#include "game/features/map/SectorMap.h"

#include "game/features/map/MapMarkers.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Ref<SectorMapPanel>& Instance()
{
    static Ref<SectorMapPanel> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_MapReset = (ScriptRuntime::RegisterResetHook("SectorMapPanel.instance", [] { Instance() = nullptr; }), true);

bool Listed(const Ref<ScriptRuntime::List<String>>& list, const String& symbol)
{
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i] == symbol)
            return true;
    return false;
}
}

bool MapLock::StarLocked(const String& systemSymbol) const { return !Listed(stars, systemSymbol); }
bool MapLock::PoiLocked(const String& placeSymbol) const { return !Listed(pois, placeSymbol); }

Ref<SectorMapPanel> SectorMapPanel::get_instance()
{
    // A destroyed panel is none.
    if (Instance() && !ReravUveruv::Object::IsNativeObjectAlive(Instance().Get()))
        Instance() = nullptr;
    return Instance();
}
void SectorMapPanel::ClearInstance() { Instance() = nullptr; }
Ref<SectorMapPanelBuilder> SectorMapPanel::Open() { return ScriptRuntime::New<SectorMapPanelBuilder>(); }

void SectorMapPanel::Awake() { Instance() = Self(); }
void SectorMapPanel::Start() {}
void SectorMapPanel::OnDestroy()
{
    if (Instance().Get() == this)
        Instance() = nullptr;
}
void SectorMapPanel::LateUpdate() {}
void SectorMapPanel::set_open(bool value) { open = value; }
void SectorMapPanel::OpenWithZoom(ReravUveruv::Vector2, ReravUveruv::Vector2, float, float, float, float, ScriptRuntime::Delegate<void()> onComplete)
{
    set_open(true);
    if (onComplete)
        onComplete();
}
void SectorMapPanel::InitZoom(float, float, float) {}
void SectorMapPanel::ZoomAndCenterOn(float, float, float, float, float, ScriptRuntime::Delegate<void()> onComplete)
{
    if (onComplete)
        onComplete();
}
void SectorMapPanel::SetNode(const Ref<Location>& location) { currentLocation = location; }
void SectorMapPanel::NextCallToAction() {}
void SectorMapPanel::UpdateCallsToAction() {}
void SectorMapPanel::ToggleChildren(bool) {}
void SectorMapPanel::CalculateSectorBounds() {}
void SectorMapPanel::ScaleCallToAction() {}
void SectorMapPanel::ClampRig() {}
void SectorMapPanel::OnRaycastClick(Ref<RaycastClickable>) {}
void SectorMapPanel::OnDisputeCompleted(Ref<Dispute>) {}
void SectorMapPanel::BeginResolutionFX(Ref<Dispute>) {}
ScriptRuntime::IEnumeratorRef SectorMapPanel::DisputeResolutionFX(Ref<Dispute>) { return nullptr; }
void SectorMapPanel::UpdateNavMap() {}
void SectorMapPanel::CreateAllMapMarkers() {}
void SectorMapPanel::UpdateMapSystemInterfaces() {}
void SectorMapPanel::FindAlphaElements() {}
void SectorMapPanel::AlphaElements() {}
Ref<ReravUveruv::GameObject> SectorMapPanel::InstantiateLabel(const Ref<ReravUveruv::Transform>&, const Ref<ReravUveruv::GameObject>&,
                                                              const String&, ReravUveruv::Vector3)
{
    return nullptr;
}
void SectorMapPanel::BuildMarkers(const std::vector<Ref<Mission>>&) {}
void SectorMapPanel::MakeDisputeCloud(ReravUveruv::Vector3) {}
void SectorMapPanel::Subscribe(bool) {}

void SectorMapPanel::RaiseDestinationReached()
{
    const DestinationReachedHandler handler = onDestinationReached; // a listener may remove itself
    if (handler)
        handler();
}

// [SECTION] The builder

Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::FromPoint(float x, float y)
{
    fromPoint = ReravUveruv::Vector2(x, y);
    return Self();
}
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::FromCenter() { return Self(); }
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::ToPoint(float x, float y)
{
    toPoint = ReravUveruv::Vector2(x, y);
    return Self();
}
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::InitialZoom(float share)
{
    initialZoom = share;
    return Self();
}
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::ToZoom(float share)
{
    toZoom = share;
    return Self();
}
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::Time(float seconds)
{
    time = seconds;
    return Self();
}
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::Delay(float seconds)
{
    delay = seconds;
    return Self();
}
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::OnComplete(ScriptRuntime::Delegate<void()> action)
{
    onComplete = std::move(action);
    return Self();
}
void SectorMapPanelBuilder::Show()
{
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->OpenWithZoom(toPoint, fromPoint, initialZoom, toZoom, time, delay, onComplete);
}

void RegisterSectorMapClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MapLock>("", "MapLock");
    image.Class<AlphaElement>("", "AlphaElement");
    image.Class<SectorMapPanel>("", "SectorMapPanel").Messages().Field("open", &SectorMapPanel::open);
    image.Class<SectorMapPanelBuilder>("SectorMapPanel", "Builder");
}
}
