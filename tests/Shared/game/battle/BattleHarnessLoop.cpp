// The harness on the headless player loop's virtual clock.
#include "tests/Shared/game/battle/BattleHarness.h"

#include "tests/Shared/HeadlessFrameLoop.h"

namespace GameTests
{
BattleHarness::BattleHarness(HeadlessFrameLoop& loop, ScriptRuntime::Ref<Game::Battle> battle, BattleHarnessOptions options)
    : BattleHarness(
          [&loop](double seconds) {
              loop.clock.Advance(seconds);
              PlayerLoop(true, false, nullptr);
          },
          std::move(battle), std::move(options))
{
}
}
