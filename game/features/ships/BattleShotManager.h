#pragma once
// The battle camera: the scene singleton of the battle set-up prefab. It loads the battle scene
// (the set-up, both ship models and the background ships) with progress for the loading bar, wires
// the models' fire and hit events to the battle screen, plays the intro and then, each time the
// running shot ends, chooses the next shot from 48 buckets (by shot type, the battle's advantage
// and a side that alternates before every search); afterwards it restores the space scene. The
// shot itself is played by the BattleShotController. A screen asks for the instance and does
// without it when there is none; a manager made with Create has no scene (its ships carry
// null-object models and its intro ends at once).

#include "game/features/ships/BattleInterfaces.h"
#include "game/features/ships/BossBattleSimulation.h"
#include "game/features/ships/BattleShotController.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Game
{
class Battle;
class BackgroundBattle;
class FeatureSetup;

enum class BattleWeaponType : int32_t
{
    Regular = 0,
    Super = 1,
};

enum class CombatAdvantage : int32_t
{
    None = 0,
    Player = 1,
    Enemy = 2,
    Both = 3,
};

// A handler whose copies share one callable: the raiser calls a copy (the call may replace or
// clear the field), and the copy allocates nothing.
template <class... Args>
class SharedHandler
{
public:
    SharedHandler() = default;
    SharedHandler(std::nullptr_t) {}
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, SharedHandler> && std::is_invocable_v<F&, Args...>)
    SharedHandler(F call) : m_Call(std::make_shared<const std::function<void(Args...)>>(std::move(call)))
    {
    }
    explicit operator bool() const { return m_Call && *m_Call; }
    void operator()(Args... args) const { (*m_Call)(std::forward<Args>(args)...); }

private:
    std::shared_ptr<const std::function<void(Args...)>> m_Call;
};

// Raised when a shot lands: the weapon, whether the player's ship was hit, the hit.
using CombatShotHitHandler = SharedHandler<BattleWeaponType, bool, const std::shared_ptr<WeaponHit>&>;
// Raised when either ship fires: the weapon kind, the model's flag, whether the player fired.
using CombatShotFireHandler = std::function<void(int32_t, bool, bool)>;
// Raised with the shot's length when a combat shot starts.
using CombatShotStartHandler = std::function<void(float)>;
using CombatShotEndHandler = std::function<void()>;

// One ship the camera shows, as the battle screens read it; without a model its unit fires nothing.
struct BattleShip
{
    IShipBattleModel* model = nullptr;
    ReravUveruv::Vector3 position{0, 0, 0};
};

struct ShotFilter
{
    int32_t side = 1;
    int32_t shotType = 0;
    int32_t advantage = 0;
    int32_t newAdvantage = 0;

    ShotFilter() = default;
    ShotFilter(int32_t type, int32_t before, int32_t after, int32_t shotSide)
        : side(shotSide), shotType(type), advantage(before), newAdvantage(after)
    {
    }
};

// A group of shots: its filter, its clips (dealt from a shuffle bag) and multi-clip sequences.
struct ShotBucket
{
    std::string name;
    std::optional<ShotFilter> filter;
    std::vector<ScriptRuntime::Ref<ReravUveruv::AnimationClip>> clips;
    std::vector<ScriptRuntime::Ref<ReravUveruv::AnimationClip>> played;
    std::vector<HackyClipSequence> sequences;

    // An ambient shot (type 0) needs a filter with new advantage 0.
    bool Qualifies(int32_t shotType, int32_t advantage, int32_t newAdvantage, int32_t side) const;
    // Null without clips.
    ScriptRuntime::Ref<ReravUveruv::AnimationClip> GetNextClip();
    HackyClipSequence GetNextHackyAnimationSequence() const;
};

struct ShotQueue
{
    int32_t shotType = 0;
    int32_t advantage = 0;
};

