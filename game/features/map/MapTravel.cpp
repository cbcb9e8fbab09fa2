#include "game/features/map/MapTravel.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/startup/GameInit.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>

namespace Game
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ReravUveruv::WaitForSeconds;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

Ref<SpaceShip> PlayerShip() { return SpaceShip::get_exists() ? SpaceShip::get_instance() : nullptr; }

bool SameSymbol(const String& a, const String& b) { return !a.IsNull() && !b.IsNull() && a == b; }

Ref<TravelAnchor> AnchorOf(const Ref<FeatureSetup>& setup)
{
    if (!setup || !Alive(setup->currentAnchor.Get()))
        return nullptr;
    return setup->currentAnchor->GetComponent<TravelAnchor>();
}

// Parents the ship to the anchor's mount and plays a random clip of the designation: its length,
// 0 without a clip.
float PlayAnchorClip(const Ref<SpaceShip>& ship, const Ref<TravelAnchor>& anchor, const char* designation)
{
    if (Alive(ship.Get()) && Alive(anchor->mount.Get()))
        ship->get_transform()->SetParent(anchor->mount, true);
    const String clip = anchor->director->RandomClipFromDesignation(String(designation));
    if (clip.IsEmpty())
        return 0;
    return anchor->director->PlayClip(String(designation), clip, 1.0f, FeatureClips::kClampForever);
}

void Detach(const Ref<SpaceShip>& ship)
{
    if (Alive(ship.Get()))
        ship->get_transform()->SetParent(nullptr, true);
}

void SetLayer(const Ref<SpaceShip>& ship, int32_t layer)
{
    if (Alive(ship.Get()))
        FeaturePrefab::SetLayerRecursive(ship->get_transform(), layer);
}

Ref<ReravUveruv::Camera> SpaceCam() { return SpaceCamera::get_exists() ? SpaceCamera::get_instance()->get_cam() : nullptr; }

ResponseCallback StandardError()
{
    return ErrorPanel::StandardErrorCallback();
}
}

// [SECTION] The travel anchor

void TravelAnchor::Start()
{
    if (Alive(mount.Get()))
    {
        mountPosition = mount->get_position();
        mountRotation = mount->get_rotation();
    }
    if (Alive(secondMount.Get()))
    {
        secondMountPosition = secondMount->get_position();
        secondMountRotation = secondMount->get_rotation();
    }
}

void TravelAnchor::Reset()
{
    if (Alive(mount.Get()))
    {
        mount->set_position(mountPosition);
        mount->set_rotation(mountRotation);
    }
    if (Alive(secondMount.Get()))
    {
        secondMount->set_position(secondMountPosition);
        secondMount->set_rotation(secondMountRotation);
    }
}

// [SECTION] Deciding

MapTravel::SceneLoader& MapTravel::sceneLoader()
{
    static SceneLoader s_Loader;
    return s_Loader;
}
[[maybe_unused]] const bool s_LoaderReset = (ScriptRuntime::RegisterResetHook("MapTravel.sceneLoader", [] { MapTravel::sceneLoader() = nullptr; }), true);

Ref<SectorMapPanel> MapTravel::get_map()
{
    if (const Ref<SectorMapPanel> own = GetComponent<SectorMapPanel>())
        return own;
    return SectorMapPanel::get_instance();
}

void MapTravel::Start()
{
    m_Captain = Account::get_Captain();
    if (!m_Captain)
        return;
    const auto handler = ScriptRuntime::Delegate<void()>::Bind<&MapTravel::OnDestinationChanged>(Ref<MapTravel>(this));
    m_Captain->remove_DestinationChanged(handler);
    m_Captain->add_DestinationChanged(handler);
    if (const Ref<SectorMapPanel> map = get_map(); map && !map->currentLocation)
        map->currentLocation = m_Captain->location;
}

