#include "game/features/map/SectorMap.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
namespace
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using namespace SectorMapSettings;
namespace Names = SectorMapNames;

bool Lives(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void SetCanvasShown(const Ref<ReravUveruv::Canvas>& canvas, bool shown)
{
    if (!canvas || !Lives(canvas.Get()))
        return;
    Ref<ReravUveruv::CanvasGroup> group = canvas->GetComponent<ReravUveruv::CanvasGroup>();
    if (!group)
        group = canvas->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
    UIExtensions::SetVisible(group, shown);
}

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

Ref<ReravUveruv::GameObject> NewMapContainer(const Ref<ReravUveruv::Transform>& parent, const char* name)
{
    const Ref<ReravUveruv::GameObject> made = ReravUveruv::GameObject::New(String(name));
    const Ref<ReravUveruv::Transform> at = made->get_transform();
    at->SetParent(parent, false);
    at->set_localPosition(Vector3::zero());
    at->set_localRotation(ReravUveruv::Quaternion::identity());
    at->set_localScale(Vector3(1, 1, 1));
    return made;
}

bool UsableCoordinates(const NavMapSystem& system) { return UsableCoordinates(float(system.x), float(system.y)); }

bool UsableCoordinates(float x, float y) { return std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate; }

void MapLock::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::MapLockMember::kUnlockedStars, unlockedStars);
    stream.Serialize(Protocol::MapLockMember::kUnlockedPois, unlockedPois);
}
bool MapLock::StarLocked(const String& systemSymbol) const { return !Listed(unlockedStars, systemSymbol); }
bool MapLock::PoiLocked(const String& placeSymbol) const { return !Listed(unlockedPois, placeSymbol); }

Ref<SectorMapPanel> SectorMapPanel::get_instance()
{
    // A destroyed panel is none.
    if (Instance() && !ReravUveruv::Object::IsNativeObjectAlive(Instance().Get()))
        Instance() = nullptr;
    return Instance();
}
void SectorMapPanel::ClearInstance() { Instance() = nullptr; }
Ref<SectorMapPanelBuilder> SectorMapPanel::Open() { return ScriptRuntime::New<SectorMapPanelBuilder>(); }

// [SECTION] Life

void SectorMapPanel::Awake()
{
    Instance() = Self();
    if (mapCamera)
    {
        const Ref<ReravUveruv::Transform> eye = mapCamera->get_transform();
        eye->set_localPosition(kCameraLocalPosition);
        if (const Ref<ReravUveruv::Transform> parent = eye->get_parent())
            eye->LookAt(parent->get_position());
    }
    starRoot = NewMapContainer(get_transform(), Names::kStarRoot);
    disputeCloudRoot = NewMapContainer(get_transform(), Names::kDisputeCloudRoot);
    markerRoot = disputeCloudRoot->get_transform();
    SetCanvasShown(MissionCanvas, false);
    if (placeMaterial)
    {
        unknownPlaceMaterial = ReravUveruv::Material::New(placeMaterial);
        unknownPlaceMaterial->SetFloat(String(Names::kUnknownPlaceProperty), 1.0f);
    }
}

void SectorMapPanel::Start()
{
    if (mapCamera)
        mapCamera->set_enabled(false);
    if (!inputController)
        inputController = MapCameraInputController::Create(mapCamera, Rig(), ReravUveruv::Plane(Vector3(0, 0, -1), Vector3::zero()),
                                                           zoomLimits.x, zoomLimits.y);
    Subscribe(true);
    const Ref<Character> captain = Account::get_Captain();
    currentLocation = captain ? captain->location : nullptr;
    UpdateNavMap();
    CalculateSectorBounds();
    if (captain && !captain->navMap)
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Names::kNoMapError).Get()));
    SetNode(currentLocation);
    WireOverlay();
    ToggleChildren(false);
}

