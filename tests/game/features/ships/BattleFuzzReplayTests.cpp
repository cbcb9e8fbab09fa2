// The battle fuzz target's seed inputs replayed in the ordinary test run on the headless loop, and
// the test battle's serialized form (also a seed input) pinned.
#include "tests/game/features/ships/BattleFuzzBody.h"

#include "tests/Shared/HeadlessFrameLoop.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/TextGolden.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GameTests
{
namespace
{
using BattleFuzzReplayTest = GameWorld;

TEST_F(BattleFuzzReplayTest, TheTestBattleSerializesAsItsSeedInput)
{
    const ScriptRuntime::Ref<Game::Battle> battle = Game::Battle::MakeTest();
    korvotest::ExpectTextGolden("tests/game/features/ships/BattleCorpus/make-test.json",
                                Game::Json::Write(Game::JsonSerializable::Serialize(battle.Get())));
}

TEST_F(BattleFuzzReplayTest, EverySeedInputFightsSixHundredFrames)
{
    const std::filesystem::path corpus = korvotest::SourceDir() + "/tests/game/features/ships/BattleCorpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        const std::string bytes = korvotest::ReadFileBytes(entry.path().string());
        SCOPED_TRACE(entry.path().filename().string());
        FightFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), [this](double seconds) {
            loop->clock.Advance(seconds);
            PlayerLoop(true, false, nullptr);
        });
        ++inputs;
    }
    EXPECT_GE(inputs, 6);
    log->TakeAll(0);
    log->TakeAll(2);
}
}
}