void MapTravel::OnDestroy()
{
    if (m_Captain)
        m_Captain->remove_DestinationChanged(ScriptRuntime::Delegate<void()>::Bind<&MapTravel::OnDestinationChanged>(Ref<MapTravel>(this)));
    m_Captain = nullptr;
}

void MapTravel::OnDestinationChanged()
{
    const Ref<Character> captain = m_Captain ? m_Captain : Account::get_Captain();
    const Ref<Location> destination = captain ? captain->destination : nullptr;
    if (!destination || destination->place.IsEmpty())
        return;
    const Ref<SectorMapPanel> map = get_map();
    const Ref<Location> current = map && map->currentLocation ? map->currentLocation : captain->location;
    const bool local = current && SameSymbol(destination->system, current->system);
    if (!local)
        GotoNode(destination, kMarkerGlideSeconds);
    if (map)
        map->set_open(false);
    if (!local && UIMgr::get_exists())
        UIMgr::get_Instance()->CloseLayer(kClosedUiLayer);
    // A listener of the map's closing may have destroyed this.
    if (!Alive(this))
        return;
    if (map)
        map->currentLocation = destination;
    captain->location = destination;
    captain->destination = nullptr;
    StartCoroutine(local ? DoLocalTravel(destination) : DoWarp(destination));
}

std::shared_ptr<Tween::TweenBase> MapTravel::GotoNode(const Ref<Location>& location, float duration)
{
    const Ref<SectorMapPanel> map = get_map();
    const Ref<NavMap> navMap = NavMap::Current();
    const String symbol = location ? location->system : String();
    const Ref<NavMapSystem> system = navMap ? navMap->FindSystem(symbol) : nullptr;
    if (!system || !map || !Alive(map->shipMarker.Get()))
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(kMissingSystemWarning + (symbol.IsNull() ? std::string() : symbol.ToUTF8())).Get()));
        return nullptr;
    }
    if (Alive(map->mapCamera.Get()))
        if (const Ref<Transform> parent = map->mapCamera->get_transform()->get_parent())
            Tween::Tweens::Kill(parent.Get());
    const Ref<Transform> marker = map->shipMarker->get_transform();
    Tween::Tweens::Kill(marker.Get());
    return Tween::Tweens::Move(marker, Vector3(float(system->x), float(system->y), 0), duration);
}

void MapTravel::OnTravelEnd()
{
    if (const Ref<SectorMapPanel> map = get_map())
        map->RaiseDestinationReached();
}

ScriptRuntime::IEnumeratorRef MapTravel::LoadScene(Ref<Location> destination)
{
    if (const SceneLoader& loader = sceneLoader())
        return loader(destination);
    if (const Ref<GameInit> game = GameInit::get_exists() ? GameInit::get_instance() : nullptr)
        return game->LoadScene(destination, true);
    return nullptr;
}

