#pragma once
// The battle camera as the battle screens use it, a stand-in until the battle scene lands: the
// setup loads nothing, the intro ends as soon as a screen installs its intro-complete action, the
// two camera ships carry null-object models, and the camera requests are recorded. The manager is
// optional: a screen asks for the instance and does without it when there is none.

#include "game/features/ships/BattleInterfaces.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
class Battle;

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

// Raised by the camera when a shot lands: the weapon, whether the player's ship was hit, the hit.
using CombatShotHitHandler = std::function<void(BattleWeaponType, bool, const std::shared_ptr<WeaponHit>&)>;

// One ship the camera shows; without a model the unit it belongs to fires nothing.
struct BattleShip
{
    IShipBattleModel* model = nullptr;
    ReravUveruv::Vector3 position{0, 0, 0};
};

class BattleShotManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(BattleShotManager, ScriptingObject)
public:
    // The manager of the battle scene; null when none is loaded.
    static ScriptRuntime::Ref<BattleShotManager> get_Instance();
    static bool get_Exists() { return bool(get_Instance()); }
    // Makes the instance (the scene's load does, later), its two ships with null-object models.
    static ScriptRuntime::Ref<BattleShotManager> Create();

    // Loads the camera setup of the battle (nothing here) and marks it loaded.
    static ScriptRuntime::IEnumeratorRef LoadSetup(ScriptRuntime::Ref<Battle> battle);
    // A null battle is ignored.
    static void UnloadSetup(const ScriptRuntime::Ref<Battle>& battle);

    // Ends the camera and destroys the manager.
    void Cleanup();
    void ChangeAdvantage(CombatAdvantage advantage);
    void StartCombatShot(CombatAdvantage advantage);
    void JoinFleetBattle();
    void Observe();
    // The intro plays once an action is installed; it ends at once.
    void SetIntroComplete(std::function<void()> action);
    void ClearIntroComplete() { introComplete = nullptr; }
    // A shot landing on a ship (0 the player's, 1 the enemy's), as the camera reports it.
    void RaiseHit(BattleWeaponType weapon, bool playerShip, const std::shared_ptr<WeaponHit>& hit) const;

    BattleShip ships[2];
    CombatShotHitHandler hitHandler;
    std::function<void()> introComplete;
    // "ChangeAdvantage(1)", "StartCombatShot(0)", "JoinFleetBattle", "Observe", "Cleanup", the loads.
    static std::vector<std::string>& Calls();

private:
    std::unique_ptr<NullShipBattleModel> m_Models[2];
};

void RegisterBattleShotManagerClasses(ScriptRuntime::ImageBuilder& image);
}