void SectorMapPanel::WireOverlay()
{
    const Ref<SectorMapUIPanel> overlay = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<SectorMapUIPanel>() : nullptr;
    if (!overlay || !Lives(overlay.Get()))
        return;
    const ScriptRuntime::WeakRef<SectorMapPanel> weak(this);
    const auto wire = [weak](const Ref<ReravUveruv::UI::Button>& button, void (*action)(SectorMapPanel&)) {
        if (button && Lives(button.Get()))
            button->get_onClick()->AddListener(ScriptRuntime::Delegate<void()>::From([weak, action] {
                if (const Ref<SectorMapPanel> map = weak.Lock(); map && Lives(map.Get()))
                    action(*map);
            }));
    };
    wire(overlay->closeButton, [](SectorMapPanel& map) { map.set_open(false); });
    wire(overlay->nextButton, [](SectorMapPanel& map) { map.NextCallToAction(); });
}

void SectorMapPanel::OnDestroy()
{
    Subscribe(false);
    if (Instance().Get() == this)
        Instance() = nullptr;
}

#define KORVO_MAP_HANDLER(method) ScriptRuntime::Delegate<void()>::Bind<&SectorMapPanel::method>(self)

void SectorMapPanel::Subscribe(bool on)
{
    if (on == m_Subscribed)
        return;
    m_Subscribed = on;
    const Ref<SectorMapPanel> self = Self();
    const auto both = [on](auto& target, auto add, auto remove, auto handler) {
        if (on)
            (target.*add)(handler);
        else
            (target.*remove)(handler);
    };
    if (on)
    {
        // Native handlers, removable through the stored delegates.
        const ScriptRuntime::WeakRef<SectorMapPanel> weak(this);
        m_ClickHandler = RaycastClickableMgr::ClickedHandler::From([weak](Ref<RaycastClickable> clickable) {
            if (const Ref<SectorMapPanel> map = weak.Lock(); map && Lives(map.Get()))
                map->OnRaycastClick(clickable);
        });
        m_DisputeHandler = ScriptRuntime::Delegate<void(Ref<Dispute>)>::From([weak](Ref<Dispute> dispute) {
            if (const Ref<SectorMapPanel> map = weak.Lock(); map && Lives(map.Get()))
                map->OnDisputeCompleted(dispute);
        });
    }
    if (RaycastClickableMgr::get_exists() || on)
        if (const Ref<RaycastClickableMgr> taps = RaycastClickableMgr::get_instance())
            both(*taps, &RaycastClickableMgr::add_OnClicked, &RaycastClickableMgr::remove_OnClicked, m_ClickHandler);
    m_SubscribedMap = on ? NavMap::Current() : m_SubscribedMap;
    if (const Ref<NavMap> map = m_SubscribedMap)
    {
        both(*map, &NavMap::add_OnSystemsChanged, &NavMap::remove_OnSystemsChanged, KORVO_MAP_HANDLER(UpdateNavMap));
        both(*map, &NavMap::add_OnPlacesChanged, &NavMap::remove_OnPlacesChanged, KORVO_MAP_HANDLER(UpdateNavMap));
    }
    m_SubscribedCaptain = on ? Account::get_Captain() : m_SubscribedCaptain;
    if (const Ref<Character> captain = m_SubscribedCaptain)
    {
        both(*captain, &Character::add_DisputesChanged, &Character::remove_DisputesChanged, KORVO_MAP_HANDLER(CreateAllMapMarkers));
        both(*captain, &Character::add_DisputeHistoriesChanged, &Character::remove_DisputeHistoriesChanged,
             KORVO_MAP_HANDLER(CreateAllMapMarkers));
        both(*captain, &Character::add_ShuttlesChanged, &Character::remove_ShuttlesChanged, KORVO_MAP_HANDLER(CreateAllMapMarkers));
        both(*captain, &Character::add_DisputeCompleted, &Character::remove_DisputeCompleted, m_DisputeHandler);
        both(*captain, &Character::add_MissionsChanged, &Character::remove_MissionsChanged, KORVO_MAP_HANDLER(OnMissionsChanged));
        both(*captain, &Character::add_MissionsChanged, &Character::remove_MissionsChanged, KORVO_MAP_HANDLER(UpdateCallsToAction));
        both(*captain, &Character::add_FreestandingQuestsChanged, &Character::remove_FreestandingQuestsChanged,
             KORVO_MAP_HANDLER(UpdateCallsToAction));
        both(*captain, &Character::add_DestinationChanged, &Character::remove_DestinationChanged, KORVO_MAP_HANDLER(OnDestinationChanged));
    }
    if (!on)
    {
        m_SubscribedMap = nullptr;
        m_SubscribedCaptain = nullptr;
    }
}