// [SECTION] Local travel

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef MapTravel::DoLocalTravel(Ref<Location> destination)
{
    const Color black(0, 0, 0, 1);
    Ref<SpaceShip> ship = PlayerShip();
    if (ship)
        ship->set_inSubspaceTravel(true);

    // Departure.
    float clipTime = 0;
    if (const Ref<TravelAnchor> anchor = AnchorOf(FeatureSetup::get_currentSetup()); anchor && Alive(anchor->director.Get()))
        clipTime = PlayAnchorClip(ship, anchor, kDepartureDesignation);
    if (!(clipTime > 0))
    {
        clipTime = 1;
        if (Alive(ship.Get()))
            ship->MoveShipForTravel(true);
    }
    co_yield WaitForSeconds::Create(std::max(0.0f, clipTime - kClipLead));
    co_yield StartCoroutine_Auto(SceneFader::FadeCoroutine(kLocalFadeSeconds, black, 0, 1, true, int32_t(Tween::Ease::InCubic)));
    Detach(ship);
    if (const ScriptRuntime::IEnumeratorRef load = LoadScene(destination))
        co_yield StartCoroutine_Auto(load);
    if (!Alive(this))
        co_return;

    // The new location's setup, waited for a bounded time.
    ship = PlayerShip();
    if (ship)
        ship->Goto(-1);
    Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
    for (float waited = 0; !setup; setup = FeatureSetup::get_currentSetup())
    {
        if (waited >= kFeatureSetupWaitSeconds)
        {
            ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(kNoFeatureSetupError).Get()));
            if (const Ref<SpaceShip> left = PlayerShip())
                left->set_inSubspaceTravel(false);
            co_yield StartCoroutine_Auto(SceneFader::FadeCoroutine(kLocalFadeSeconds, black, 1, 0, false, int32_t(Tween::Ease::InOutCubic)));
            if (Alive(this))
                OnTravelEnd();
            co_return;
        }
        co_yield nullptr;
        if (!Alive(this))
            co_return;
        waited += ReravUveruv::Time::get_deltaTime();
    }
    ship = PlayerShip();

    // Arrival.
    setup->GetFirstShipParent(true);
    if (const Ref<TravelAnchor> anchor = AnchorOf(setup); anchor && Alive(anchor->director.Get()))
        clipTime = PlayAnchorClip(ship, anchor, kArrivalDesignation);
    else if (Alive(ship.Get()))
        ship->MoveShipForTravel(false);
    if (!(clipTime > 0))
    {
        clipTime = 1;
        if (Alive(ship.Get()))
            ship->MoveShipForTravel(false);
    }
    co_yield StartCoroutine_Auto(SceneFader::FadeCoroutine(kLocalFadeSeconds, black, 1, 0, false, int32_t(Tween::Ease::InOutCubic)));
    co_yield WaitForSeconds::Create(clipTime);
    if (!Alive(this))
        co_return;
    ship = PlayerShip();
    setup = FeatureSetup::get_currentSetup();
    if (ship && setup)
    {
        if (Alive(setup->postcardCamera.Get()))
            ship->LookAt(setup->postcardCamera, 0.5f);
        else if (!setup->slots.empty())
            ship->LookAt(setup->slots.front().transform, 0.5f);
    }
    Detach(ship);
    if (ship)
        ship->set_inSubspaceTravel(false);
    OnTravelEnd();
}

