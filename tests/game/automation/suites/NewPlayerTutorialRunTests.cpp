// The tutorial suite in the player against the road's "new-player" scenario: a fresh guest at
// level 1 whose tutorial starts as the game is entered; the same launch as the level-6 run, its
// case marks going to the test-case double.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

namespace GameTests
{
using namespace TutorialRun;

// What passes so far: the first test plays the whole first ship battle (the greeting, the HUD's
// quest and its mission dialogue, the cinematic bars and their two speed labels, the briefings,
// the battle's instruction and advisor, the level-up, the story and the next goal) and marks each
// of its cases; the second test, which passes alone from where the first leaves the account,
// fails here at the sector map's first dispute and the three after it are skipped; the sixth
// passes (the level-1 captain's HUD features are locked). Every test is reported.
TEST_F(NewPlayerTutorialRun, TheFirstShipBattlePlaysThroughAndTheRunReportsEveryTest)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.launchFrame, 0) << console;
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    EXPECT_NE(w.queueAtLaunch.find(std::string(kNewPlayerTutorial) + " / start / ModelessTooltipCommand"), std::string::npos)
        << "the greeting is the running command as the launch comes: " << w.queueAtLaunch;
    ASSERT_EQ(w.methods.size(), 6u) << console;
    ASSERT_TRUE(w.results);
    std::string failures;
    for (const std::string& failure : w.failures)
        failures += failure + "\n";
    EXPECT_FALSE(w.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete")) << failures;
    EXPECT_EQ(PassedCases(), (std::vector<int64_t>{2390167, 2390169, 2390192, 2390175, 2390176, 2390178, 2390179, 2390181, 2390193, 2390183,
                                                   2390185, 2390187}))
        << "each case of the first test, in the order its steps mark them\n" << failures;
    EXPECT_TRUE(w.results->fails.Contains("Tutorial_FirstAwayMission_CanComplete")) << failures;
    EXPECT_EQ(w.results->passes.tests, (std::vector<std::string>{"Tutorial_FirstShipBattle_CanComplete", "NPE_HudItems_LevelLocked"})) << failures;
    EXPECT_EQ(w.results->skipped.tests.size(), 3u) << failures;

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel);
}
}
