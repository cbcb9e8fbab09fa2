#include "game/features/map/MapMarkers.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void SectorMapStar::Setup(const Ref<ReravUveruv::Transform>&, int32_t, const Ref<NavMapSystem>& of, const NavMap::ListRef<NavMapSystem>&,
                          const Ref<ReravUveruv::Camera>& mapCamera, const Ref<ReravUveruv::Transform>&)
{
    system = of;
    camera = mapCamera;
}
void SectorMapStar::SetActive() {}
void SectorMapStar::SetStarScale() {}
void SectorMapStar::SetDecorator() {}
void SectorMapStar::SetFaction() {}
void SectorMapStar::SetDecoratorMat(const Ref<ReravUveruv::Material>&) {}
void SectorMapStar::SetPOIInterface() {}
void SectorMapStar::BuildRoutes(const Ref<ReravUveruv::Transform>&, const NavMap::ListRef<NavMapSystem>&) {}
NavMap::ListRef<NavMapPlace> SectorMapStar::SystemPlaces() const { return nullptr; }
void SectorMapStar::Update() {}
ScriptRuntime::IEnumeratorRef SectorMapStar::DisputeFX() { return nullptr; }
void SectorMapStar::DisputeFXSetup() {}
Ref<ReravUveruv::GameObject> SectorMapStar::LoadAsset(const String&, const Ref<ReravUveruv::Transform>&) { return nullptr; }

void MapPlaces::Start() {}
void MapPlaces::Setup(const Ref<NavMapPlace>& shown) { place = shown; }
void MapPlaces::Click() {}

void SectorMapBillboard::UpdatePosition(float x, float y, const Ref<ReravUveruv::Camera>& mapCamera)
{
    worldPosition = ReravUveruv::Vector2(x, y);
    camera = mapCamera;
}
void SectorMapBillboard::Start() {}
void SectorMapBillboard::LateUpdate() {}

void MapCallToActionPrefab::Start() {}
void MapCallToActionPrefab::Init(float x, float y, int32_t state, const Ref<ReravUveruv::Camera>& mapCamera)
{
    if (billboard)
        billboard->UpdatePosition(x, y, mapCamera);
    set_state(state);
}
void MapCallToActionPrefab::set_state(int32_t value) { m_State = value; }
void MapCallToActionPrefab::OnAction() {}

void RegisterMapMarkerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<FactionAsset>("", "FactionAsset");
    image.Class<SectorMapStar>("", "SectorMapStar").Messages().Field("faction", &SectorMapStar::faction);
    image.Class<MapPlaces>("", "MapPlaces").Messages();
    image.Class<SectorMapBillboard>("", "SectorMapBillboard").Messages();
    image.Class<ActionSprites>("", "ActionSprites");
    image.Class<MapCallToActionPrefab>("", "MapCallToActionPrefab").Messages();
}
}
