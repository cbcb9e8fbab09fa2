#pragma once
// How the computer's opponent chooses its actions: a basic behaviour that starts whatever is ready,
// and a comboing one that paces its choices, avoids useless overlaps and holds abilities back until
// they pay off. The comboing delay comes from the engine's generator, never the unit's.

#include "game/features/ships/ShipBattleUnit.h"

#include <memory>

namespace Game
{
class IBehavior
{
public:
    virtual ~IBehavior() = default;
    // The state to start now, or null.
    virtual ActionState* SelectAction() = 0;
};

class BasicBehavior final : public IBehavior
{
public:
    explicit BasicBehavior(ShipBattleUnit& unit) : unit(unit) {}
    ActionState* SelectAction() override;

private:
    ShipBattleUnit& unit;
};

class ComboingBehavior final : public IBehavior
{
public:
    explicit ComboingBehavior(ShipBattleUnit& unit);
    ActionState* SelectAction() override;
    bool ShouldSelectAction(const ActionState& state) const;
    bool WillOverlapUselessly(const UnitAction& action) const;
    bool ShouldWaitForAbility(const ActionState& state) const;
    float SelectionDelay() const { return selectionDelay; }

private:
    ShipBattleUnit& unit;
    float lastSelectionTime;
    float selectionDelay;
};

struct BehaviorFactory
{
    static std::unique_ptr<IBehavior> Create(BehaviorType type, ShipBattleUnit& unit);
};

struct UnitExtensions
{
    static bool HasActiveAction(const ShipBattleUnit& unit, CondensedStatType bonusType);
    static float TimeUntilStatus(const ShipBattleUnit& unit, int32_t status);
};

struct ActionStateExtensions
{
    static float RoundTripTime(const UnitAction& action) { return action.cooldown + action.duration; }
    static int32_t RepairTarget(int32_t maximum, int32_t amount);
    static bool IsUsefulYet(const Ability& ability, const ShipBattleUnit& unit, int32_t amount);
};
}
