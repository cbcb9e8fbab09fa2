// The tutorial's free crew member in the player against the road's "new-player-3": the account
// where the first away mission leaves it, Tutorial_CollectFreeCrew_CanComplete launched alone.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

namespace GameTests
{
using namespace TutorialRun;

class NewPlayerFreeCrewRun : public NewPlayerTutorialRun
{
protected:
    NewPlayerFreeCrewRun() : NewPlayerTutorialRun(3) {}
};

// The time portal's tooltip, the store front's free pack, its results with the crew choice, the
// special offer closed, the map's next goal; every case the test marks reaches the test-case double.
TEST_F(NewPlayerFreeCrewRun, TheFreeCrewMemberIsCollectedAndEveryCaseMarked)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.launchFrame, 0) << console;
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    ASSERT_EQ(w.methods, std::vector<std::string>{"TutorialTests|Tutorial_CollectFreeCrew_CanComplete"}) << console;
    std::string failures;
    for (const std::string& failure : w.failures)
        failures += failure + "\n";
    EXPECT_TRUE(w.failures.empty()) << failures << console;
    ASSERT_TRUE(w.results);
    EXPECT_FALSE(w.results->fails.Contains("Tutorial_CollectFreeCrew_CanComplete")) << failures;

    const std::vector<int64_t> marked = {2390241, 2390244, 2390245, 2390246, 2390247, 2390248, 2390249,
                                         2390251, 2390257, 2390258, 2390260, 2390261, 2390263, 2390264};
    const std::vector<int64_t> passed = PassedCases();
    for (const int64_t id : marked)
        EXPECT_EQ(std::count(passed.begin(), passed.end(), id), 1) << "case " << id << " marked passed once\n" << failures;

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel, 1);
}
}
