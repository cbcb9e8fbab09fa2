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

// Disabled until the segment plays through: "new-player-4" needs the captain's nav map naming the
// place "Earth" and the story quest (a ship battle quest with an intro at that place) on the
// account, the HUD's quest notifiers need their button, and the captain a ship with battle
// stations, so the start screen's engage button takes the press and the quest's battle starts;
// after the battle come the rewards, the mission's dialogue and the sector map's dispute marker.
TEST_F(NewPlayerEnemyCaptainRun, DISABLED_TheStoryQuestsBattleAndDialoguePlayToTheDispute)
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
