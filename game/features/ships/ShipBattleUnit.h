#pragma once
// One side of a running ship battle: hull and shields as marks projected over time, stats
// recomputed from the unit's description and the active actions, the attack with its hit and critical rolls from
// the unit's own seeded generator, pending hits, repairs, boarding and death. Now and the frame time
// come from Time; the attack-interval jitter from the engine's generator, never the unit's.

#include "game/features/ships/ActionState.h"
#include "game/features/ships/BattleInterfaces.h"
#include "game/features/ships/BattleLog.h"
#include "game/util/RandomGenerators.h"

#include <memory>
#include <vector>

namespace Game
{
class ShipBattleUnit
{
public:
    // The model and the display may be null (no model: the unit fires nothing).
    ShipBattleUnit(ScriptRuntime::Ref<UnitSpec> unitSpec, IShipBattleModel* model, ScriptRuntime::Ref<BattleConfig> config,
                   std::shared_ptr<Logger> logger, IShipBattleUnitDisplay* display);

    void SetEnemy(ShipBattleUnit* other) { enemy = other; }
    void Update();
    // Ignored for an index outside the actions; the state must be ready (else ArgumentException).
    void StartAction(int32_t index);
    bool ProcessHit(const std::shared_ptr<WeaponHit>& hit);

    int32_t Hull() const;
    int32_t Shields() const;
    int32_t MaxHull() const { return unitSpec->maxHull; }
    int32_t MaxShields() const { return unitSpec->maxShields; }
    bool Dead() const { return Hull() <= 0; }
    bool HasStatus(int32_t s) const { return (status & s) == s; }
    int32_t ShieldRegen() const { return shields <= 0 ? 0 : stats.shieldRegen; }

    void RecalculateStats();
    void PerformAttack(int32_t actionIndex);
    float ChanceToHit() const;
    int32_t HitTarget() const { return TruncToInt(double(ChanceToHit() * 10000.0f)); }
    int32_t CritTarget() const { return config->ComputeCritChance(stats.critChance); }
    int32_t Roll() { return int32_t(random.GenerateUpTo(10000)); }
    void ScheduleNextAttack();
    bool TickActions();
    void TryEndActions();
    void CheckHitDeadlines();
    void ExpectHit(std::shared_ptr<WeaponHit> hit) { pendingHits.push_back(std::move(hit)); }
    void AddToShields(int32_t amount);
    void AddToHull(int32_t amount);
    void ForceShieldRegen();
    void ForceHullRegen();
    void OnHullRegen(int32_t amount);
    void OnDeath();
    void OnAbilityActive(const ActionState& state);
    void RepairHull(int32_t index);
    void RepairShield(int32_t index);
    int32_t AbilityAmountFor(int32_t index) const;
    bool FireSuppressed() const;
    RawStats StatusBonuses() const;
    int32_t OutgoingBoardingDamage() const;
    void SetBoardingDamage(int32_t perSecond);
    int32_t CondensedWithBonus(CondensedStatType type, int32_t bonus) const;
    void CancelStatus(int32_t s) { cancelledStatus |= s; }
    void UncancelStatus(int32_t s) { cancelledStatus &= ~s; }
    ShipStats CollectStats();

    int32_t add_StatusChanged(std::function<void()> h) { return statusChanged.Add(std::move(h)); }
    void remove_StatusChanged(int32_t token) { statusChanged.Remove(token); }
    int32_t add_BaseStatsChanged(std::function<void()> h) { return baseStatsChanged.Add(std::move(h)); }
    void remove_BaseStatsChanged(int32_t token) { baseStatsChanged.Remove(token); }

    // Fields; the other name the combat rules use stands beside each where it differs.
    ScriptRuntime::Ref<UnitSpec> unitSpec;
    ScriptRuntime::Ref<BattleConfig> config;
    RawStats rawRemainder; // baseRemainder
    CondensedStats baseCondensed;
    CondensedStats condensed;
    RawStats stats;
    IShipBattleModel* model;
    IShipBattleUnitDisplay* display;
    // The model when it is given and still alive, else null.
    IShipBattleModel* LiveModel() const { return model != nullptr && model->IsAlive() ? model : nullptr; }
    XorShift32 random;
    std::vector<std::shared_ptr<WeaponHit>> pendingHits; // incomingHits
    std::shared_ptr<Logger> logger;
    Reporter reporter;
    float attackTimer = 0;
    int32_t shields = 0;      // shieldsMark
    float shieldsTime = 0;    // shieldsMarkTime
    int32_t hull = 0;         // hullMark
    float hullTime = 0;       // hullMarkTime
    int32_t hullRegen = 0;
    int32_t shotCount = 0;
    int32_t status = 0;          // statuses
    int32_t cancelledStatus = 0; // cancelledStatuses
    ShipBattleUnit* enemy = nullptr;
    std::vector<ActionState> actions;

private:
    void OnStatusChanged();
    IShipBattleUnitDisplay& Display() const;

    BattleEvent statusChanged;
    BattleEvent baseStatsChanged;
};
}
