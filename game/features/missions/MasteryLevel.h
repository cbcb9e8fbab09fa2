#pragma once
// The mastery levels of a replayable quest: 0 normal, 1 elite, 2 epic.

#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/serialize/SerializedEnum.h"

#include <cstdint>

namespace Game
{
enum class MasteryLevel : int32_t
{
    Normal = 0,
    Elite = 1,
    Epic = 2,
};

KORVO_SERIALIZED_ENUM(MasteryLevel, {Protocol::ShipBattle::kMasteryNormal, MasteryLevel::Normal},
                      {Protocol::ShipBattle::kMasteryElite, MasteryLevel::Elite}, {Protocol::ShipBattle::kMasteryEpic, MasteryLevel::Epic})
}
