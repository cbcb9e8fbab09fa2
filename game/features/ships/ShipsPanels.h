#pragma once
// The player's ship in the space scene, and the ship list (ShipSchematics.h). The battle start
// screen is ShipBattleStartPanel.h.
//
// SpaceShip is declared here, low in the library graph, so the HUD, the location features and the
// battle scene read its state (travel flags, the model's object, its slot); its behaviour (loading
// the model, slots, travel flights, the orbit camera) is defined in SpaceShip.cpp, in the player
// ship's library above the location features, the ship model and the HUD, which also registers
// the class.

#include "game/features/ships/ShipSchematics.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <memory>

namespace Tween
{
class TweenBase;
}

namespace Game
{
class Character;
class LayeredCamShot;
class SpaceShipModel;
class SpaceShipRoom;
class ZoomCamState;

// The captain's ship: loads the model of the current ship, places it at a slot of the location,
// moves it for travel, keeps the warp and subspace flags, and orbits its camera around it. It must
// be placed in a scene.
class SpaceShip final : public SingletonViroZizuvadez<SpaceShip, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SpaceShip, ReravUveruv::ViroZizuvadez)
public:
    // The model shown when the captain has no current ship.
    static constexpr char kDefaultModelName[] = "ship_default_hd";
    static constexpr float kLookSeconds = 3.0f;
    static constexpr float kTravelDistance = 200.0f;
    static constexpr float kDepartSeconds = 1.5f;
    static constexpr float kArriveSeconds = 1.0f;
    static constexpr float kRoomSwitchSeconds = 1.0f;
    static constexpr float kTouchDragScale = 0.2f;
    static constexpr float kMouseDragScale = 0.1f;
    static constexpr float kDriftNear = 0.1f;
    static constexpr float kDriftFar = 1.25f;
    static constexpr float kZoomDampening = 0.85f;
    static constexpr float kZoomTouchMultiplier = 0.01f;

    SpaceShip();
    ~SpaceShip() override;

    ScriptRuntime::Ref<Character> character;
    bool showRooms = false;
    ScriptRuntime::String loadedModelName;
    ReravUveruv::Vector3 shipCamPosition = ReravUveruv::Vector3(0, 0, -1.6f);
    ReravUveruv::Vector2 shipZoomRange = ReravUveruv::Vector2(0.6f, 6.0f);
    ReravUveruv::Vector3 roomCamPosition = ReravUveruv::Vector3(0, 0, -1);
    ReravUveruv::Vector2 roomZoomRange = ReravUveruv::Vector2(0.6f, 2.0f);
    ScriptRuntime::Ref<LayeredCamShot> mainShot;
    ScriptRuntime::Ref<LayeredCamShot> currentShot;
    ScriptRuntime::Ref<LayeredCamShot> targetShot;
    ReravUveruv::Vector2 lastPointer;
    ReravUveruv::Vector2 orbitVelocity;
    ReravUveruv::Quaternion orbitRotation = ReravUveruv::Quaternion::identity();
    std::shared_ptr<Tween::TweenBase> lookTween;
    // The loaded model's object (get_model gives its component); none while nothing is loaded.
    ScriptRuntime::Ref<ReravUveruv::GameObject> model;
    // The model's warp flag as set_inWarp and the load left it.
    bool inWarp = false;
    bool inSubspaceTravel = false;
    // The slot transform chosen by Goto.
    ScriptRuntime::Ref<ReravUveruv::Transform> shipParent;
    // The culling mask of the ship's own reflection probe.
    int32_t probeCullingMask = -1;

    static inline const ReravUveruv::Vector2 dragLimit = ReravUveruv::Vector2(-3, 3);
    static inline const ReravUveruv::Vector2 pitchLimits = ReravUveruv::Vector2(-55, 55);
    static constexpr float orbitDamping = 0.8f;
    static ScriptRuntime::Ref<ZoomCamState>& shipZoomState();
    static ScriptRuntime::Ref<ZoomCamState>& roomZoomState();

    bool IsDontDestroyOnLoad() override { return false; }

    ScriptRuntime::Ref<SpaceShipModel> get_model() const;
    // A missing model counts as being in warp.
    bool get_inWarp() const { return !model || inWarp; }
    void set_inWarp(bool value);
    bool get_inSubspaceTravel() const { return inSubspaceTravel; }
    void set_inSubspaceTravel(bool value) { inSubspaceTravel = value; }
    bool get_canPlayCinematics() const { return !inSubspaceTravel && !get_inWarp(); }
    const ScriptRuntime::Ref<ReravUveruv::Transform>& get_shipParent() const { return shipParent; }
    void set_shipParent(ScriptRuntime::Ref<ReravUveruv::Transform> value) { shipParent = std::move(value); }

    ScriptRuntime::String GetModelName();
    void LoadModelAsync();
    ScriptRuntime::IEnumeratorRef DoModelLoadAsync(ScriptRuntime::String name);
    void OnShipChanged();
    // The model destroyed and its bundle released.
    void UnloadModel();
    bool CompareShipToModelSize();
    void Goto(int32_t slotIndex);
    void LookAt(const ScriptRuntime::Ref<ReravUveruv::Transform>& target, float zoomT);
    std::shared_ptr<Tween::TweenBase> MoveShipForTravel(bool departing);
    void ShowRooms(bool show);
    void GotoCameraForRoom(const ScriptRuntime::Ref<SpaceShipRoom>& room);
    void ReturnFromRoomCamera();
    void GotoBackshot(float zoom, float duration);
    void KillTweens();
    void CameraStart();
    void ReInit();
    void UpdateFriends();

    void Awake() override;
    void Start();
    void OnDestroy() override;
    void LateUpdate();
    void CameraLateUpdate();

private:
    void SwitchShot(const ScriptRuntime::Ref<LayeredCamShot>& target);
};

// The player ship's class (SpaceShip.cpp).
void RegisterSpaceShipClasses(ScriptRuntime::ImageBuilder& image);
}
