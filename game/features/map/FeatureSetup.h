#pragma once
// The dressing of a location in the space scene: the feature setup with its ship slots (where the
// player's ship and other players' ships dock), the travel anchor and the postcard view; the
// animated feature prefabs with their directors; the reflection probe; the quest-driven feature
// animations; the ambient docking ships that come and go; and the opening and closing wormhole.
// Other players' ships ("friends") are listed once for all setups and shown in free friend slots.

#include "game/features/ships/SpaceShipModel.h"
#include "game/features/social/Social.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game
{
class AssetBundleReference;

enum class SlotType : int32_t
{
    Friend = 1,
    Large = 2,
    Small = 10,
    Medium = 20,
};

// Another player's ship at the location: listed, and once a friend slot was free and its model
// loaded, shown.
struct OtherShip
{
    ScriptRuntime::Ref<LocationInfo> info;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shipObject;
};

struct TimeOverride
{
    ScriptRuntime::String eventName;
    float time = 0;
};

// The designations and clips the features and ships play (content).
struct FeatureClips
{
    static constexpr char kFeatureDesignation[] = "feature";
    static constexpr char kShipDesignation[] = "ship";
    static constexpr char kArrivalClip[] = "arrive";
    static constexpr char kDepartureClip[] = "depart";
    static constexpr int32_t kClampForever = 8;
};

class FeaturePrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FeaturePrefab, ReravUveruv::ViroZizuvadez)
public:
    std::vector<TimeOverride> timeOverrides;
    ScriptRuntime::Ref<AnimationAssistantDirector> director;

    void Start();
    // Seconds: an override's time (no clip plays), else the director's clip length; 0 without a
    // director.
    float TriggerEvent(const ScriptRuntime::String& eventName, const ScriptRuntime::String& designation);
    static void SetLayerRecursive(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform, int32_t layer);
};

class FeatureSetup final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FeatureSetup, ReravUveruv::ViroZizuvadez)
public:
    struct Slot
    {
        ScriptRuntime::Ref<ReravUveruv::Transform> transform;
        SlotType type = SlotType::Large;
    };

    // The travel anchor prefab among the built-in resources.
    static constexpr char kTravelAnchorResource[] = "Prefabs/TravelAnchor";
    static constexpr char kShipsRootName[] = "Ships";

    // A slot as the location's scene stores it; the stored slots fill `slots` when the setup is
    // enabled with none.
    struct StoredSlot
    {
        ScriptRuntime::Ref<ReravUveruv::Transform> transform;
        int32_t type = int32_t(SlotType::Large);
    };

    ScriptRuntime::Ref<ReravUveruv::Transform> postcardCamera;
    float postcardZoom = 0; // 0-1
    std::vector<Slot> slots;
    ScriptRuntime::Ref<ScriptRuntime::Array<StoredSlot>> storedSlots;
    ScriptRuntime::Ref<ReravUveruv::Transform> shipsRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> currentAnchor;
    ScriptRuntime::Ref<ReravUveruv::Transform> anchorTrans;
    std::optional<Slot> currentSlot;
    std::optional<std::vector<ScriptRuntime::Ref<FeaturePrefab>>> myPrefabs;

    static ScriptRuntime::Ref<FeatureSetup> get_currentSetup();
    static void set_currentSetup(const ScriptRuntime::Ref<FeatureSetup>& setup);
    static std::vector<std::shared_ptr<OtherShip>>& visibleShips();

    void OnEnable();
    void OnDisable() {}
    void Start();
    void LoadAnchor();
    ScriptRuntime::Ref<ReravUveruv::Transform> GetFirstShipParent(bool setAnchor);
    ScriptRuntime::Ref<ReravUveruv::Transform> ShipOfType(SlotType type, bool remember);
    void AlignTravelAnchor(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent);
    std::vector<ScriptRuntime::Ref<ReravUveruv::Transform>> GetShipParents() const;
    int32_t CountFriendSlots() const;
    std::vector<Slot> FindEmptyFriendSlots() const;
    void Clear();
    const std::vector<ScriptRuntime::Ref<FeaturePrefab>>& Prefabs();
    // The event's integer is a slot index, its string the event name.
    void TriggerFeatureAnimation(const ScriptRuntime::Ref<ReravUveruv::AnimationEvent>& animationEvent);

    static void UpdateFriends();
    static void AddVisibleShip(const ScriptRuntime::Ref<LocationInfo>& info);
    static void RemoveVisibleShip(const ScriptRuntime::Ref<LocationInfo>& info);
    static std::shared_ptr<OtherShip> FindShipByID(int32_t idLow, int32_t idHigh);
    static void ClearFriends(float delay);
    static void DoClearFriends();
    static void OnBattleStart() { DoClearFriends(); }
    static void OnBattleEnd() { UpdateFriends(); }
    void InitAvailableFriends(bool animate);
    ScriptRuntime::IEnumeratorRef LoadShip(std::shared_ptr<OtherShip> ship, Slot slot, bool animate);
    static ScriptRuntime::IEnumeratorRef ExitShip(ScriptRuntime::Ref<ReravUveruv::GameObject> shipObject);

