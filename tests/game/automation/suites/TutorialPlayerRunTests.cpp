// The tutorial suite in the player against the road's "level-6" scenario: the player's own engine
// and services on the game data (bin/Game beside this program) through HeadlessShellRun, on the
// virtual clock, with the automation switch on. A guest whose captain is level 6 signs in; once
// the game is entered, the admin console's trusted entry launches the "NPE" category. The first
// test fails at once at its level check, the four that depend on it are skipped, and the sixth,
// which ignores its dependencies' failures, ends at its own level check. The automation-server
// double receives the run: one result entry per test and the whole chunked summary.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

namespace GameTests
{
using namespace TutorialRun;

TEST_F(TutorialPlayerRun, AtLevelSixTheFirstTestFailsAtOnceAndTheSixthEndsAtItsLevelCheck)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_GE(w.launchFrame, 0) << console;
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    ASSERT_EQ(w.methods.size(), 6u) << console;
    EXPECT_EQ(w.methods.front(), "TutorialTests|Tutorial_FirstShipBattle_CanComplete");
    EXPECT_EQ(w.methods.back(), "TutorialTests|NPE_HudItems_LevelLocked");
    ASSERT_TRUE(w.results);
    EXPECT_TRUE(w.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete"));
    EXPECT_EQ(w.results->skipped.tests.size(), 4u) << "the four tests that depend on the first";
    EXPECT_TRUE(w.results->fails.Contains("NPE_HudItems_LevelLocked"));
    EXPECT_TRUE(w.results->passes.tests.empty());
    // Past the dependency notes, the run's own failures are exactly the two level checks.
    std::vector<std::string> own;
    std::copy_if(w.failures.begin(), w.failures.end(), std::back_inserter(own),
                 [](const std::string& failure) { return failure.rfind("Dependency ", 0) != 0; });
    EXPECT_EQ(own, (std::vector<std::string>{Game::TutorialTexts::kPastFirstBattle, Game::TutorialTexts::kLevelTooHigh})) << console;

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(channel.Count("Failed"), 2);
    EXPECT_EQ(channel.Count("Skipped"), 4);
    const std::string summary = channel.Summary();
    for (const char* test : {"Tutorial_FirstShipBattle_CanComplete", "NPE_HudItems_LevelLocked"})
        EXPECT_NE(summary.find(test), std::string::npos) << test;
}
}