class BattleShotManager final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleShotManager, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kBucketCount = 48;
    static constexpr int32_t kIntroShot = 2;
    static constexpr int32_t kAmbientShot = 0;
    static constexpr int32_t kCombatShot = 1;
    static constexpr int32_t kSteadyCombatShot = 3;
    // The set-up prefabs, each its bundle's asset of the same name (content).
    static constexpr char kSetupBundle[] = "battlesetup";
    static constexpr char kFleetSetupBundle[] = "fleetbattlesetup";
    // The loading bar shows while the client configuration's key holds the value.
    static constexpr char kLoadingBarConfigKey[] = "BattleLoadingBar";
    static constexpr char kLoadingBarConfigValue[] = "on";
    static constexpr char kLoadingTask[] = "BattleSetup";
    static constexpr char kLoadingHeaderKey[] = "battle_loading_header";

    // The manager of the battle scene; null when none is loaded.
    static ScriptRuntime::Ref<BattleShotManager> get_Instance();
    static bool get_Exists() { return bool(get_Instance()); }
    // A manager without a scene on an object of its own, its two ships with null-object models.
    static ScriptRuntime::Ref<BattleShotManager> Create();

    std::vector<ShotBucket> buckets;
    ScriptRuntime::Ref<BattleShotController> controller;
    float minShotTime = 1.0f;
    int32_t advantage = 0;
    float shotTimeLeft = 0;
    float shotElapsed = 0;
    int32_t side = 1;
    int32_t shotType = 0;
    bool savedQualityFlag = false;
    CombatShotStartHandler onShotStart;
    CombatShotFireHandler onFire;
    bool fleetSimulation = false;
    ScriptRuntime::Ref<BossBattleSimulation> simulation;
    int32_t simulatedShips = 15;
    bool observing = false;
    // The simulation's observed mark: the fleet battle is watched from outside.
    bool observed = false;
    std::optional<ShotQueue> pendingShot;
    // The fleet's copies of the player's ship (simulated ships 2 and up).
    std::vector<ScriptRuntime::Ref<SpaceShipModel>> fleetShips;

    // The authoring set: 24 filters for side 1, then the same for side 2.
    static std::vector<ShotBucket> InitBuckets();

    // The start screen's and the battle panel's entry: the current location's set-up.
    static ScriptRuntime::IEnumeratorRef LoadSetup(ScriptRuntime::Ref<Battle> battle);
    static ScriptRuntime::IEnumeratorRef LoadSetup(ScriptRuntime::Ref<Battle> battle, ScriptRuntime::Ref<FeatureSetup> setup);
    ScriptRuntime::IEnumeratorRef InitShips(ScriptRuntime::Ref<SpaceShipModel> player, ScriptRuntime::Ref<SpaceShipModel> opponent,
                                            std::vector<ScriptRuntime::Ref<SpaceShipModel>> backgrounds);
    // A null battle is ignored.
    static void UnloadSetup(const ScriptRuntime::Ref<Battle>& battle);
    static void UnloadSetup(bool fleet, const ScriptRuntime::String& playerModel, const ScriptRuntime::String& opponentModel,
                            const std::vector<ScriptRuntime::Ref<BackgroundBattle>>& backgrounds);

    void Start();
    void Update();
    void OnDestroy();
    // One frame of the shot clock.
    void Step(float deltaTime);
    // Ends the battle scene, restores the space scene and destroys the manager.
    void Cleanup();
    void ChangeAdvantage(CombatAdvantage value);
    void StartCombatShot(CombatAdvantage value);
    void TryStartShot(int32_t type, int32_t newAdvantage, bool force);
    // Flips the side, then every bucket qualifying with the current advantage, in order.
    std::vector<ShotBucket*> FindQualifyingBuckets(int32_t type, int32_t newAdvantage);
    void JoinFleetBattle();
    void Observe();

    // The intro's end: at once when no intro shot runs, else when it ends.
    void SetIntroComplete(std::function<void()> action);
    void ClearIntroComplete() { introComplete = nullptr; }
    // A shot landing on a ship, as the models report it.
    void RaiseHit(BattleWeaponType weapon, bool playerShip, const std::shared_ptr<WeaponHit>& hit) const;
    void InvokePlayerShipFire(int32_t weaponKind, bool flag) const;
    void InvokeOpponentShipFire(int32_t weaponKind, bool flag) const;

    BattleShip ships[2];
    CombatShotHitHandler hitHandler;
    std::function<void()> introComplete;
    // The requests as they arrived: "ChangeAdvantage(1)", "StartCombatShot(0)", "JoinFleetBattle",
    // "Observe", "Cleanup", "LoadSetup", "UnloadSetup".
    static std::vector<std::string>& Calls();

private:
    void PlayShotFromBucket(ShotBucket& bucket, int32_t type);
    void PlayNextShot();
    void WireModel(const ScriptRuntime::Ref<SpaceShipModel>& model, bool player);
    void UnwireModels();
    void RestoreSimulation();

    std::unique_ptr<NullShipBattleModel> m_Models[2];
    ScriptRuntime::Ref<SpaceShipModel> m_Player;
    ScriptRuntime::Ref<SpaceShipModel> m_Opponent;
    int32_t m_FireKeys[2] = {0, 0};
    int32_t m_HitKeys[2] = {0, 0};
    // The shot clock runs once the ships are set up (at once without a scene).
    bool m_ShipsReady = false;
};

void RegisterBattleShotManagerClasses(ScriptRuntime::ImageBuilder& image);
}
