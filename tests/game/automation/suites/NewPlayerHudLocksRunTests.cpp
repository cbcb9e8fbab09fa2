// The tutorial's last test alone in the player against "new-player": the level-1 captain's HUD
// shows the arena, fleets, shuttle and gauntlet controls locked (the configuration unlocks them at
// level 6), and each tap shows the locked-feature error, which the test closes again.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

namespace GameTests
{
using namespace TutorialRun;

class NewPlayerHudLocksRun : public NewPlayerTutorialRun
{
protected:
    NewPlayerHudLocksRun()
    {
        s_Watch.launch = "run *NPE_HudItems_LevelLocked";
        s_Watch.alone = true;
    }
};

TEST_F(NewPlayerHudLocksRun, TheLevelOneCaptainsHudFeaturesAreLockedAndSaySo)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    ASSERT_EQ(w.methods, std::vector<std::string>{"TutorialTests|NPE_HudItems_LevelLocked"}) << console;
    ASSERT_TRUE(w.results);
    std::string failures;
    for (const std::string& failure : w.failures)
        failures += failure + "\n";
    EXPECT_TRUE(w.failures.empty()) << failures;
    EXPECT_EQ(w.results->passes.tests, std::vector<std::string>{"NPE_HudItems_LevelLocked"}) << failures;
    EXPECT_FALSE(w.results->fails.Contains("NPE_HudItems_LevelLocked"));

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel, 1);
}
}
