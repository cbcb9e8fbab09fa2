#pragma once
// The component on the root of every ship model: renderer groups of hulls with their normal,
// blueprint and cloak materials, engines and their glows, warp and impulse effects, the critical
// engine flicker, the model's audio sources, and the naming and loading of model assets. Every
// reference may be absent in a prefab; the steps that use one are skipped. Properties act only on
// a change of value.

#include "game/features/ships/BattleInterfaces.h"
#include "game/features/ships/ShipContent.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/ships/WeaponEffects.h"
#include "game/presentation/Presentation.h"
#include "game/ui/widgets/RaycastClickable.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Game
{
class SpaceShipModel;
class SpaceShipRoom;
class AssetBundleLoadAssetOperation;

// One hull renderer with its three materials.
struct shipHull
{
    ScriptRuntime::Ref<ReravUveruv::Renderer> renderer;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    ScriptRuntime::Ref<ReravUveruv::Material> blueprintMaterial;
    ScriptRuntime::Ref<ReravUveruv::Material> cloakMaterial;
};

// One level-of-detail group of renderers.
struct lodRenderer
{
    std::vector<shipHull> hulls;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>> engineRenderers; // impulse glows
    std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>> extraRenderers;
};

struct shipEngine
{
    ScriptRuntime::Ref<ReravUveruv::Transform> anchor;
    ScriptRuntime::Ref<ReravUveruv::GameObject> criticalFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> myParticleInstance;
};

struct Sounds
{
    ScriptRuntime::Ref<ReravUveruv::AudioClip> warpIn;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> warpOut;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> engineLoop;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> impulseLoop;
};

// The icon of another player's name label: an asset path, or a bundle name holding it.
struct LabelIcon
{
    ScriptRuntime::String path;
    ScriptRuntime::String bundleName;
};

struct WeaponMuzzle
{
    ScriptRuntime::Ref<ReravUveruv::Transform> muzzlePoint;
    ReravUveruv::Quaternion muzzleOrot = ReravUveruv::Quaternion::identity(); // local rotation at rest
    int32_t weaponIndex = 0;
};

struct Weapon
{
    int32_t kind = 1; // bit tested against a shot's weapon mask
    ScriptRuntime::Ref<Projectile> projectile;
    ScriptRuntime::Ref<Projectile> superProjectile;
    std::vector<WeaponMuzzle> muzzles;
    float minAim = 0; // unnormalised dot of the muzzle's forward and the way to the point
    int32_t weight = 1;
    int32_t superFireCount = 0; // shots per muzzle in a burst; 0 or less: no bursts
    float superFireInterval = 0;
    float superFireJitter = 0;
};

// Subscribers of a model event, called in the order added; Add gives the key Remove takes.
template <class... Args>
class ModelEvent
{
public:
    int32_t Add(std::function<void(Args...)> handler)
    {
        m_Handlers.emplace_back(++m_LastKey, std::move(handler));
        return m_LastKey;
    }
    void Remove(int32_t key)
    {
        std::erase_if(m_Handlers, [key](const auto& entry) { return entry.first == key; });
    }
    bool HasSubscribers() const { return !m_Handlers.empty(); }
    void Clear() { m_Handlers.clear(); }
    // On a copy: a handler may subscribe or unsubscribe.
    void Invoke(Args... args) const
    {
        const auto handlers = m_Handlers;
        for (const auto& entry : handlers)
            entry.second(args...);
    }

private:
    std::vector<std::pair<int32_t, std::function<void(Args...)>>> m_Handlers;
    int32_t m_LastKey = 0;
};

// One projectile in flight: where it goes, what it carries and what to give back at the end.
struct FireContext
{
    int32_t weapon = 0; // indices into the shooter's weapons
    int32_t muzzle = 0;
    ScriptRuntime::WeakRef<SpaceShipModel> target;
    std::shared_ptr<WeaponHit> hit;
    ScriptRuntime::Ref<ReravUveruv::Transform> hitPoint;
    ScriptRuntime::Ref<ReravUveruv::GameObject> flash;
    ScriptRuntime::Ref<Projectile> projectile;
    ScriptRuntime::WeakRef<SpaceShipModel> shooter;

    void OnBeginHit();
    void OnFinished();
    void OnCameraCut();
};

// The cosmetic draws of the ship models (muzzles, target points, effects, timings), from a generator
// of their own: the battle's timers draw from the engine's, so what a model shows never shifts a
// battle's rolls.
struct ShipFxRandom
{
    static void Seed(int32_t seed);
    // max excluded; min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    static float Range(float min, float max);
    static float value(); // [0, 1]
    // The Euler angles of a random rotation, each in [0, 360).
    static ReravUveruv::Vector3 EulerAngles();
};

class SpaceShipModel : public ReravUveruv::ViroZizuvadez, public IShipBattleModel
{
    KORVO_SCRIPT_CLASS(SpaceShipModel, ReravUveruv::ViroZizuvadez)
public:
    // The object-pool group of every pooled effect ship models spawn.
    static constexpr char kPoolGroup[] = "ShipModelFx";
    // The hull shader that marks warp-capable hulls, and the colour properties.
    static constexpr char kHullShader[] = "Korvo/Ship Hull";
    static constexpr char kWarpGlowProperty[] = "_WarpGlow";
    static constexpr char kImpulseGlowProperty[] = "_ImpulseGlow";
    static constexpr char kEngineGlowProperty[] = "_GlowColor";
    static constexpr char kMainColorProperty[] = "_Color";
    // The alternative model name: kModelNameFrom replaced by kModelNameTo.
    static constexpr char kModelNameFrom[] = "_hd";
    static constexpr char kModelNameTo[] = "_ld";
    // The warp clips of the animation director.
    static constexpr char kWarpDesignation[] = "warp";
    static constexpr char kWarpInClip[] = "warp_in";
    static constexpr char kWarpOutClip[] = "warp_out";
    static constexpr float kWarpFlashSeconds = 3.0f;
    static constexpr float kCriticalFadeSeconds = 2.0f;
    // Mixer group entries of the one-shot sources and of the engine loops.
    static constexpr size_t kEffectsGroup = 1;
    static constexpr size_t kLoopsGroup = 0;
    // The name of a shot's hit point marker.
    static constexpr char kHitPointName[] = "ShotHitPoint";
    static constexpr float kRetrySeconds = 0.01f;
    static constexpr float kShieldRayLength = 1000.0f;
    static constexpr float kImpactSeconds = 1.0f;
    static constexpr float kHullDamageSeconds = 12.0f;
    static constexpr int32_t kFallbackShots = 6;

    int32_t sizeClass = 1;
    ScriptRuntime::Ref<ReravUveruv::Transform> labelAnchor;
    ScriptRuntime::Ref<RaycastClickable> clickable;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> mainAudio;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> engineAudio;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> impulseAudio;
    ScriptRuntime::Ref<AnimationAssistantDirector> animAD;
    ReravUveruv::Vector2 shipZoom = ReravUveruv::Vector2(0.6f, 6.0f);
    std::vector<lodRenderer> lods;
    bool started = false;
    ScriptRuntime::Ref<Ship> ship; // the captain's ship when this is the player's model
    int32_t inspectPlayerId = -1;
    bool inspectPending = false;
    ScriptRuntime::String labelBundle;
    float cloakFadeTime = 1.5f;
    float modelSpeed = 0;
    ReravUveruv::Color impulseInertColor;
    ReravUveruv::Color impulseActiveColor;
    ReravUveruv::Color warpInertColor;
    ReravUveruv::Color warpActiveColor;
    ReravUveruv::Color warpFlashColor = ReravUveruv::Color(1, 1, 1, 1);
    std::vector<ScriptRuntime::Ref<ReravUveruv::ParticleSystem>> warpParticles;
    ScriptRuntime::Ref<ReravUveruv::GameObject> warpFlashFx;
    Sounds sounds;
    std::vector<shipEngine> engines;
    bool inCombat = false;
    bool isDead = false;
    std::vector<ScriptRuntime::Ref<ReravUveruv::MeshCollider>> hullCollider;
    std::vector<ReravUveruv::Vector3> hullVertices, hullNormals;
    bool hullCacheFilled = false;
    std::vector<Weapon> weapons;
    int32_t shieldLayers = 0;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> fizzles;
    std::vector<std::shared_ptr<FireContext>> activeShots;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> hullHitFx;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> continuousFire;
    // (weapon kind, hit, target) when a shot arrives; (weapon kind, hits) when this model fires.
    ModelEvent<int32_t, std::shared_ptr<WeaponHit>, ScriptRuntime::Ref<SpaceShipModel>> OnHitByWeapon;
    ModelEvent<int32_t, bool> OnFireWeapon;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shield;
    ScriptRuntime::Ref<ReravUveruv::Collider> shieldCollider;
    ScriptRuntime::Ref<ReravUveruv::MeshFilter> shieldFilter;
    ScriptRuntime::Ref<ReravUveruv::Material> shieldMaterial;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shieldUpFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shieldDownFx;
    int32_t hitSlots = 4;
    std::vector<int32_t> hitPropertyIds;
    std::vector<ReravUveruv::Vector4> hitPoints;
    int32_t nextHit = 0;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hullRepairFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shieldRepairFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hullRepairInstance;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shieldRepairInstance;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> deathFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> burnoutFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> disableFx;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> bodyPrefabs;
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> bodies; // the debris instantiated at death
    std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> respawnFx;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Rigidbody>> bodyRigidbodies;
    std::vector<ReravUveruv::Vector3> bodyStartPositions;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Material>> bodyMaterials;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>> bodyRenderers;
    // The key of OpponentBackgroundDeath in this model's OnHitByWeapon, when subscribed.
    int32_t backgroundDeathHandler = 0;
    ScriptRuntime::Ref<ReravUveruv::GameObject> scanFX;
    ScriptRuntime::Ref<ReravUveruv::GameObject> boardedFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> boardingFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> boardedInstance;
    ScriptRuntime::Ref<ReravUveruv::GameObject> boardingInstance;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> cloakParticles;
    ScriptRuntime::Ref<ReravUveruv::GameObject> cloakRoot;
    ScriptRuntime::Ref<ReravUveruv::Renderer> shieldRenderer;
    float DecaySpeed = 2.0f;
    // Rooms and widgets of the blueprint view (SpaceShipModelRooms.cpp).
    std::vector<ScriptRuntime::Ref<SpaceShipRoom>> rooms;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>> widgets;
    bool showRooms = false;
    bool blueprintOn = false;

    void SetShip(ScriptRuntime::Ref<Ship> value);
    void Start();
    void Update();
    void OnDestroy();

    bool get_inWarp() const { return m_InWarp; }
    void set_inWarp(bool value);
    bool get_criticalEngineState() const { return m_CriticalEngineState; }
    void set_criticalEngineState(bool value);
    float get_playSpeed() const { return m_PlaySpeed; }
    void set_playSpeed(float value) { m_PlaySpeed = value; }
    const ScriptRuntime::Ref<ReravUveruv::AudioSource>& get_weaponAudio() const { return m_WeaponAudio; }
    void set_weaponAudio(ScriptRuntime::Ref<ReravUveruv::AudioSource> value) { m_WeaponAudio = std::move(value); }

    void ImpulseFX(float level);
    void WarpFX(float level);
    void UpdateEngines();
    // Animation events: the int parameter is the target state, the float the seconds.
    void AnimateImpulse(ScriptRuntime::Ref<ReravUveruv::AnimationEvent> e);
    void AnimateWarp(ScriptRuntime::Ref<ReravUveruv::AnimationEvent> e);
    ScriptRuntime::IEnumeratorRef WarpFlashFx(float delay);

    void SetRenderers(bool on);
    void DisableAllRenderers() { SetRenderers(false); }
    void EnableAllRenderers() { SetRenderers(true); }

    static ScriptRuntime::String GetModelName(const ScriptRuntime::String& name, bool allowVariant);
    // Through the ship content source: the model's bundle, its asset of the same name.
    static std::shared_ptr<ContentLoad> LoadModel(const ScriptRuntime::String& name, bool allowVariant);
    static void UnloadModel(const ScriptRuntime::String& name, bool allowVariant);

    // Weapons.
    void CalibrateWeaponMuzzles();
    void BeginBattle();
    void FireWeapon(SpaceShipModel* target, const WeaponShot& shot);
    void FireSuperWeapons(SpaceShipModel* target, const WeaponShot& shot);
    void FireFromMuzzle(int32_t weapon, int32_t muzzle, SpaceShipModel* target, ReravUveruv::Vector3 point, const WeaponShot& shot);
    ScriptRuntime::IEnumeratorRef Fire(int32_t weapon, int32_t muzzle, ScriptRuntime::Ref<SpaceShipModel> target,
                                       ReravUveruv::Vector3 point, std::shared_ptr<WeaponHit> hit);
    ScriptRuntime::IEnumeratorRef QueueShot(WeaponShot shot, ScriptRuntime::Ref<SpaceShipModel> target);
    ScriptRuntime::IEnumeratorRef FireSuperWeapon(int32_t weapon, int32_t muzzle, ScriptRuntime::Ref<SpaceShipModel> target,
                                                  WeaponShot shot);
    ScriptRuntime::IEnumeratorRef QueueSuperShot(ScriptRuntime::Ref<SpaceShipModel> target, WeaponShot shot);
    ScriptRuntime::IEnumeratorRef FireAtInterval(ScriptRuntime::Ref<SpaceShipModel> target);
    ScriptRuntime::IEnumeratorRef DespawnAfterDelay(ScriptRuntime::Ref<ReravUveruv::GameObject> obj, float delay);
    void FireContinuously(SpaceShipModel* target);
    // The shots of a background duel at the target, queued on this model: one killing hit, or one
    // or two hits with up to one miss more. A kill subscribes the target's death to its first hit.
    // The draws come from the engine's generator.
    std::vector<WeaponShot> CreateBackgroundShots(const ScriptRuntime::Ref<SpaceShipModel>& target, bool kill);
    void StopFireContinuously();
    void BeginShot();
    void CleanupAfterCombat();
    static ReravUveruv::Vector3 FindTargetPoint(SpaceShipModel* target);
    static ReravUveruv::Vector3 FindTargetOffset(SpaceShipModel* target);
    static ReravUveruv::Vector3 CollisionPointOnMesh(SpaceShipModel* target, int32_t index);
    static ReravUveruv::Vector3 CollisionNormalOnMesh(SpaceShipModel* target, int32_t index);
    static bool CheckFiringAngle(const Weapon& weapon, const WeaponMuzzle& muzzle, ReravUveruv::Vector3 point);
    // Whether the weapon has a muzzle with a muzzle point (one it can ever fire from).
    static bool HasMuzzle(const Weapon& weapon);
    ReravUveruv::Vector3 ConvertHullToShield(const WeaponMuzzle& muzzle, ReravUveruv::Vector3 hullPoint, SpaceShipModel* target);
    void CacheVertexData();
    bool get_weaponState() const { return m_WeaponState; }
    void set_weaponState(bool value);
    // Shields, repairs and death.
    static constexpr char kHitSpotPrefix[] = "_HitPoint";
    static constexpr char kShieldFlickerProperty[] = "_Flicker";
    static constexpr char kBurnProperty[] = "_Burn";
    static constexpr float kDeathSeconds = 7.25f;
    static constexpr float kDeathFxSeconds = 8.0f;
    static constexpr float kBurnSeconds = 6.0f;
    static constexpr float kExplosionDelay = 1.3f;
    static constexpr float kExplosionRadius = 2.0f;
    static constexpr float kBackgroundDeathForce = 7.0f;
    static constexpr float kDisableFxSeconds = 6.0f;
    void StartShieldSetup();
    void OnHit(ReravUveruv::Vector3 worldPoint);
    void FadeMask();
    bool get_shieldState() const { return m_ShieldState; }
    void set_shieldState(bool value);
    ScriptRuntime::IEnumeratorRef ShieldPowerOff();
    ScriptRuntime::IEnumeratorRef ShieldPowerOn();
    bool get_hullRepairState() const { return m_HullRepairState; }
    void set_hullRepairState(bool value);
    bool get_shieldRepairState() const { return m_ShieldRepairState; }
    void set_shieldRepairState(bool value);
    ScriptRuntime::IEnumeratorRef EndHullRepairIn(float seconds);
    ScriptRuntime::IEnumeratorRef EndShieldRepairIn(float seconds);
    ScriptRuntime::IEnumeratorRef Boom(float force);
    // An OnHitByWeapon handler: the target unsubscribes it and explodes at its first hit.
    void OpponentBackgroundDeath(int32_t weaponKind, std::shared_ptr<WeaponHit> hit, ScriptRuntime::Ref<SpaceShipModel> target);
    void DeathParticles();
    // Animation events.
    void BurnoutParticle(bool loop);
    void Disable();
    void Respawn();
    void FindRigidbodys();
    void EnableBodies(bool awake);
    void HideBodies();
    void UnloadBodies();

    // Cloak, statuses, scan effect and label icons.
    static constexpr char kCloakProperty[] = "_Cloak";
    static constexpr char kIconBundlePrefix[] = "playericons/";
    static constexpr char kIconExtensionSeparator[] = ".";
    static constexpr char kIconPathSeparator[] = "/";
    static constexpr char kIconBundleSeparator[] = "_";
    static constexpr int32_t kStatusCloaked = 2;
    static constexpr int32_t kStatusBoarding = 4;
    static constexpr float kScanSeconds = 2.0f;
    bool get_cloakState() const { return m_CloakState; }
    void set_cloakState(bool value);
    void CloakFade(float target);
    void SetCloak(float value);
    void CloakCleanup();
    ScriptRuntime::IEnumeratorRef ResetMaterial(float delay);
    void RemoveStatus() { SetStatusFX(0); }
    void SetBoarding(bool on);
    void PlayScanFX();
    // The blueprint view: rooms, widgets and the hull's blueprint materials over the screen overlay.
    static constexpr char kWidgetTag[] = "ShipWidget";
    static constexpr char kFadeProperty[] = "_Fade";
    static constexpr char kBlueprintProperty[] = "_Blueprint";
    static constexpr float kBlueprintSeconds = 1.0f;
    static constexpr float kRoomsShownFade = 0.1f;
    static constexpr float kRoomsStartFade = 0.02f;
    void GetRooms();
    ScriptRuntime::Ref<SpaceShipRoom> RoomForLookup(const ScriptRuntime::String& name) const;
    void ShowRooms(bool show);
    void RoomsOn();
    void RoomsOff();
    void WidgetsOn();
    void WidgetsOff();
    void FadeRooms(float value);
    void FadeWidgets(float value);
    void WidgetsPrepFade();
    void BlueprintOn();
    void BlueprintOff();
    void BlueprintSwitch();
    void ToggleBlueprint();
    ScriptRuntime::IEnumeratorRef ResetWidgets(float delay);
    // At Start: the stored flag applied without transitions.
    void StartRooms();
    // The name label (from the built-in resources) and another player's inspection on a tap.
    static constexpr char kNameLabelResource[] = "UI/ShipNameLabel";
    static constexpr char kIconAlphaProperty[] = "_Alpha";
    static constexpr char kIconTextureProperty[] = "_MainTex";
    static constexpr char kInspectedPlayerKey[] = "player";
    static constexpr float kIconFadeSeconds = 0.75f;
    // A coroutine for any component. The text is shown as plain text; an icon whose names are
    // refused, or whose bundle the manifest does not list, is not loaded: the label shows its
    // default icon.
    ScriptRuntime::IEnumeratorRef CreateNameLabel(ScriptRuntime::Ref<ReravUveruv::Transform> parent, ScriptRuntime::String text,
                                                  std::optional<LabelIcon> icon, int32_t playerId);
    void OnRaycastClick(ScriptRuntime::Ref<RaycastClickable> collider);
    // The label's icon names to load; false (both empty, logged) when they are refused or the
    // manifest does not list the bundle.
    static bool ResolveLabelIcon(const LabelIcon& icon, ScriptRuntime::String& assetName, ScriptRuntime::String& bundleName);
    // The icon's asset and bundle; false (both empty) for a name with "..", a backslash, a colon
    // or an empty segment, which is refused before any load.
    static bool GetAssetBundleNames(const LabelIcon& icon, ScriptRuntime::String& assetName, ScriptRuntime::String& bundleName);

    // The battle unit's calls.
    bool IsAlive() const override { return ReravUveruv::Object::IsNativeObjectAlive(this); }
    void FireWeapon(IShipBattleModel* target, const WeaponShot& shot) override;
    void FireSuperWeapons(IShipBattleModel* target, const WeaponShot& shot) override;
    void Death(float seconds) override;
    void RepairHullFor(float seconds) override;
    void RepairShieldsFor(float seconds) override;
    void SetStatusFX(int32_t statuses) override;
    void SetBoarded(bool boarded) override;

    // Whether a hull's material is drawn with the hull shader.
    static bool UsesHullShader(const shipHull& hull);

private:
    // The debris objects destroyed, their material copies with them, the debris lists emptied.
    void ReleaseDebris(bool materialsAtOnce);

    bool m_InWarp = false;
    bool m_CriticalEngineState = false;
    bool m_WeaponState = false;
    bool m_ShieldState = false;
    bool m_CloakState = false;
    bool m_HullRepairState = false;
    bool m_ShieldRepairState = false;
    float m_PlaySpeed = 0;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> m_WeaponAudio;
    ScriptRuntime::Delegate<void(ScriptRuntime::Ref<RaycastClickable>)> m_ClickHandler;
};

void RegisterSpaceShipModelClasses(ScriptRuntime::ImageBuilder& image);
}
