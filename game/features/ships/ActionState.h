#pragma once
// The timed state of one action in a running battle: initial cooldown, charge phases, ready,
// active (with or without its ability) and cooldown, its uses, and what it adds to the unit's
// stats. Times are Time::get_time() seconds.

#include "game/features/ships/BattleLog.h"
#include "game/features/ships/BattleModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace Game
{
class ShipBattleUnit;

enum class ActionMode : int32_t
{
    Charged = 0,
    Charging = 1,
    Engaged = 2,
    EngagedWithAbility = 3,
    CoolingDown = 4,
    UsedUp = 5,
};

// A small event without arguments: handlers by token, raised in the order they were added.
class BattleEvent
{
public:
    int32_t Add(std::function<void()> handler);
    void Remove(int32_t token);
    void Raise();

private:
    std::vector<std::pair<int32_t, std::function<void()>>> handlers;
    int32_t nextToken = 1;
};

class ActionState
{
public:
    ActionState(ScriptRuntime::Ref<UnitAction> action, int32_t index, std::shared_ptr<Logger> logger);

    bool Tick();
    // Throws ArgumentException outside modes 0 and 1.
    void StartActive(const ShipBattleUnit& unit);
    void LogStart();
    void TryLogEnd();
    void ApplyPenalty(CondensedStats& stats) const;
    void ApplyRawBonus(RawStats& stats) const;
    void ApplyRawPenalty(RawStats& stats) const;
    void SetPhase(int32_t phase);

    int32_t add_ChargePhaseChanged(std::function<void()> handler) { return chargePhaseChanged.Add(std::move(handler)); }
    void remove_ChargePhaseChanged(int32_t token) { chargePhaseChanged.Remove(token); }

    ScriptRuntime::String Name() const { return action->name; }
    int32_t Status() const { return action->status; }
    CondensedStatType BonusType() const { return action->bonusType; }
    int32_t Index() const { return index; }
    ActionMode Mode() const { return mode; }
    const ScriptRuntime::Ref<UnitAction>& Action() const { return action; }
    const ScriptRuntime::Ref<Ability>& GetAbility() const { return ability; }
    int32_t ChargePhase() const { return chargePhase; }
    int32_t ChargePhaseCount() const { return action->PhaseCount(); }
    int32_t Uses() const { return uses; }
    float ModeStart() const { return modeStart; }

    bool Ready() const { return mode == ActionMode::Charged || mode == ActionMode::Charging; }
    bool Active() const { return mode == ActionMode::Engaged || mode == ActionMode::EngagedWithAbility; }
    bool AbilityActive() const { return mode == ActionMode::EngagedWithAbility; }
    bool InIndefiniteLengthMode() const { return mode == ActionMode::Charged || mode == ActionMode::UsedUp; }

    float TimeRemaining() const;
    float PercentTimeRemaining() const;
    float TimeInMode() const;
    ScriptRuntime::Ref<Game::ChargePhase> CurrentPhase() const { return action->GetPhase(chargePhase); }
    float Cooldown() const;
    float Duration() const;
    int32_t BaseBonusAmount() const;
    // 0 for an action without ability or penalty.
    int32_t AbilityAmount() const;
    int32_t PenaltyAmount() const;
    int32_t UsesRemaining() const { return action->HasLimit() ? action->limit - uses : -1; }
    bool AtUseLimit() const { return action->limit > 0 && uses >= action->limit; }
    float TimeUntilReady() const;
    bool AbilityWillFire(const ShipBattleUnit& unit) const;
    bool HasAbilityType(AbilityType type) const { return ability && ability->type == type; }
    bool ShouldCutCamera() const;
    int32_t ExpectedBonus(bool abilityFiring) const;
    int32_t BonusAmount() const { return ExpectedBonus(mode == ActionMode::EngagedWithAbility); }

private:
    void StartMode(ActionMode m, float seconds);
    void StartInitialCooldown() { StartMode(ActionMode::CoolingDown, action->initialCooldown); }
    void StartReady();
    void CompleteCharge();
    void EndActive();

    ScriptRuntime::Ref<UnitAction> action;
    ScriptRuntime::Ref<Game::Ability> ability;
    int32_t index;
    std::shared_ptr<Logger> logger;
    ActionMode mode = ActionMode::CoolingDown;
    float modeStart = 0, modeEnd = 0, modeDuration = 0;
    bool endPending = false;
    int32_t uses = 0;
    int32_t chargePhase = 0;
    BattleEvent chargePhaseChanged;
};
}
