#pragma once
// One fuzz input as a battle: the bytes read as JSON into a Battle through the load stream (missing
// records made empty), both units built, and 600 frames in the harness with the player's inputs,
// the models and the engine seed drawn from the same bytes.

#include "tests/Shared/game/battle/BattleHarness.h"

#include "game/core/json/JsonReader.h"

#include <string>

namespace GameTests
{
inline void FightFromBytes(const uint8_t* data, size_t size, const BattleFrameAdvance& advance)
{
    using namespace Game;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptRuntime::Ref<Battle> battle = ScriptRuntime::New<Battle>();
    JsonSerializable::Deserialize(battle.Get(), Json::Read(text), 0);
    if (!battle->player)
        battle->player = ScriptRuntime::New<UnitSpec>();
    if (!battle->enemy)
        battle->enemy = ScriptRuntime::New<UnitSpec>();
    if (!battle->config)
        battle->config = ScriptRuntime::New<BattleConfig>();

    BattleHarnessOptions options;
    const uint8_t first = size > 0 ? data[0] : 0;
    options.engineSeed = first;
    options.recordingModels = (first & 1) != 0;
    options.impacts = (first & 2) != 0;
    options.withModels = (first & 4) == 0 || (first & 1) != 0;
    for (int frame = 1; size > 0 && frame <= 600; frame += 7)
        if (const uint8_t b = data[size_t(frame) % size]; b < 96)
            options.inputs[frame] = b % 12;
    BattleHarness harness(advance, battle, options);
    for (int frame = 0; frame < 600 && harness.Step(); ++frame)
    {
    }
    harness.Log().Complete();
    (void)harness.Log().Build();
}
}
