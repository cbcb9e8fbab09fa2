#pragma once
// Travel across the sector map: the captain's new destination becomes local travel (another place
// of the same system: the ship departs, the screen fades to black, the scene loads, the ship
// arrives) or a warp (another system: the map's ship marker glides there, the ship jumps to warp
// with a flash while the scene loads, and the arrival is reported to the server). Both end by
// raising the sector map's arrival event. MapTravel sits on the sector map's object and runs the
// travels as coroutines there; TravelAnchor holds the ship during its travel animations.

#include "game/features/map/SectorMap.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>
#include <memory>

namespace Tween
{
class TweenBase;
}

namespace Game
{
class AnimationAssistantDirector;
class Character;

// The travel animations' holder in a location: its mounts' poses are recorded on start.
class TravelAnchor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TravelAnchor, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> mount;
    ReravUveruv::Vector3 mountPosition;
    ReravUveruv::Quaternion mountRotation = ReravUveruv::Quaternion::identity();
    ScriptRuntime::Ref<ReravUveruv::Transform> secondMount;
    ReravUveruv::Vector3 secondMountPosition;
    ReravUveruv::Quaternion secondMountRotation = ReravUveruv::Quaternion::identity();
    ScriptRuntime::Ref<AnimationAssistantDirector> director;

    void Start();
    void Reset();
};

class MapTravel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MapTravel, ReravUveruv::ViroZizuvadez)
public:
    // The director's designations of the ship's travel clips, and the copied sun's name.
    static constexpr char kDepartureDesignation[] = "travel_depart";
    static constexpr char kArrivalDesignation[] = "travel_arrive";
    static constexpr char kWarpLightName[] = "WarpSunLight";
    static constexpr char kMissingSystemWarning[] = "The map has no system ";
    static constexpr char kNoFeatureSetupError[] = "The location has no feature setup; the travel ends without it";
    // A location scene without a feature setup ends local travel after this much game time.
    static constexpr float kFeatureSetupWaitSeconds = 5.0f;
    static constexpr float kMarkerGlideSeconds = 5.0f;
    static constexpr float kLocalFadeSeconds = 0.75f;
    static constexpr float kClipLead = 0.75f;
    static constexpr float kWarpOutSeconds = 1.0f;
    static constexpr float kFlashSeconds = 0.35f;
    static constexpr float kTurnSeconds = 1.5f;
    static constexpr float kArrivalFlashSeconds = 0.25f;
    static constexpr int32_t kWarpLayer = 27;
    static constexpr int32_t kShipLayer = 17;
    static constexpr int32_t kClosedUiLayer = 4;
    static inline const ReravUveruv::Color kFlashColor = ReravUveruv::Color(0.9f, 0.95f, 1.0f, 1.0f);

    // Loads the destination's scene; GameInit::LoadScene unless replaced (tests build the location
    // in code).
    using SceneLoader = std::function<ScriptRuntime::IEnumeratorRef(ScriptRuntime::Ref<Location>)>;
    static SceneLoader& sceneLoader();

    void Start();
    void OnDestroy();
    // The captain's destination-changed listener: decides and starts a travel.
    void OnDestinationChanged();
    // The ship marker's glide to the location's system; none (a warning) when the system or the
    // marker is missing.
    std::shared_ptr<Tween::TweenBase> GotoNode(const ScriptRuntime::Ref<Location>& location, float duration);
    ScriptRuntime::IEnumeratorRef DoLocalTravel(ScriptRuntime::Ref<Location> destination);
    ScriptRuntime::IEnumeratorRef DoWarp(ScriptRuntime::Ref<Location> destination);
    void OnTravelEnd();

    ScriptRuntime::Ref<SectorMapPanel> get_map();

private:
    ScriptRuntime::IEnumeratorRef LoadScene(ScriptRuntime::Ref<Location> destination);
    ScriptRuntime::Ref<Character> m_Captain;
};

void RegisterMapTravelClasses(ScriptRuntime::ImageBuilder& image);
}
