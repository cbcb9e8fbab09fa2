#pragma once
// The camera rig of the battle scene: plays the shots the shot manager chooses (one clip, or a
// sequence of clips one after another), lays out and sets fighting the background ships of every
// shot (pairs that duel on anchors 1+2, 3+4, 5+6, 7+8, or the fleet layout), shakes the camera and
// its image effects when a battle ship is hit, and sets up and tears down the two battle ships.

#include "game/features/ships/BattleSceneHelpers.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/presentation/CameraMotion.h"
#include "game/presentation/ImageEffects.h"
#include "game/presentation/LayeredCamera.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class BattleShotController;

// Several camera clips played one after another as one shot.
struct HackyClipSequence
{
    std::vector<ScriptRuntime::Ref<ReravUveruv::AnimationClip>> clips;
    bool operator==(const HackyClipSequence& other) const { return clips == other.clips; }
};

// One of the two battle ships: its anchor in the set-up and the model placed there.
class BattleShipAnchor
{
public:
    ScriptRuntime::Ref<BattleShipState> state;
    ScriptRuntime::WeakRef<BattleShotController> controller;
    ScriptRuntime::Ref<SpaceShipModel> model;

    // Nothing without an anchor or a model: else the anchor's children go, the model is placed
    // under it and its hits shake the camera.
    void Init(const ScriptRuntime::Ref<SpaceShipModel>& ship, const ScriptRuntime::Ref<BattleShotController>& owner);
    // Restore: its statuses cleared and every renderer shown again.
    void Cleanup(bool restore);
    void DoCamShake(int32_t weaponKind, const std::shared_ptr<WeaponHit>& hit);

private:
    int32_t m_ShakeKey = 0;
};

class BattleShotController final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BattleShotController, ReravUveruv::ViroZizuvadez)
public:
    // The animation clips of the ships' battle start and end (content).
    static constexpr char kBattleDesignation[] = "battle";
    static constexpr char kBattleStartClip[] = "battle_start";
    static constexpr char kBattleEndClip[] = "battle_end";
    // The image-effect properties a hit punches.
    static constexpr char kShakeProperty[] = "shakeAmount";
    static constexpr char kFirstEffectProperty[] = "intensity";
    static constexpr char kSecondEffectProperty[] = "chromaticAberration";
    static constexpr char kThirdEffectProperty[] = "threshold";
    static constexpr float kShakeRange = 10.0f;
    static constexpr int32_t kHeavyWeaponKind = 2;
    static constexpr float kHeavyWeaponShake = 2.5f;

    BattleShipAnchor playerShip;
    BattleShipAnchor opponentShip;
    ScriptRuntime::Ref<ReravUveruv::Transform> rig;
    ScriptRuntime::Ref<ReravUveruv::Animation> cameraAnimation;
    ScriptRuntime::Ref<ReravUveruv::Camera> shotCamera;
    bool fleetLayout = false;
    // Anchors 1 to 8 at indices 0 to 7.
    std::array<ScriptRuntime::Ref<ReravUveruv::Transform>, 8> backgroundAnchors;
    std::vector<ScriptRuntime::Ref<SpaceShipModel>> availableShips;
    std::vector<ScriptRuntime::Ref<SpaceShipModel>> retiredShips;
    HackyClipSequence sequence;
    int32_t sequenceIndex = 0;
    float clipTimeLeft = 0;
    ScriptRuntime::Ref<LayeredCamShot_Drift> drift;
    ScriptRuntime::Ref<VignetteAndChromaticAberration> vignette;
    ScriptRuntime::Ref<LensDirtiness> lensDirt;

    void Awake();
    void Start();
    void Update();

    ScriptRuntime::IEnumeratorRef Init(ScriptRuntime::Ref<SpaceShipModel> player, ScriptRuntime::Ref<SpaceShipModel> opponent,
                                       std::vector<ScriptRuntime::Ref<SpaceShipModel>> backgrounds);
    void EndBattle(bool destroyPlayer);

    void PlayShot(const ScriptRuntime::Ref<ReravUveruv::AnimationClip>& clip, bool combat, bool notIntro);
    void PlayShot(const HackyClipSequence& shot, bool combat, bool notIntro);
    void PlayClip(const ScriptRuntime::Ref<ReravUveruv::AnimationClip>& clip);
    void PlayNextPendingClip();
    void CheckForNextClip(float deltaTime);

    void SetupNpcsForShot(bool combat, bool notIntro, float shotLength);
    void PlaceRegularBackgroundShips(std::vector<ScriptRuntime::Ref<SpaceShipModel>>& copy, float shotLength, bool combat);
    void PlaceBossBackgroundShips(std::vector<ScriptRuntime::Ref<SpaceShipModel>>& copy, bool fire);
    // a and b are anchor numbers 1 to 8.
    void SetBackgroundShipPair(std::vector<ScriptRuntime::Ref<SpaceShipModel>>& copy, int32_t a, int32_t b);
    void SetBackgroundShip(std::vector<ScriptRuntime::Ref<SpaceShipModel>>& copy, int32_t index, int32_t anchor, bool fire);
    void SetRandomBackgroundShip(std::vector<ScriptRuntime::Ref<SpaceShipModel>>& copy, int32_t anchor, bool fire);
    static void PlaceBackgroundShip(const ScriptRuntime::Ref<SpaceShipModel>& ship, const ScriptRuntime::Ref<ReravUveruv::Transform>& anchor);
    void ShootAtEachOther(const ScriptRuntime::Ref<SpaceShipModel>& a, const ScriptRuntime::Ref<SpaceShipModel>& b);

    // The shake strength of a hit d units from the shot camera.
    static float ShakeStrength(float distance, int32_t weaponKind);
    void DoHitCamShake(int32_t weaponKind, BattleShipAnchor& ship);

private:
    ScriptRuntime::Ref<ReravUveruv::Transform> Anchor(int32_t number) const;
};

void RegisterBattleShotControllerClasses(ScriptRuntime::ImageBuilder& image);
}
