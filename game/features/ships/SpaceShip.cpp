#include "game/features/ships/ShipsPanels.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/startup/GameInit.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/MapCamera.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/ships/SpaceShipRoom.h"
#include "game/features/social/Social.h"
#include "game/platform/Quality.h"
#include "game/presentation/AnimationDirector.h"
#include "game/presentation/CameraMotion.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/SidePanels.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Transform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

bool Alive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void LogError(const std::string& text, const ReravUveruv::Object* context = nullptr)
{
    const Ref<ScriptingObject> message(String(text).Get());
    if (context)
        ReravUveruv::Debug::LogError(message, Ref<ReravUveruv::Object>(const_cast<ReravUveruv::Object*>(context)));
    else
        ReravUveruv::Debug::LogError(message);
}

Vector2 PointerPosition()
{
    const Vector3 mouse = ReravUveruv::Input::mousePosition();
    return Vector2(mouse.x, mouse.y);
}

// Each angle moved by at most 180 degrees towards its target (the shortest way round).
Vector3 ShortestEuler(const Vector3& from, const Vector3& to)
{
    const auto near = [](float a, float b) { return a + std::remainder(b - a, 360.0f); };
    return Vector3(near(from.x, to.x), near(from.y, to.y), near(from.z, to.z));
}

float Finite(float value, float fallback = 0) { return std::isfinite(value) ? value : fallback; }

Ref<ZoomCamState>& ShipZoom()
{
    static Ref<ZoomCamState> s_State;
    return s_State;
}
Ref<ZoomCamState>& RoomZoom()
{
    static Ref<ZoomCamState> s_State;
    return s_State;
}
[[maybe_unused]] const bool s_ZoomReset = (ScriptRuntime::RegisterResetHook("SpaceShip.zoomStates",
                                                                            [] {
                                                                                ShipZoom() = nullptr;
                                                                                RoomZoom() = nullptr;
                                                                            }),
                                           true);
}

SpaceShip::SpaceShip() = default;
SpaceShip::~SpaceShip() = default;

Ref<ZoomCamState>& SpaceShip::shipZoomState() { return ShipZoom(); }
Ref<ZoomCamState>& SpaceShip::roomZoomState() { return RoomZoom(); }

Ref<SpaceShipModel> SpaceShip::get_model() const { return Alive(model.Get()) ? model->GetComponent<SpaceShipModel>() : nullptr; }

void SpaceShip::set_inWarp(bool value)
{
    const Ref<SpaceShipModel> shown = get_model();
    if (!shown)
    {
        LogError("The ship has no model to warp", this);
        return;
    }
    if (value != shown->get_inWarp())
        shown->set_inWarp(value);
    inWarp = value;
    if (value)
        UIMgr::get_Instance()->GotoPanel<CinematicBarsPanel>();
    else
        UIMgr::get_Instance()->ClosePanel<CinematicBarsPanel>();
}

// [SECTION] The model

String SpaceShip::GetModelName()
{
    const Ref<Character> captain = Account::get_Captain();
    if (captain != character && character)
        character->remove_CurrentShipChanged(ScriptRuntime::Delegate<void()>::Bind<&SpaceShip::OnShipChanged>(Ref<SpaceShip>(this)));
    character = captain;
    if (!character)
        return String(kDefaultModelName);
    const auto handler = ScriptRuntime::Delegate<void()>::Bind<&SpaceShip::OnShipChanged>(Ref<SpaceShip>(this));
    character->remove_CurrentShipChanged(handler);
    character->add_CurrentShipChanged(handler);
    const Ref<Ship> ship = character->get_CurrentShip();
    return ship && !ship->modelName.IsEmpty() ? ship->modelName : String(kDefaultModelName);
}

void SpaceShip::LoadModelAsync() { StartCoroutine(DoModelLoadAsync(GetModelName())); }

