// The tutorial's story quest with a ship battle alone in the player against "new-player-4": the
// HUD names the captain's planet, the quest's notifier opens its mission, the battle is fought
// through the game helpers, the mission's dialogue plays on and the sector map offers the dispute.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

namespace GameTests
{
using namespace TutorialRun;

class NewPlayerEnemyCaptainRun : public NewPlayerTutorialRun
{
protected:
    NewPlayerEnemyCaptainRun() : NewPlayerTutorialRun(4) {}
};

// The HUD names Earth, the story quest's notifier opens its intro and the confirm its start screen;
// the two battle stations are manned and the engage button starts the battle, fought to its end
// through the game helpers; the rewards, then the story told after the battle (two choices among
// its screens) and the sector map with the factions' dispute: the test passes, every case it
// marks reaches the test-case double in order, and the run reports its one test.
TEST_F(NewPlayerEnemyCaptainRun, TheStoryQuestsBattleAndDialoguePlayToTheDispute)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    ASSERT_EQ(w.methods, std::vector<std::string>{"TutorialTests|Tutorial_EngageEnemyCaptain_CanComplete"}) << console;
    ASSERT_TRUE(w.results);
    std::string failures;
    for (const std::string& failure : w.failures)
        failures += failure + "\n";
    EXPECT_TRUE(w.failures.empty()) << failures << console;
    EXPECT_EQ(w.results->passes.tests, std::vector<std::string>{"Tutorial_EngageEnemyCaptain_CanComplete"}) << failures;

    std::vector<int64_t> expected = {2390266, 2390267, 2390269};
    expected.insert(expected.end(), std::begin(Game::TutorialTests::kBattleCases), std::end(Game::TutorialTests::kBattleCases));
    for (const int64_t mark : {2390280, 2390282, 2390284, 2390286, 2390287})
        expected.push_back(mark);
    EXPECT_EQ(PassedCases(), expected) << "every case the test marks reaches the test-case double, in order";

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel, 1);
}
}
