// The tutorial's won dispute alone in the player against "new-player-5": the sector map's dispute
// opens its faction's mission, three crew are seated, the four challenges are won, and the
// rewards, the level-up, the mission's choice and the dispute's resolution follow.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

namespace GameTests
{
using namespace TutorialRun;

class NewPlayerFactionVictoryRun : public NewPlayerTutorialRun
{
protected:
    NewPlayerFactionVictoryRun() : NewPlayerTutorialRun(5) {}
};

// The sector map's dispute opens its panel with the Federation at full influence; its resolution
// button (its confirmation skipped by the tutorial) starts the resolution mission, whose intro's
// confirm opens the crew selection; three crew are seated from the picker and the four challenges
// are won; the rewards tell of the victory, the level-up follows, the terms are chosen, and the
// resolution popup names the winner: the test passes, every case it marks reaches the test-case
// double in order, and the run reports its one test.
TEST_F(NewPlayerFactionVictoryRun, TheFactionsDisputeIsWonAndResolved)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    ASSERT_EQ(w.methods, std::vector<std::string>{"TutorialTests|Tutorial_SelectFactionVictory_CanComplete"}) << console;
    ASSERT_TRUE(w.results);
    std::string failures;
    for (const std::string& failure : w.failures)
        failures += failure + "\n";
    EXPECT_TRUE(w.failures.empty()) << failures << console;
    EXPECT_EQ(w.results->passes.tests, std::vector<std::string>{"Tutorial_SelectFactionVictory_CanComplete"}) << failures;
    const std::vector<int64_t> expected = {2390288, 2390289, 2390291, 2390292, 2390294, 2390295, 2390300, 2390301, 2390302, 2390304, 2390306};
    EXPECT_EQ(PassedCases(), expected) << "every case the test marks reaches the test-case double, in order";

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel, 1);
}
}
