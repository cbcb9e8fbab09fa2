#include "game/features/ships/EnemyBehaviors.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include <algorithm>
#include <limits>

namespace Game
{
namespace
{
float DrawDelay() { return ReravUveruv::Random::Range(0.2f, 0.6f); }
}

bool UnitExtensions::HasActiveAction(const ShipBattleUnit& unit, CondensedStatType bonusType)
{
    return std::any_of(unit.actions.begin(), unit.actions.end(),
                       [bonusType](const ActionState& s) { return s.Active() && s.BonusType() == bonusType; });
}

float UnitExtensions::TimeUntilStatus(const ShipBattleUnit& unit, int32_t status)
{
    float best = std::numeric_limits<float>::max();
    for (const ActionState& s : unit.actions)
        if (s.Status() == status)
            best = std::min(best, s.TimeUntilReady());
    return best;
}

int32_t ActionStateExtensions::RepairTarget(int32_t maximum, int32_t amount)
{
    const int64_t percent = 100 - std::min<int64_t>(30, amount); // a very negative amount saturates below
    return MultiplyByPercent(maximum, int32_t(std::min<int64_t>(percent, INT32_MAX)));
}

bool ActionStateExtensions::IsUsefulYet(const Ability& ability, const ShipBattleUnit& unit, int32_t amount)
{
    if (ability.type == AbilityType::RepairShields)
        return RepairTarget(unit.unitSpec->maxShields, amount) >= unit.Shields();
    if (ability.type == AbilityType::RepairHull)
        return RepairTarget(unit.unitSpec->maxHull, amount) >= unit.Hull();
    return true;
}

ActionState* BasicBehavior::SelectAction()
{
    for (ActionState& s : unit.actions)
        if (s.Ready() && !UnitExtensions::HasActiveAction(unit, s.BonusType()))
            return &s;
    return nullptr;
}

ComboingBehavior::ComboingBehavior(ShipBattleUnit& unit) : unit(unit), lastSelectionTime(BattleNow()), selectionDelay(DrawDelay()) {}

ActionState* ComboingBehavior::SelectAction()
{
    if (BattleNow() - lastSelectionTime < selectionDelay)
        return nullptr;
    for (ActionState& s : unit.actions)
        if (ShouldSelectAction(s))
        {
            lastSelectionTime = BattleNow();
            selectionDelay = DrawDelay();
            return &s;
        }
    return nullptr;
}

bool ComboingBehavior::ShouldSelectAction(const ActionState& state) const
{
    if (!state.Ready())
        return false;
    if (BattleNow() - state.ModeStart() < selectionDelay)
        return false;
    if (WillOverlapUselessly(*state.Action()))
        return false;
    return !ShouldWaitForAbility(state);
}

bool ComboingBehavior::WillOverlapUselessly(const UnitAction& action) const
{
    if ((action.status & ~unit.status) != 0)
        return false;
    if (action.ability && unit.HasStatus(action.ability->status))
        return false;
    return UnitExtensions::HasActiveAction(unit, action.bonusType);
}

bool ComboingBehavior::ShouldWaitForAbility(const ActionState& state) const
{
    const ScriptRuntime::Ref<Ability>& ability = state.GetAbility();
    if (!ability)
        return false;
    if (unit.HasStatus(ability->status))
        return !ActionStateExtensions::IsUsefulYet(*ability, unit, state.AbilityAmount());
    return UnitExtensions::TimeUntilStatus(unit, ability->status) <= ActionStateExtensions::RoundTripTime(*state.Action());
}

std::unique_ptr<IBehavior> BehaviorFactory::Create(BehaviorType type, ShipBattleUnit& unit)
{
    if (type == BehaviorType::Basic)
        return std::make_unique<BasicBehavior>(unit);
    return std::make_unique<ComboingBehavior>(unit);
}
}