#undef KORVO_MAP_HANDLER

void SectorMapPanel::OnMissionsChanged()
{
    UpdateMapSystemInterfaces();
    if (Lives(this))
        CreateAllMapMarkers();
}

Ref<ReravUveruv::Transform> SectorMapPanel::Rig() const
{
    if (!mapCamera)
        return nullptr;
    const Ref<ReravUveruv::Transform> parent = mapCamera->get_transform()->get_parent();
    return parent ? parent->get_parent() : nullptr;
}

// [SECTION] Opening and closing

void SectorMapPanel::set_open(bool value)
{
    if (value == open)
        return;
    open = value;
    const Ref<UIMgr> ui = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    const Ref<HUD> hud = ui ? ui->FindPanel<HUD>() : nullptr;
    if (value)
    {
        if (ui)
            ui->GotoPanel<SectorMapUIPanel>();
        if (const Ref<CallToActionManager> calls = CallToActionManager::get_instance())
            calls->ResetCurrentIndex();
        if (const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance())
            InitZoom(config->mapStartPosition.x, config->mapStartPosition.y, config->mapStartZoom);
        const ScriptRuntime::WeakRef<SectorMapPanel> weak(this);
        SceneFader::FadeOut(kFadeSeconds, ReravUveruv::Color(0, 0, 0, 1), kFadeEase, ScriptRuntime::Delegate<void()>::From([weak] {
            const Ref<SectorMapPanel> map = weak.Lock();
            if (!map || !Lives(map.Get()) || !map->open)
                return;
            RenderingStack::Push(kMapRenderingMode);
            SceneFader::FadeIn(kFadeSeconds, ReravUveruv::Color(0, 0, 0, 1), kFadeEase, nullptr);
        }));
        if (!Lives(this))
            return;
        SetCanvasShown(MissionCanvas, true);
        if (hud && Lives(hud.Get()))
            hud->ShowMapMode();
        return;
    }
    RenderingStack::Pop(kMapRenderingMode);
    if (ui)
    {
        ui->ClosePanel<SectorMapUIPanel>();
        ui->ClosePanel<ShuttleBayPanel>();
    }
    if (!Lives(this))
        return;
    SetCanvasShown(MissionCanvas, false);
    if (hud && Lives(hud.Get()))
        hud->ShowSystemMode();
}

void SectorMapPanel::OpenWithZoom(Vector2 to, Vector2 from, float initialShare, float toZoom, float time, float delay,
                                  ScriptRuntime::Delegate<void()> onComplete)
{
    if (!open)
    {
        set_open(true);
        if (!Lives(this))
            return;
        if (!(from == Vector2::zero()))
            if (const Ref<ReravUveruv::Transform> rig = Rig())
                rig->set_position(Vector3(from.x, from.y, 0.0f));
        if (inputController)
            inputController->set_PercentZoomedOut(initialShare);
    }
    ZoomAndCenterOn(to.x, to.y, toZoom, time, delay, std::move(onComplete));
}

void SectorMapPanel::InitZoom(float x, float y, float share)
{
    if (inputController)
        inputController->set_PercentZoomedOut(share);
    if (const Ref<ReravUveruv::Transform> rig = Rig())
        rig->set_position(Vector3(x, y, 0.0f));
}

void SectorMapPanel::SetNode(const Ref<Location>& location)
{
    const Ref<NavMapSystem> system = location ? location->FindSystem() : nullptr;
    if (!system)
    {
        const String symbol = location ? location->system : String();
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(
            String(std::string(Names::kSystemMissingWarning) + (symbol.IsNull() ? std::string() : symbol.ToUTF8())).Get()));
        return;
    }
    const Vector3 at(float(system->x), float(system->y), 0.0f);
    if (shipMarker)
        shipMarker->set_localPosition(at);
    if (const Ref<ReravUveruv::Transform> rig = Rig())
        rig->set_position(at);
    if (inputController)
        inputController->set_PercentZoomedIn(0.5f);
}

void SectorMapPanel::NextCallToAction()
{
    const Ref<CallToActionManager> calls = CallToActionManager::get_instance();
    const Ref<NavMapCallToAction> next = calls ? calls->LocateCallToAction(1) : nullptr;
    if (next && Lives(this))
        ZoomAndCenterOn(next->position.x, next->position.y, -1.0f, 0.0f, 0.0f, nullptr);
}