private:
    ScriptRuntime::IEnumeratorRef ClearFriendsAfter(float delay);
};

// Creates the location's reflection probe once the player's ship exists.
class FeatureDescriptor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FeatureDescriptor, ReravUveruv::ViroZizuvadez)
public:
    static constexpr char kProbeName[] = "LocationProbe";
    void Start();
    ScriptRuntime::IEnumeratorRef UpdateRenderProbes();
    // The probe's background: the nebula's colour with red, green and blue × 0.25 × its fog alpha.
    static ReravUveruv::Color ProbeBackground(const ReravUveruv::Color& nebula, float fogAlpha);
    // The current nebula's colour and fog alpha, false without a nebula: the nebula installs it when
    // its classes register (it sits above this library). Unset or false, the probe's background is
    // black.
    using NebulaShade = bool (*)(ReravUveruv::Color& color, float& fogAlpha);
    static NebulaShade& InstalledNebulaShade();
};

class AnimationQuestMgr final : public SingletonViroZizuvadez<AnimationQuestMgr, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(AnimationQuestMgr, ReravUveruv::ViroZizuvadez)
public:
    using TriggerFinished = std::function<void()>;
    static constexpr float kAfterTravelSeconds = 0.75f;

    bool IsDontDestroyOnLoad() override { return false; }
    void TriggerEvent(std::vector<ScriptRuntime::String> events, TriggerFinished onFinished, ScriptRuntime::String designation);
    ScriptRuntime::IEnumeratorRef TriggerSequence(std::vector<ScriptRuntime::String> events, TriggerFinished onFinished,
                                                  ScriptRuntime::String designation);
};

// Ambient ships that arrive, stay, leave and make way for the next, for ever.
class DockingShip final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DockingShip, ReravUveruv::ViroZizuvadez)
public:
    std::vector<ScriptRuntime::Ref<AssetBundleReference>> ships;
    ReravUveruv::Vector2 stayTime = ReravUveruv::Vector2(3, 18);
    ReravUveruv::Vector2 awayTime = ReravUveruv::Vector2(8, 20);
    ScriptRuntime::Ref<SpaceShipModel> ship;
    ScriptRuntime::String shipModelName;
    ScriptRuntime::Ref<ReravUveruv::Animation> shipAnimation;
    bool docked = false;
    int32_t shipIndex = 0;

    void Start();
    ScriptRuntime::IEnumeratorRef LoadShip();
    ScriptRuntime::IEnumeratorRef Go();
};

class WormholeManager final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(WormholeManager, ReravUveruv::ViroZizuvadez)
public:
    static constexpr char kTintProperty[] = "_TintColor";

    float particleThreshold = 0.5f;
    float time = 0;
    ScriptRuntime::Ref<ReravUveruv::GameObject> mainParticlesRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> burstParticlesRoot;
    std::vector<ScriptRuntime::Ref<ReravUveruv::ParticleSystem>> mainParticles;
    std::vector<ScriptRuntime::Ref<ReravUveruv::ParticleSystem>> burstParticles;
    // The glow's two strengths (the glow effect lands with the presentation effects).
    float glowStrength1 = 0;
    float glowStrength2 = 0;
    float glow1 = 0;
    float glow2 = 0;
    ScriptRuntime::Ref<ReravUveruv::GameObject> torusRoot;
    std::optional<std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>>> torusRenderers;
    ReravUveruv::Color closedColor;
    ReravUveruv::Color openColor;
    ReravUveruv::Vector3 openScale = ReravUveruv::Vector3(1, 1, 1);
    bool animating = false;
    float wave = 0;
    float amplitude = 1;
    float frequency = 1;
    float opening = 0;

    void Start();
    void Update();
    // One frame of the given length.
    void Step(float deltaTime);
    void SetScale();
    void SetTorusColor();
    // Clamp01(amplitude × sin(t × frequency)).
    static float Opening(float amplitude, float frequency, float t);
};

void RegisterFeatureSetupClasses(ScriptRuntime::ImageBuilder& image);
}