// [SECTION] Warp

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef MapTravel::DoWarp(Ref<Location> destination)
{
    Ref<SpaceShip> ship = PlayerShip();
    if (ship && ship->get_model())
    {
        ship->set_inWarp(true);
        ship->MoveShipForTravel(true);
    }
    co_yield WaitForSeconds::Create(kWarpOutSeconds);
    if (!Alive(this))
        co_return;

    // The sun's light goes along through the warp.
    Ref<GameObject> warpLight;
    if (SunLight::get_exists())
        if (const Ref<ReravUveruv::Light> sun = SunLight::get_instance()->mLight; Alive(sun.Get()))
        {
            warpLight = GameObject::New(String(kWarpLightName));
            const Ref<ReravUveruv::Light> copy = warpLight->AddComponent<ReravUveruv::Light>();
            copy->set_type(sun->get_type());
            copy->set_color(sun->get_color());
            copy->set_intensity(sun->get_intensity());
            copy->set_range(sun->get_range());
            warpLight->get_transform()->set_position(sun->get_transform()->get_position());
            warpLight->get_transform()->set_rotation(sun->get_transform()->get_rotation());
            copy->set_enabled(false);
        }
    const Ref<ReravUveruv::Camera> camera = SpaceCam();
    const Color oldBackground = Alive(camera.Get()) ? camera->get_backgroundColor() : Color(0, 0, 0, 1);
    ship = PlayerShip();
    const Quaternion oldRotation = Alive(ship.Get()) ? ship->get_transform()->get_rotation() : Quaternion::identity();

    co_yield StartCoroutine_Auto(SceneFader::FadeCoroutine(kFlashSeconds, kFlashColor, 0, 1, false, int32_t(Tween::Ease::InCubic)));
    if (!Alive(this))
        co_return;
    if (SpaceCamera::get_exists())
        SpaceCamera::get_instance()->SetWarp(true);
    SetLayer(PlayerShip(), kWarpLayer);
    co_yield StartCoroutine_Auto(SceneFader::FadeCoroutine(kFlashSeconds, kFlashColor, 1, 0, false, int32_t(Tween::Ease::InOutCubic)));
    if (!Alive(this))
        co_return;

    if (Alive(warpLight.Get()))
        if (const Ref<ReravUveruv::Light> copy = warpLight->GetComponent<ReravUveruv::Light>())
            copy->set_enabled(true);
    if (const ScriptRuntime::IEnumeratorRef load = LoadScene(destination))
        co_yield StartCoroutine_Auto(load);
    if (!Alive(this))
        co_return;

    // The ship turns to its new slot's heading while the camera's background blends over.
    const Ref<ReravUveruv::Material> skybox = ReravUveruv::RenderSettings::get_skybox();
    ReravUveruv::RenderSettings::set_skybox(nullptr);
    ship = PlayerShip();
    if (ship)
    {
        ship->Goto(-1);
        const Ref<Transform> parent = ship->get_shipParent();
        const Quaternion target = Alive(parent.Get()) ? parent->get_rotation() : Quaternion::identity();
        const Ref<Transform> shipTransform = ship->get_transform();
        shipTransform->set_rotation(oldRotation);
        const ScriptRuntime::WeakRef<Transform> weak(shipTransform);
        auto turn = Tween::Tweens::To([] { return 0.0f; },
                                      [weak, oldRotation, target](float t) {
                                          if (const Ref<Transform> turning = weak.Lock(); Alive(turning.Get()))
                                              turning->set_rotation(Quaternion::Slerp(oldRotation, target, t));
                                      },
                                      1.0f, kTurnSeconds, shipTransform->GetInstanceID());
        turn->SetEase(Tween::Ease::InOutCubic);
    }
    if (const Ref<ReravUveruv::Camera> newCamera = SpaceCam(); Alive(newCamera.Get()))
    {
        const Color newBackground = newCamera->get_backgroundColor();
        newCamera->set_backgroundColor(oldBackground);
        Tween::Tweens::BackgroundColor(newCamera, newBackground, kTurnSeconds);
    }
    co_yield WaitForSeconds::Create(kTurnSeconds);
    co_yield StartCoroutine_Auto(SceneFader::FadeCoroutine(kArrivalFlashSeconds, kFlashColor, 0, 1, false, int32_t(Tween::Ease::InOutCubic)));
    if (!Alive(this))
        co_return;

    if (warpLight)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(warpLight.Get()));
    if (SpaceCamera::get_exists())
        SpaceCamera::get_instance()->SetWarp(false);
    ReravUveruv::RenderSettings::set_skybox(skybox);
    ship = PlayerShip();
    SetLayer(ship, kShipLayer);
    if (ship && ship->get_model())
    {
        ship->set_inWarp(false);
        ship->MoveShipForTravel(false);
    }
    // A failed report only shows the error: the travel has ended on the client.
    MissionMessages::Arrive(destination ? destination->place : String(), nullptr, StandardError());
    co_yield StartCoroutine_Auto(SceneFader::FadeCoroutine(kArrivalFlashSeconds, kFlashColor, 1, 0, false, int32_t(Tween::Ease::InOutCubic)));
    if (Alive(this))
        OnTravelEnd();
}

void RegisterMapTravelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TravelAnchor>("", "TravelAnchor")
        .Field("mount", &TravelAnchor::mount)
        .Field("secondMount", &TravelAnchor::secondMount)
        .Field("director", &TravelAnchor::director)
        .Method<&TravelAnchor::Start>("Start");
    image.Class<MapTravel>("", "MapTravel")
        .Method<&MapTravel::Start>("Start")
        .Method<&MapTravel::OnDestroy>("OnDestroy")
        .Method<&MapTravel::OnDestinationChanged>("OnDestinationChanged");
}
}