void SectorMapPanel::UpdateCallsToAction()
{
    CreateAllMapMarkers();
    // The overlay's badge follows the manager's count event.
    CallToActionManager::DispatchNotificationChange();
}

void SectorMapPanel::ToggleChildren(bool active)
{
    const Ref<ReravUveruv::Transform> self = get_transform();
    for (int32_t i = 0; i < self->get_childCount(); ++i)
        self->GetChild(i)->get_gameObject()->SetActive(active);
}

// [SECTION] Per frame

void SectorMapPanel::LateUpdate()
{
    const Ref<GameInit> game = GameInit::get_exists() ? GameInit::get_instance() : nullptr;
    if (!game || game->get_currentViewMode() != kMapViewMode)
        return;
    ScaleCallToAction();
    AlphaElements();
    if (!cameraTweening && !mapLock && inputController)
    {
        const bool overInterface = RaycastClickable::IsPointerOverUI();
        if (ReravUveruv::Input::GetMouseButton(0) || ReravUveruv::Input::touchCount() > 0)
        {
            if (!dragging && overInterface)
                pressStartedOverUi = true;
        }
        else
        {
            dragging = false;
            pressStartedOverUi = false;
        }
        if (!((!dragging && overInterface) || pressStartedOverUi))
            dragging = inputController->ProcessInput();
        inputController->Update();
    }
    ClampRig();
}

void SectorMapPanel::ScaleCallToAction()
{
    if (!MissionCanvas || !inputController)
        return;
    const float t = std::clamp((inputController->get_PercentZoomedIn() - scalingStartCTA) / scalingEndCTA, 0.0f, 1.0f);
    const float scale = minCTAScale + t * (maxCTAScale - minCTAScale);
    const Ref<ReravUveruv::Transform> canvas = MissionCanvas->get_transform();
    for (int32_t i = 0; i < canvas->get_childCount(); ++i)
        canvas->GetChild(i)->set_localScale(Vector3(scale, scale, scale));
}

void SectorMapPanel::CalculateSectorBounds()
{
    minX = minY = kBoundsStartMin;
    maxX = maxY = kBoundsStartMax;
    boundsFound = false;
    const Ref<NavMap> map = NavMap::Current();
    for (int32_t i = 0; map && map->systems && i < map->systems->Count(); ++i)
    {
        const Ref<NavMapSystem>& system = (*map->systems)[i];
        if (!system || system->faction.IsNull() || system->name.IsNull() || system->name.ToUTF8().empty())
            continue;
        if (!UsableCoordinates(*system))
        {
            ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(
                String(std::string(Names::kBadCoordinatesWarning) + (system->symbol.IsNull() ? std::string() : system->symbol.ToUTF8())).Get()));
            continue;
        }
        minX = std::min(minX, float(system->x));
        maxX = std::max(maxX, float(system->x));
        minY = std::min(minY, float(system->y));
        maxY = std::max(maxY, float(system->y));
        boundsFound = true;
    }
}

void SectorMapPanel::ClampRig()
{
    // With no system to bound the map, the rig stays where it is.
    const Ref<ReravUveruv::Transform> rig = Rig();
    if (!boundsFound || !rig)
        return;
    Vector3 at = rig->get_position();
    const auto clampAxis = [](float value, float low, float high) {
        if (!std::isfinite(value))
            return low;
        return value < low ? low : (value > high ? high : value);
    };
    at.x = clampAxis(at.x, minX, maxX);
    at.y = clampAxis(at.y, minY, maxY);
    rig->set_position(at);
}

// [SECTION] Fly-to

