// The tutorial suite in the player against the road's "new-player" scenario: a fresh guest at
// level 1 whose tutorial starts as the game is entered; the same launch as the level-6 run, its
// case marks going to the test-case double.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

namespace GameTests
{
using namespace TutorialRun;

// What passes so far: the new player's tutorial starts as the game is entered, its greeting shows
// (the first test's first wait) and the HUD offers the battle quest at the captain's place (its
// notifier is clicked); the first test then stops at the mission dialogue's continue button, as
// the notifier opens no mission dialogue, and is recorded as a failure, the four after it skipped;
// the sixth passes (the level-1 captain's HUD features are locked), and every test is reported.
TEST_F(NewPlayerTutorialRun, TheNewPlayersTutorialGreetsAndTheRunReportsEveryTest)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.launchFrame, 0) << console;
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    EXPECT_NE(w.queueAtLaunch.find(std::string(kNewPlayerTutorial) + " / start / ModalTooltipCommand"), std::string::npos)
        << "the greeting is the running command as the launch comes: " << w.queueAtLaunch;
    ASSERT_EQ(w.methods.size(), 6u) << console;
    ASSERT_TRUE(w.results);
    ASSERT_FALSE(w.failures.empty());
    std::string failures;
    for (const std::string& failure : w.failures)
        failures += failure + "\n";
    for (const char* passed : {"The tutorial's greeting did not show.", "The object to act on does not exist: Clicking the first HUD quest notifier"})
        EXPECT_EQ(std::count(w.failures.begin(), w.failures.end(), passed), 0) << failures;
    EXPECT_EQ(w.failures.front(), "Clicking the mission dialogue's continue button")
        << "the quest notifier opens no mission dialogue, whose continue button the next step takes\n" << failures;
    EXPECT_TRUE(w.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete"));
    EXPECT_EQ(w.results->passes.tests, std::vector<std::string>{"NPE_HudItems_LevelLocked"}) << failures;
    EXPECT_EQ(w.results->skipped.tests.size(), 4u);
    EXPECT_TRUE(PassedCases().empty()) << "no case is marked before the first failure";

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel);
}
}
