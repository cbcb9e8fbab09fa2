#include "game/features/ships/ActionState.h"

#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/ships/ShipBattleUnit.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <limits>

namespace Game
{
namespace
{
}

int32_t BattleEvent::Add(std::function<void()> handler)
{
    handlers.emplace_back(nextToken, std::move(handler));
    return nextToken++;
}

void BattleEvent::Remove(int32_t token)
{
    std::erase_if(handlers, [token](const auto& entry) { return entry.first == token; });
}

void BattleEvent::Raise()
{
    // A copy: a handler may add or remove handlers.
    const auto current = handlers;
    for (const auto& [token, handler] : current)
        if (handler)
            handler();
}

ActionState::ActionState(ScriptRuntime::Ref<UnitAction> action, int32_t index, std::shared_ptr<Logger> logger)
    : action(std::move(action)), index(index), logger(std::move(logger))
{
    ability = this->action->ability;
    StartInitialCooldown();
}

void ActionState::StartMode(ActionMode m, float seconds)
{
    modeStart = BattleNow();
    modeEnd = modeStart + seconds;
    modeDuration = seconds;
    mode = m;
}

bool ActionState::Tick()
{
    if (InIndefiniteLengthMode() || TimeRemaining() > 0)
        return false;
    switch (mode)
    {
    case ActionMode::CoolingDown: StartReady(); break;
    case ActionMode::Charging: CompleteCharge(); break;
    case ActionMode::Engaged:
    case ActionMode::EngagedWithAbility: EndActive(); break;
    default: return false;
    }
    return true;
}

void ActionState::StartReady()
{
    if (chargePhase >= ChargePhaseCount())
        StartMode(ActionMode::Charged, 0);
    else
        StartMode(ActionMode::Charging, float(action->GetPhase(chargePhase + 1)->chargeTime));
}

void ActionState::CompleteCharge()
{
    ++chargePhase;
    chargePhaseChanged.Raise();
    StartReady();
}

void ActionState::StartActive(const ShipBattleUnit& unit)
{
    if (!Ready())
        ScriptRuntime::ThrowCorlibException("ArgumentException", Protocol::ShipBattleRequest::kStartArgumentError);
    ++uses;
    const bool fires = AbilityWillFire(unit);
    StartMode(fires ? ActionMode::EngagedWithAbility : ActionMode::Engaged, Duration());
}

void ActionState::EndActive()
{
    endPending = true;
    if (AtUseLimit())
        StartMode(ActionMode::UsedUp, 0);
    else
        StartMode(ActionMode::CoolingDown, Cooldown());
    if (chargePhase != 0)
    {
        chargePhase = 0;
        chargePhaseChanged.Raise();
    }
}

void ActionState::LogStart() { logger->LogActionStart(index, chargePhase); }

void ActionState::TryLogEnd()
{
    if (!endPending)
        return;
    logger->LogActionEnd(index);
    endPending = false;
}

void ActionState::SetPhase(int32_t phase)
{
    if (phase == chargePhase)
        return;
    chargePhase = phase;
    chargePhaseChanged.Raise();
}

float ActionState::TimeRemaining() const { return std::max(modeEnd - BattleNow(), 0.0f); }

float ActionState::PercentTimeRemaining() const { return modeDuration > 0 ? TimeRemaining() / modeDuration : 0.0f; }

float ActionState::TimeInMode() const { return BattleNow() - modeStart; }

float ActionState::Cooldown() const { return CurrentPhase()->cooldown.GetOr(action->cooldown); }

float ActionState::Duration() const { return CurrentPhase()->duration.GetOr(action->duration); }

int32_t ActionState::BaseBonusAmount() const { return CurrentPhase()->bonusAmount.GetOr(action->bonusAmount); }

int32_t ActionState::AbilityAmount() const { return CurrentPhase()->abilityAmount.GetOr(ability ? ability->amount : 0); }

int32_t ActionState::PenaltyAmount() const
{
    return CurrentPhase()->penaltyAmount.GetOr(action->penalty ? action->penalty->amount : 0);
}

float ActionState::TimeUntilReady() const
{
    switch (mode)
    {
    case ActionMode::Charged:
    case ActionMode::Charging: return 0;
    case ActionMode::Engaged:
    case ActionMode::EngagedWithAbility: return TimeRemaining() + action->cooldown;
    case ActionMode::CoolingDown: return TimeRemaining();
    case ActionMode::UsedUp: break;
    }
    return std::numeric_limits<float>::max();
}

bool ActionState::AbilityWillFire(const ShipBattleUnit& unit) const { return ability && unit.HasStatus(ability->status); }

bool ActionState::ShouldCutCamera() const
{
    return action->status == 1 || (mode == ActionMode::EngagedWithAbility && HasAbilityType(AbilityType::ExtraShot));
}

int32_t ActionState::ExpectedBonus(bool abilityFiring) const
{
    if (abilityFiring && HasAbilityType(AbilityType::BonusBoost))
        return WrapAdd(BaseBonusAmount(), AbilityAmount());
    return BaseBonusAmount();
}

void ActionState::ApplyPenalty(CondensedStats& stats) const
{
    const ScriptRuntime::Ref<Penalty>& penalty = action->penalty;
    if (!Active() || !penalty || int32_t(penalty->type) < 0 || int32_t(penalty->type) > 2)
        return;
    stats.AddPenalty(CondensedStatType(int32_t(penalty->type)), PenaltyAmount());
}

void ActionState::ApplyRawBonus(RawStats& stats) const
{
    if (!AbilityActive() || !ability)
        return;
    const int32_t amount = AbilityAmount();
    switch (ability->type)
    {
    case AbilityType::CritChance: stats.critChance = WrapAdd(stats.critChance, amount); break;
    case AbilityType::CritBonus: stats.critBonus = WrapAdd(stats.critBonus, amount); break;
    case AbilityType::ShieldRegen: stats.shieldRegen = WrapAdd(stats.shieldRegen, amount); break;
    case AbilityType::BoardingDamage: stats.boardingDamage = WrapAdd(stats.boardingDamage, amount); break;
    case AbilityType::AttackSpeed: stats.attacksPerSecond *= float(double(amount) + 100.0) / 100.0f; break;
    default: break;
    }
}

void ActionState::ApplyRawPenalty(RawStats& stats) const
{
    const ScriptRuntime::Ref<Penalty>& penalty = action->penalty;
    if (!Active() || !penalty || penalty->type != PenaltyType::ShieldRegen)
        return;
    stats.shieldRegen = WrapSub(stats.shieldRegen, std::min(stats.shieldRegen, PenaltyAmount()));
}
}