void SectorMapPanel::ZoomAndCenterOn(float x, float y, float zoom, float duration, float delay, ScriptRuntime::Delegate<void()> onComplete)
{
    const Ref<ReravUveruv::Transform> rig = Rig();
    if (!rig || !inputController)
    {
        if (onComplete)
            onComplete();
        return;
    }
    cameraTweening = true;
    const Vector3 from = rig->get_position();
    const float distance = Vector2::Distance(Vector2(from.x, from.y), Vector2(x, y));
    const float f = distance / kFlyUnits;
    const float span = zoomLimits.y - zoomLimits.x;
    if (duration == 0.0f)
        duration = f * travelTimePerDistance + kFlyBaseSeconds;
    if (zoom == -1.0f)
        zoom = railsCameraZoomLevel;
    const float peak = zoomOutPerDistance * f * span;

    const std::shared_ptr<Tween::Sequence> move = Tween::Sequence::Create();
    const Ref<ReravUveruv::Transform> target = rig;
    const auto position = Tween::Tweens::To(
        [target] {
            const Vector3 at = target->get_position();
            return Vector2(at.x, at.y);
        },
        [target](Vector2 at) { target->set_position(Vector3(at.x, at.y, target->get_position().z)); }, Vector2(x, y), duration,
        target->GetInstanceID());
    position->SetEase(Tween::Ease::OutCirc);
    move->Insert(delay, position);

    const Ref<MapCameraInputController> controller = inputController;
    const auto zoomTo = [controller, target](float end, float seconds, Tween::Ease ease) {
        const auto tween = Tween::Tweens::To([controller] { return controller->get_CurrentZoom(); },
                                             [controller](float value) { controller->SetZoom(value); }, end, seconds, target->GetInstanceID());
        tween->SetEase(ease);
        return tween;
    };
    const std::shared_ptr<Tween::Sequence> zooming = Tween::Sequence::Create();
    if (inputController->get_CurrentZoom() > peak)
        zooming->Append(zoomTo(zoom, duration, Tween::Ease::OutCirc));
    else
    {
        zooming->Append(zoomTo(peak, duration / 2.0f, Tween::Ease::OutSine));
        zooming->Append(zoomTo(zoom, duration / 2.0f, Tween::Ease::InSine));
    }
    move->Insert(delay, zooming);
    const ScriptRuntime::WeakRef<SectorMapPanel> weak(this);
    move->OnComplete([weak, onComplete] {
        const Ref<SectorMapPanel> map = weak.Lock();
        if (map && Lives(map.Get()))
            map->cameraTweening = false;
        if (onComplete)
            onComplete();
    });
}

// [SECTION] Taps

void SectorMapPanel::OnRaycastClick(Ref<RaycastClickable> clickable)
{
    if (!clickable || !Lives(clickable.Get()) || !mapCamera || RaycastClickable::Detection().raycastCamera.Get() != mapCamera.Get())
        return;
    const String kind = clickable->filterName;
    if (kind == String(Names::kStarKind))
    {
        const Ref<SectorMapStar> star = clickable->GetComponent<SectorMapStar>();
        if (!star)
            return;
        if (mapLock && star->system && mapLock->StarLocked(star->system->symbol))
            return;
        const Vector3 at = star->get_transform()->get_localPosition();
        ZoomAndCenterOn(at.x, at.y, -1.0f, 0.0f, 0.0f, nullptr);
    }
    else if (kind == String(Names::kPlaceKind))
    {
        const Ref<ReravUveruv::Transform> parent = clickable->get_transform()->get_parent();
        const Ref<MapPlaces> marker = parent ? parent->GetComponent<MapPlaces>() : nullptr;
        if (!marker)
            return;
        if (mapLock && marker->place && mapLock->PoiLocked(marker->place->symbol))
            return;
        marker->Click();
    }
}

// [SECTION] Dispute resolution

void SectorMapPanel::OnDisputeCompleted(Ref<Dispute> dispute)
{
    const ScriptRuntime::WeakRef<SectorMapPanel> weak(this);
    // Once the response is applied: its quest result's rewards in the resolution popup first, the
    // sequence when the popup closes; without rewards (or without a popup) the sequence at once.
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([weak, dispute](Ref<NetMsgResponse> response) {
        const auto begin = [weak, dispute] {
            const Ref<SectorMapPanel> map = weak.Lock();
            if (map && Lives(map.Get()))
                map->BeginResolutionFX(dispute);
        };
        const Ref<EphemeralQuestResponse> result = ScriptRuntime::New<EphemeralQuestResponse>();
        result->Init();
        if (response)
            response->DeserializeInto(result.Get());
        if (result->HasRewards() && DisputeResolutionPopup::Show(dispute, result->rewards, ScriptRuntime::Delegate<void()>::From(begin)))
            return;
        begin();
    }));
}

