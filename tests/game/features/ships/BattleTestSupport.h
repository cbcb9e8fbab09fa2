#pragma once
// Small builders of the ship battle tests: actions, unit descriptions and the virtual clock moved by a step.

#include "game/features/ships/ShipBattleUnit.h"

#include "tests/Shared/HeadlessFrameLoop.h"

#include <algorithm>
#include <cmath>

namespace GameTests
{
// Moves the clock by the seconds in equal frames of at most 0.1 s (the time manager caps a frame's
// delta), so Time.time and Time.deltaTime follow.
inline void Advance(HeadlessFrameLoop& loop, double seconds)
{
    const int frames = std::max(1, int(std::ceil(seconds / 0.1 - 1e-9)));
    for (int i = 0; i < frames; ++i)
    {
        loop.clock.Advance(seconds / frames);
        PlayerLoop(true, false, nullptr);
    }
}

// The time manager's first frames run at its default step; after these two, Time follows the clock.
inline void WarmUp(HeadlessFrameLoop& loop)
{
    for (int i = 0; i < 2; ++i)
    {
        loop.clock.Advance(0.02);
        PlayerLoop(true, false, nullptr);
    }
}

inline ScriptRuntime::Ref<Game::UnitAction> MakeAction(float cooldown, float initial, float duration,
                                                       Game::CondensedStatType type = Game::CondensedStatType::Attack, int32_t bonus = 1)
{
    ScriptRuntime::Ref<Game::UnitAction> action = ScriptRuntime::New<Game::UnitAction>();
    action->cooldown = cooldown;
    action->initialCooldown = initial;
    action->duration = duration;
    action->bonusType = type;
    action->bonusAmount = bonus;
    return action;
}

inline ScriptRuntime::Ref<Game::Ability> MakeAbility(Game::AbilityType type, int32_t amount, int32_t status = 0)
{
    ScriptRuntime::Ref<Game::Ability> ability = ScriptRuntime::New<Game::Ability>();
    ability->type = type;
    ability->amount = amount;
    ability->status = status;
    return ability;
}

inline ScriptRuntime::Ref<Game::ChargePhase> MakePhase(int32_t chargeTime, float cooldown = NAN)
{
    ScriptRuntime::Ref<Game::ChargePhase> phase = ScriptRuntime::New<Game::ChargePhase>();
    phase->chargeTime = chargeTime;
    phase->cooldown.value = cooldown;
    return phase;
}

template <class T>
ScriptRuntime::Ref<ScriptRuntime::Array<T>> ArrayOf(std::initializer_list<T> values)
{
    auto array = ScriptRuntime::NewArray<T>(values.size());
    size_t i = 0;
    for (const T& v : values)
        (*array)[i++] = v;
    return array;
}

// A unit description with the stats given and a flat level table (level n from n × 100, 20 levels).
inline ScriptRuntime::Ref<Game::UnitSpec> MakeSpec(int32_t shields, int32_t hull, int32_t seed = 1)
{
    ScriptRuntime::Ref<Game::UnitSpec> unitSpec = ScriptRuntime::New<Game::UnitSpec>();
    unitSpec->maxShields = unitSpec->shields = shields;
    unitSpec->maxHull = unitSpec->hull = hull;
    unitSpec->seed = seed;
    unitSpec->baseStats.attack = 100;
    unitSpec->baseStats.attacksPerSecond = 1.0f;
    unitSpec->baseStats.accuracy = unitSpec->baseStats.evasion = 1000;
    unitSpec->actions = ScriptRuntime::NewArray<ScriptRuntime::Ref<Game::UnitAction>>(0);
    return unitSpec;
}
}