void SpaceShip::OnShipChanged()
{
    const Ref<Ship> ship = character ? character->get_CurrentShip() : nullptr;
    StartCoroutine(DoModelLoadAsync(ship && !ship->modelName.IsEmpty() ? ship->modelName : String(kDefaultModelName)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef SpaceShip::DoModelLoadAsync(String name)
{
    const std::shared_ptr<ContentLoad> load = SpaceShipModel::LoadModel(name, true);
    while (load && !load->IsDone())
    {
        co_yield nullptr;
        if (!Alive(this))
            co_return;
    }
    // The old model stays until the new one is ready.
    UnloadModel();
    loadedModelName = name;
    const Ref<GameObject> prefab = load ? ReravUveruv::As<GameObject>(load->GetAsset().Get()) : nullptr;
    if (!Alive(prefab.Get()))
    {
        LogError("The ship model " + name.ToUTF8() + " did not load", this);
        co_return;
    }
    const Ref<GameObject> object = ShipContent::Source().Instantiate(prefab);
    const Ref<SpaceShipModel> loaded = object ? object->GetComponent<SpaceShipModel>() : nullptr;
    if (!loaded)
    {
        if (object)
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(object.Get()));
        LogError("The ship model " + name.ToUTF8() + " has no model component", this);
        co_return;
    }
    model = object;
    inWarp = loaded->get_inWarp();
    const Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
    Ref<Transform> anchor;
    if (setup)
    {
        if (CompareShipToModelSize())
            anchor = setup->currentSlot ? setup->currentSlot->transform : nullptr;
        else
            anchor = setup->GetFirstShipParent(true);
    }
    if (Alive(anchor.Get()))
    {
        get_transform()->set_position(anchor->get_position());
        get_transform()->set_rotation(anchor->get_rotation());
    }
    else
        LogError("No slot for the ship model " + name.ToUTF8(), this);
    object->get_transform()->SetParent(get_transform(), false);
    object->get_transform()->set_localPosition(Vector3(0, 0, 0));
    object->get_transform()->set_localRotation(Quaternion::identity());
    if (character)
        loaded->SetShip(character->get_CurrentShip());
    loaded->ShowRooms(showRooms);
    CameraStart();
}

void SpaceShip::UnloadModel()
{
    if (Alive(model.Get()))
    {
        model->get_transform()->SetParent(nullptr);
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(model.Get()));
    }
    model = nullptr;
    inWarp = false;
    if (!loadedModelName.IsNull())
        SpaceShipModel::UnloadModel(loadedModelName, true);
    loadedModelName = nullptr;
}

bool SpaceShip::CompareShipToModelSize()
{
    const Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
    const Ref<SpaceShipModel> shown = get_model();
    if (!setup || !setup->currentSlot || !shown)
        return true;
    const int32_t size = shown->sizeClass;
    switch (setup->currentSlot->type)
    {
    case SlotType::Large:
        return true;
    case SlotType::Medium:
        if (size == 0 || size == 1)
            return true;
        if (size != 2)
            LogError("Unknown ship size class " + std::to_string(size), this);
        return false;
    case SlotType::Small:
        return size == 0;
    default:
        return true;
    }
}

// [SECTION] Slots and travel

void SpaceShip::Goto(int32_t slotIndex)
{
    const Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
    if (!setup)
    {
        LogError("No feature setup to place the ship in", this);
        return;
    }
    setup->InitAvailableFriends(false);
    const std::vector<Ref<Transform>> parents = setup->GetShipParents();
    if (parents.empty())
    {
        LogError("The feature setup has no ship slot", this);
        return;
    }
    const int32_t count = int32_t(parents.size());
    if (slotIndex < 0 || slotIndex >= count)
        slotIndex = ReravUveruv::Random::Range(0, count);
    shipParent = parents[size_t(slotIndex)];
    if (Alive(shipParent.Get()))
    {
        get_transform()->set_position(shipParent->get_position());
        get_transform()->set_rotation(shipParent->get_rotation());
    }
    if (Alive(setup->postcardCamera.Get()))
        LookAt(setup->postcardCamera, 0.5f);
    else if (!setup->slots.empty() && Alive(setup->slots.front().transform.Get()))
        LookAt(setup->slots.front().transform, 0.5f);
}

void SpaceShip::LookAt(const Ref<Transform>& target, float zoomT)
{
    if (!Alive(target.Get()))
        return;
    const float zoom = ReravUveruv::Mathf::Lerp(shipZoomRange.x, shipZoomRange.y, zoomT);
    Vector3 direction = target->get_position() - get_transform()->get_position();
    const Vector3 to = direction.sqrMagnitude() > 0 ? Quaternion::LookRotation(direction.normalized()).eulerAngles() : orbitRotation.eulerAngles();
    KillTweens();
    const ScriptRuntime::WeakRef<SpaceShip> weak(this);
    const Vector3 from = orbitRotation.eulerAngles();
    lookTween = Tween::Tweens::ToRotation([weak] { return weak.Lock()->orbitRotation.eulerAngles(); },
                                          [weak](Vector3 euler) { weak.Lock()->orbitRotation = Quaternion::Euler(euler); },
                                          ShortestEuler(from, to), kLookSeconds, GetInstanceID());
    lookTween->SetEase(Tween::Ease::InOutSine);
    if (const Ref<ZoomCamState>& state = shipZoomState())
        state->Return(zoom, kLookSeconds, int32_t(Tween::Ease::OutCirc));
}

std::shared_ptr<Tween::TweenBase> SpaceShip::MoveShipForTravel(bool departing)
{
    const Ref<Transform> self = get_transform();
    self->SetParent(nullptr, true);
    const Vector3 forward = self->get_forward();
    if (departing)
    {
        const auto move = Tween::Tweens::Move(self, self->get_position() + forward * kTravelDistance, kDepartSeconds);
        move->SetEase(Tween::Ease::InCubic);
        return move;
    }
    const Ref<FeatureSetup> setup = FeatureSetup::get_currentSetup();
    if (setup && Alive(setup->currentAnchor.Get()))
        self->set_position(setup->currentAnchor->get_transform()->get_position() - forward * kTravelDistance);
    else
        LogError("No travel anchor to arrive at", this);
    const auto move = Tween::Tweens::Move(self, self->get_position() + forward * kTravelDistance, kArriveSeconds);
    move->SetEase(Tween::Ease::OutCubic);
    return move;
}

// [SECTION] Rooms and the camera

void SpaceShip::ShowRooms(bool show)
{
    showRooms = show;
    if (const Ref<SpaceShipModel> shown = get_model())
        shown->ShowRooms(show);
}

void SpaceShip::SwitchShot(const Ref<LayeredCamShot>& target)
{
    targetShot = target;
    if (Alive(currentShot.Get()))
        currentShot->RampWeight(kRoomSwitchSeconds, 0, int32_t(Tween::Ease::InOutCubic));
    target->RampWeight(kRoomSwitchSeconds, 1, int32_t(Tween::Ease::InOutCubic));
}

void SpaceShip::GotoCameraForRoom(const Ref<SpaceShipRoom>& room)
{
    if (!Alive(room.Get()) || !Alive(room->shot.Get()))
        return;
    SwitchShot(room->shot);
    if (room->shot == mainShot && shipZoomState())
        shipZoomState()->set_Zoom(1.0f);
}

void SpaceShip::ReturnFromRoomCamera()
{
    if (!Alive(mainShot.Get()))
        return;
    SwitchShot(mainShot);
    if (shipZoomState())
        shipZoomState()->set_Zoom(1.0f);
}

void SpaceShip::GotoBackshot(float zoom, float duration)
{
    if (!targetShot && Alive(mainShot.Get()) && mainShot->weight == 0)
        targetShot = mainShot;
    if (const Ref<ZoomCamState>& state = shipZoomState(); state && state->get_Zoom() != zoom)
        state->Return(zoom, duration, int32_t(Tween::Ease::OutCirc));
}

void SpaceShip::KillTweens()
{
    if (lookTween)
        lookTween->Kill();
    lookTween = nullptr;
}

void SpaceShip::CameraStart()
{
    if (const Ref<SpaceShipModel> shown = get_model())
        shipZoomRange = shown->shipZoom;
    shipZoomState() = ZoomCamState::Create(shipCamPosition, shipZoomRange, kZoomDampening, kZoomTouchMultiplier);
    roomZoomState() = ZoomCamState::Create(roomCamPosition, roomZoomRange, kZoomDampening, kZoomTouchMultiplier);
    ReInit();
}

void SpaceShip::ReInit()
{
    if (Alive(mainShot.Get()))
    {
        mainShot->weight = 1.0f;
        if (SpaceCamera::get_exists())
            if (const Ref<ReravUveruv::Camera> camera = SpaceCamera::get_instance()->get_cam())
            {
                camera->get_transform()->set_position(mainShot->get_transform()->get_position());
                camera->get_transform()->set_rotation(mainShot->get_transform()->get_rotation());
                if (const Ref<ReravUveruv::Camera> shotCamera = mainShot->get_cam())
                    camera->set_fieldOfView(shotCamera->get_fieldOfView());
            }
    }
    currentShot = mainShot;
    lastPointer = PointerPosition();
}

void SpaceShip::LateUpdate()
{
    if (Alive(model.Get()))
        CameraLateUpdate();
}

void SpaceShip::CameraLateUpdate()
{
    const Ref<ZoomCamState> shipState = shipZoomState();
    if (!shipState)
        return;
    if (Alive(targetShot.Get()) && targetShot->weight >= 1.0f)
    {
        currentShot = targetShot;
        targetShot = nullptr;
    }
    else if (targetShot && !Alive(targetShot.Get()))
        targetShot = nullptr;
    Vector2 delta(0, 0);
    const bool viewNormal = !GameInit::get_exists() || GameInit::get_instance()->get_currentViewMode() == 0;
    const bool inputOn = !targetShot && ReravUveruv::GUIUtility::get_hotControl() == 0 && viewNormal &&
                         !(UIMgr::get_exists() && UIMgr::get_Instance()->IsWorldBlocked());
    const Vector2 pointer = PointerPosition();
    if (inputOn)
    {
        if (currentShot == mainShot)
        {
            const int32_t touches = ReravUveruv::Input::touchCount();
            if (touches == 1 && ReravUveruv::Input::GetTouch(0).phase() == ReravUveruv::TouchPhase::Moved)
            {
                const float inches = ScreenUtl::get_ScreenSizeInches();
                const Vector2 d = ReravUveruv::Input::GetTouch(0).deltaPosition() * (kTouchDragScale * 1.0f / inches);
                delta = Vector2(d.x, -d.y);
                KillTweens();
            }
            else if (touches == 0 && ReravUveruv::Input::GetMouseButton(0))
            {
                delta = Vector2((lastPointer.x - pointer.x) * kMouseDragScale, (pointer.y - lastPointer.y) * kMouseDragScale);
                KillTweens();
            }
            // A screen of no size or a huge jump: no turn from it.
            delta = Vector2(Finite(delta.x), Finite(delta.y));
            delta.y = std::clamp(delta.y, dragLimit.x, dragLimit.y);
        }
        shipState->DoStandardInput();
        if (roomZoomState())
            roomZoomState()->DoStandardInput();
    }
    orbitVelocity = orbitVelocity + delta;
    orbitVelocity = Vector2(Finite(orbitVelocity.x), Finite(orbitVelocity.y));
    lastPointer = pointer;

    Vector3 e = orbitRotation.eulerAngles();
    if (e.x > 180 && e.x < 360 + pitchLimits.x && orbitVelocity.y < 0)
        orbitVelocity.y = 0;
    if (e.x < 180 && e.x > pitchLimits.y && orbitVelocity.y > 0)
        orbitVelocity.y = 0;
    orbitRotation = Quaternion::Euler(e.x + orbitVelocity.y, e.y + orbitVelocity.x, e.z);

    if (Alive(mainShot.Get()))
    {
        if (const Ref<Transform> pivot = mainShot->get_transform()->get_parent())
            pivot->set_rotation(orbitRotation);
        shipState->ComputePosition(mainShot->get_transform(), 1.0f);
    }
    const Ref<LayeredCamMgr> manager = LayeredCamMgr::get_Instance();
    if (const Ref<LayeredCamShot::Drift> drift = Alive(manager.Get()) ? manager->GetComponent<LayeredCamShot::Drift>() : nullptr;
        Alive(drift.Get()))
    {
        const Vector2 range = shipState->get_ZoomRange();
        const float t = range.y != range.x ? (shipState->get_Zoom() - range.x) / (range.y - range.x) : 0.0f;
        drift->strength = ReravUveruv::Mathf::Lerp(kDriftNear, kDriftFar, t);
    }
    if (const Ref<ZoomCamState> roomState = roomZoomState())
        for (const Ref<SpaceShipRoom>& room : std::vector<Ref<SpaceShipRoom>>(SpaceShipRoom::enabledRooms()))
            if (Alive(room.Get()) && Alive(room->shot.Get()) && room->shot->get_transform()->get_parent())
                roomState->ComputePosition(room->shot->get_transform(), room->get_transform()->get_localScale().x);
    orbitVelocity = orbitVelocity * orbitDamping;
}

// [SECTION] Lifecycle

void SpaceShip::UpdateFriends() { FeatureSetup::UpdateFriends(); }

void SpaceShip::Awake() { SingletonViroZizuvadez::Awake(); }

void SpaceShip::Start()
{
    UpdateFriends();
    if (const Ref<Account> account = Account::get_Instance(); account && account->locationChannels)
    {
        const auto handler = ScriptRuntime::Delegate<void()>::Bind<&SpaceShip::UpdateFriends>(Ref<SpaceShip>(this));
        account->locationChannels->OnChanged -= handler;
        account->locationChannels->OnChanged += handler;
    }
}

void SpaceShip::OnDestroy()
{
    const Ref<SpaceShip> self(this);
    if (const Ref<Account> account = Account::get_Instance(); account && account->locationChannels)
        account->locationChannels->OnChanged -= ScriptRuntime::Delegate<void()>::Bind<&SpaceShip::UpdateFriends>(self);
    if (character)
        character->remove_CurrentShipChanged(ScriptRuntime::Delegate<void()>::Bind<&SpaceShip::OnShipChanged>(self));
    character = nullptr;
    KillTweens();
    SingletonViroZizuvadez::OnDestroy();
}

void RegisterSpaceShipClasses(ScriptRuntime::ImageBuilder& image)
{
    // The directors' ship actor: the director of the player's ship model.
    AnimationAssistantDirector::ShipDirector() = []() -> Ref<AnimationAssistantDirector> {
        if (!SpaceShip::get_exists())
            return nullptr;
        const Ref<SpaceShipModel> model = SpaceShip::get_instance()->get_model();
        return model && IsLiveObject(model.Get()) ? model->animAD : nullptr;
    };
    ScriptRuntime::ClassBuilder<SpaceShip> ship = image.Class<SpaceShip>("", "SpaceShip");
    ship.Field("showRooms", &SpaceShip::showRooms)
        .Field("mainShot", &SpaceShip::mainShot)
        .Field("inSubspaceTravel", &SpaceShip::inSubspaceTravel)
        .Method<&SpaceShip::Start>("Start")
        .Method<&SpaceShip::LateUpdate>("LateUpdate")
        .Method<&SpaceShip::UpdateFriends>("UpdateFriends")
        .Method<&SpaceShip::OnShipChanged>("OnShipChanged");
    SingletonMessages(ship);
}
}
