// The tutorial's first away mission alone in the player against "new-player-2": the account as the
// first ship battle leaves it, the machine at the away mission's first state. The suite's random
// choices follow a fixed seed; this program's seed takes the branch KORVO_AWAY_BRANCH (0 or 1) of
// the last choice, so each branch has a program of its own.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

#ifndef KORVO_AWAY_BRANCH
#define KORVO_AWAY_BRANCH 0
#endif

namespace GameTests
{
using namespace TutorialRun;

namespace
{
// Seeds whose draws end on each branch of the last choice.
constexpr int32_t kBranchSeeds[2] = {3, 1};
constexpr int kBranch = KORVO_AWAY_BRANCH;

std::vector<int64_t> Expected()
{
    std::vector<int64_t> cases = {2390189, 2390195, 2390203, 2390200, 2390204, 2390208, 2390209, 2390210, 2390212, 2390213, 2390214,
                                  2390216, 2390217, 2390218, 2390219, 2390220, 2390221, 2390222, 2390223, 2390225, 2390227, 2390229,
                                  2390231, 2390232, 2390233};
    if (kBranch == 0)
        cases.insert(cases.end(), {2390235, 2390237});
    else
        cases.insert(cases.end(), {2390239, 2390242});
    return cases;
}
}

class FirstAwayMissionRun : public NewPlayerTutorialRun
{
protected:
    FirstAwayMissionRun() : NewPlayerTutorialRun(2) { Game::TutorialTests::SetRandomSeed(kBranchSeeds[kBranch]); }
    ~FirstAwayMissionRun() override { Game::TutorialTests::SetRandomSeed(std::nullopt); }
};

// The dispute on the sector map, its quest line and the quest popup's travel, the briefing and its
// confirmation, the away team's three challenges, the level-up and the debriefing: the test passes,
// every case it marks reaches the test-case double in order, and the run reports its one test.
TEST_F(FirstAwayMissionRun, TheAwayMissionIsPlayedToTheEndOfItsBranch)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.launchFrame, 0) << console;
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    ASSERT_EQ(w.methods.size(), 1u) << console;
    EXPECT_NE(w.methods.front().find("Tutorial_FirstAwayMission_CanComplete"), std::string::npos) << w.methods.front();
    std::string failures;
    for (const std::string& failure : w.failures)
        failures += failure + "\n";
    EXPECT_TRUE(w.failures.empty()) << failures;
    ASSERT_TRUE(w.results);
    EXPECT_FALSE(w.results->fails.Contains("Tutorial_FirstAwayMission_CanComplete")) << failures;
    EXPECT_EQ(PassedCases(), Expected()) << failures;

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel, 1);
}
}
