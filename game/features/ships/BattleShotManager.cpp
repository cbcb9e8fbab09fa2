#include "game/features/ships/BattleShotManager.h"

#include "game/features/ships/BattleModel.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
Ref<BattleShotManager>& Instance()
{
    static Ref<BattleShotManager> instance;
    return instance;
}
}

std::vector<std::string>& BattleShotManager::Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

Ref<BattleShotManager> BattleShotManager::get_Instance() { return Instance(); }

Ref<BattleShotManager> BattleShotManager::Create()
{
    Ref<BattleShotManager> manager = ScriptRuntime::New<BattleShotManager>();
    for (int i = 0; i < 2; ++i)
    {
        manager->m_Models[i] = std::make_unique<NullShipBattleModel>();
        manager->ships[i].model = manager->m_Models[i].get();
    }
    Instance() = manager;
    return manager;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef BattleShotManager::LoadSetup(Ref<Battle> battle)
{
    Calls().push_back("LoadSetup");
    if (battle)
        battle->setupLoaded = true;
    co_return;
}

void BattleShotManager::UnloadSetup(const Ref<Battle>& battle)
{
    if (!battle)
        return;
    Calls().push_back("UnloadSetup");
    battle->setupLoaded = false;
}

void BattleShotManager::Cleanup()
{
    Calls().push_back("Cleanup");
    hitHandler = nullptr;
    introComplete = nullptr;
    if (Instance().Get() == this)
        Instance() = nullptr;
}

void BattleShotManager::ChangeAdvantage(CombatAdvantage advantage) { Calls().push_back("ChangeAdvantage(" + std::to_string(int(advantage)) + ")"); }

void BattleShotManager::StartCombatShot(CombatAdvantage advantage) { Calls().push_back("StartCombatShot(" + std::to_string(int(advantage)) + ")"); }

void BattleShotManager::JoinFleetBattle() { Calls().push_back("JoinFleetBattle"); }

void BattleShotManager::Observe() { Calls().push_back("Observe"); }

void BattleShotManager::SetIntroComplete(std::function<void()> action)
{
    introComplete = std::move(action);
    // The intro shots: none yet, so the intro is over at once. A copy: the action may clear the slot.
    if (const std::function<void()> done = introComplete)
        done();
}

void BattleShotManager::RaiseHit(BattleWeaponType weapon, bool playerShip, const std::shared_ptr<WeaponHit>& hit) const
{
    if (const CombatShotHitHandler handler = hitHandler)
        handler(weapon, playerShip, hit);
}

void RegisterBattleShotManagerClasses(ScriptRuntime::ImageBuilder& image) { image.Class<BattleShotManager>("", "BattleShotManager"); }
}