void SectorMapPanel::BeginResolutionFX(Ref<Dispute> dispute)
{
    const Ref<SectorMapPanel> map = get_instance();
    if (!map)
        return;
    map->set_open(true);
    if (Lives(map.Get()))
        map->StartCoroutine(map->DisputeResolutionFX(dispute));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SectorMapPanel::DisputeResolutionFX(Ref<Dispute> dispute)
{
    const Ref<SectorMapPanel> self = Self();
    std::vector<Ref<NavMapSystem>> systems;
    if (const Ref<NavMap> map = NavMap::Current(); map && dispute && dispute->systems)
        for (int32_t i = 0; i < dispute->systems->Count(); ++i)
            if (const Ref<NavMapSystem> system = map->FindSystem((*dispute->systems)[i]))
                systems.push_back(system);
    for (const Ref<NavMapSystem>& system : systems)
    {
        ZoomAndCenterOn(float(system->x) + kResolutionOffset.x, float(system->y) + kResolutionOffset.y, kResolutionZoom, 0.0f, 0.0f, nullptr);
        co_yield ReravUveruv::WaitForSeconds::Create(kResolutionLead);
        if (!Lives(self.Get()))
            co_return;
        if (const Ref<SectorMapStar> star = system->star.Lock(); star && Lives(star.Get()))
            star->StartCoroutine(star->DisputeFX());
        co_yield ReravUveruv::WaitForSeconds::Create(kResolutionHold);
        if (!Lives(self.Get()))
            co_return;
    }
    if (dispute)
        ZoomAndCenterOn(dispute->mapPosition.x, dispute->mapPosition.y, kResolutionZoom, 0.0f, 0.0f, nullptr);
}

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
Ref<SectorMapPanelBuilder> SectorMapPanelBuilder::FromCenter()
{
    // As the start points were set against: the maxima halved, the minima whole.
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        fromPoint = Vector2(map->minX + map->maxX * 0.5f, map->minY + map->maxY * 0.5f);
    return Self();
}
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
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    const Vector2 limits = map ? map->zoomLimits : Vector2(1.5f, 15.0f);
    toZoom = limits.x + share * (limits.y - limits.x);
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

namespace
{
// The sector map as rendering mode 1: its children and camera, which then takes tap rays.
void HideSectorMap()
{
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    if (!map || !Lives(map.Get()))
        return;
    map->ToggleChildren(false);
    if (map->mapCamera && Lives(map->mapCamera.Get()))
        map->mapCamera->set_enabled(false);
}

void ShowSectorMap()
{
    const Ref<SectorMapPanel> map = SectorMapPanel::get_instance();
    if (!map || !Lives(map.Get()))
        return;
    if (map->mapCamera && Lives(map->mapCamera.Get()))
    {
        map->mapCamera->set_enabled(true);
        RaycastClickable::Detection().raycastCamera = map->mapCamera;
    }
    if (Lives(map.Get()))
        map->ToggleChildren(true);
}
}

void RegisterSectorMapClasses(ScriptRuntime::ImageBuilder& image)
{
    RenderingStack::SetView(RenderingStack::kSectorMap, {&HideSectorMap, &ShowSectorMap});
    image.Class<MapLock>("", "MapLock").Field("unlockedStars", &MapLock::unlockedStars).Field("unlockedPois", &MapLock::unlockedPois);
    image.Class<AlphaElement>("", "AlphaElement");
    image.Class<SectorMapPanel>("", "SectorMapPanel")
        .Messages()
        .Field("open", &SectorMapPanel::open)
        .Field("MissionCanvas", &SectorMapPanel::MissionCanvas)
        .Field("disputeInfoPrefab", &SectorMapPanel::disputeInfoPrefab)
        .Method<&SectorMapPanel::UpdateNavMap>("UpdateNavMap")
        .Method<&SectorMapPanel::CreateAllMapMarkers>("CreateAllMapMarkers")
        .Method<&SectorMapPanel::OnMissionsChanged>("OnMissionsChanged")
        .Method<&SectorMapPanel::UpdateCallsToAction>("UpdateCallsToAction")
        .Method<&SectorMapPanel::OnDestinationChanged>("OnDestinationChanged");
    image.Class<SectorMapPanelBuilder>("SectorMapPanel", "Builder");
}
}
