// The tutorial suite in the player against the road's "new-player" scenario: a fresh guest at
// level 1 whose tutorial starts as the game is entered; the tutorial's tests launched one after
// another, their case marks going to the test-case double.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

#include <optional>

namespace GameTests
{
using namespace TutorialRun;

namespace
{
// The cases the chained tests mark, in order: the first ship battle; the first away mission on
// the first branch of its last choice; the free crew member; the enemy captain's story quest; the
// faction victory (the HUD locks mark none).
const std::vector<int64_t> kChainedCases = {
    2390167, 2390169, 2390192, 2390175, 2390176, 2390178, 2390179, 2390181, 2390193, 2390183, 2390185, 2390187, // first ship battle
    2390189, 2390195, 2390203, 2390200, 2390204, 2390208, 2390209, 2390210, 2390212, 2390213, 2390214, 2390216, // first away mission
    2390217, 2390218, 2390219, 2390220, 2390221, 2390222, 2390223, 2390225, 2390227, 2390229, 2390231, 2390232,
    2390233, 2390235, 2390237,
    2390241, 2390244, 2390245, 2390246, 2390247, 2390248, 2390249, 2390251, 2390257, 2390258, 2390260, 2390261, // free crew member
    2390263, 2390264,
    2390266, 2390267, 2390269, 2390270, 2390271, 2390273, 2390275, 2390277, 2390280, 2390282, 2390284, 2390286, // enemy captain
    2390287,
    2390288, 2390289, 2390291, 2390292, 2390294, 2390295, 2390300, 2390301, 2390302, 2390304, 2390306}; // faction victory

// The six tests, in order: each passes on the screens the one before it leaves.
const std::vector<std::string> kChainedTests = {"Tutorial_FirstShipBattle_CanComplete",      "Tutorial_FirstAwayMission_CanComplete",
                                                "Tutorial_CollectFreeCrew_CanComplete",      "Tutorial_EngageEnemyCaptain_CanComplete",
                                                "Tutorial_SelectFactionVictory_CanComplete", "NPE_HudItems_LevelLocked"};
}

// The suite's random choices follow the seed whose draws take the first branch of the away
// mission's last choice.
class ChainedTutorialRun : public NewPlayerTutorialRun
{
protected:
    ChainedTutorialRun() { Game::TutorialTests::SetRandomSeed(3); }
    ~ChainedTutorialRun() override { Game::TutorialTests::SetRandomSeed(std::nullopt); }
};

// The first test plays the whole first ship battle (the greeting, the HUD's quest and its mission
// dialogue, the cinematic bars and their two speed labels, the briefings, the battle's instruction
// and advisor, the level-up, the story and the next goal); the story's end brings the colony's
// dispute, so the second test plays the away mission on from where the first leaves the account,
// and the debriefing's end brings the third test's time portal, whose free crew member and
// dispute it plays through. The free crew's last tooltip done, the enemy captain's segment begins
// (its story quest and ship on the captain, the HUD naming Earth), and the fourth test fights
// the story quest's battle and plays its story to the dispute on the map. The story's end starts
// the border dispute with its factions and enters the faction victory's segment: the fifth test
// resolves the dispute for the Federation through the resolution's four-stage conflict, and the
// sixth finds the HUD's four level-locked features. Each marks its cases in order; all six pass
// and are reported, and no error popup shows before the sixth test's lock notices.
TEST_F(ChainedTutorialRun, TheTutorialsTestsPlayThroughChainedAndTheRunReportsEveryTest)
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
    const std::vector<std::string>& passed = w.results->passes.tests;
    EXPECT_EQ(std::vector<std::string>(passed.begin(), passed.begin() + std::ptrdiff_t(std::min(passed.size(), kChainedTests.size()))), kChainedTests)
        << failures << console;
    for (const std::string& test : kChainedTests)
        EXPECT_FALSE(w.results->fails.Contains(test)) << test << "\n" << failures;
    const std::vector<int64_t> cases = PassedCases();
    ASSERT_GE(cases.size(), kChainedCases.size()) << failures;
    EXPECT_EQ(std::vector<int64_t>(cases.begin(), cases.begin() + std::ptrdiff_t(kChainedCases.size())), kChainedCases)
        << "each case of the chained tests, in the order their steps mark them\n" << failures;
    EXPECT_TRUE(w.errorPopup.empty() || w.errorPopup.starts_with(kChainedTests.back() + ": ")) << w.errorPopup;

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel);
}
}
