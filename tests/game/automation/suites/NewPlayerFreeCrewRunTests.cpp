// The tutorial's free crew member in the player against the road's "new-player-3": the account
// where the first away mission leaves it, Tutorial_CollectFreeCrew_CanComplete launched alone.
#include "tests/Shared/game/automation/TutorialPlayerRun.h"

#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

namespace GameTests
{
using namespace TutorialRun;

class NewPlayerFreeCrewRun : public NewPlayerTutorialRun
{
protected:
    NewPlayerFreeCrewRun() : NewPlayerTutorialRun(3) {}
};

// The tooltip points to the time portal, the store front offers the free pack, its results reveal
// and offer the crew choice, the tutorial's crew member is picked, continue leads out to the
// special offer, which closes, and the map's next goal is taken; the factions' dispute the choice
// brought opens its intro's confirm, then the dispute panel's quest and the quest popup's travel,
// which accepts the dispute: the road starts it and holds its envoys' quest back, so no quest is
// started and no error popup shows. The test passes and every case it marks reaches the test-case
// double once.
TEST_F(NewPlayerFreeCrewRun, TheFreeCrewMemberIsCollectedAndTheDisputesQuestTravelledTo)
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
    EXPECT_TRUE(w.failures.empty()) << failures;

    const std::vector<int64_t> marked = {2390241, 2390244, 2390245, 2390246, 2390247, 2390248, 2390249, 2390251,
                                         2390257, 2390258, 2390260, 2390261, 2390263, 2390264};
    const std::vector<int64_t> passed = PassedCases();
    for (const int64_t id : marked)
        EXPECT_EQ(std::count(passed.begin(), passed.end(), id), 1) << "case " << id << " marked passed once\n" << failures;

    // The free pack was bought once and its choice sent for the tutorial's crew member.
    const std::vector<GameServerDouble::Call> choices = road.game.CallsTo(Game::Protocol::Packs::kChoosePath);
    ASSERT_EQ(choices.size(), 1u);
    std::string index;
    for (const auto& [name, value] : choices[0].form)
        if (name == Game::Protocol::Packs::kIndexParameter)
            index = value;
    EXPECT_EQ(index, "0") << "the first offered crew member is the tutorial's";

    // The travel accepted the border dispute once, and the answer started no quest.
    const std::vector<GameServerDouble::Call> accepts = road.game.CallsTo(Game::Protocol::DisputeRequest::kAcceptPath);
    ASSERT_EQ(accepts.size(), 1u) << console;
    EXPECT_TRUE(accepts[0].accepted);
    std::string dispute;
    for (const auto& [name, value] : accepts[0].form)
        if (name == Game::Protocol::DisputeRequest::kIdParam)
            dispute = value;
    EXPECT_EQ(dispute, "81");
    EXPECT_TRUE(road.game.CallsTo(Game::Protocol::MissionRequest::kStartQuestPath).empty()) << "the envoys' quest is held back";
    EXPECT_EQ(w.errorPopup, "") << console;

    AutomationServerDouble::Channel channel;
    ExpectEveryTestReported(channel, 1);
}
}
