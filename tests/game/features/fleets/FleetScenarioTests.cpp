// The road's fleet scenario as the game's fleet requests read it: the name check refuses the open
// fleets' names, creating makes the player the leader of the created fleet, the search lists the
// open fleets a query matches, joining and leaving move the player's fleet, and the created fleet's
// details carry the message of the day and the enrollment the player set.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/scenarios/FleetScenario.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetsRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Road = FleetScenario;

class FleetScenarioTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        account = FileAccount();
        account->playerId = 42;
        account->fleet->id = 0;
        Road::Road().routes(*server);
    }
    void TearDown() override
    {
        account = nullptr;
        LoopbackNetMsgWorld::TearDown();
    }
    // Sends one request and runs frames until a callback ran: "ok" or "error", with the body.
    template <class F>
    std::string Answer(F send, std::string* body = nullptr)
    {
        std::string outcome;
        const auto keep = [&outcome, body](const char* what) {
            return CallbackDelegate::From([&outcome, body, what](Ref<NetMsgResponse> response) {
                outcome = what;
                if (body && response && response->www)
                    *body = response->www->get_text().ToUTF8();
            });
        };
        send(keep("ok"), keep("error"));
        for (int i = 0; i < 5000 && outcome.empty(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return outcome;
    }
    Ref<Account> account;
};

TEST_F(FleetScenarioTest, CreatingJoiningAndLeavingMoveThePlayersFleet)
{
    EXPECT_EQ(Answer([](auto ok, auto error) { FleetMessages::CheckName(String("ember reach"), ok, error); }), "error") << "an open fleet's name";
    EXPECT_EQ(Answer([](auto ok, auto error) { FleetMessages::CheckName(String("Qwertyuiop"), ok, error); }), "ok");
    ASSERT_EQ(Answer([](auto ok, auto error) { FleetMessages::CreateFleet(String("Qwertyuiop"), String("0"), String("open"), String("0"), ok, error); }), "ok");
    EXPECT_EQ(account->fleet->id, Road::kCreatedFleetId);
    EXPECT_EQ(account->fleet->name.ToUTF8(), "Qwertyuiop");
    EXPECT_TRUE(account->IsFleetLeader());
    EXPECT_EQ(Answer([](auto ok, auto error) { FleetMessages::CheckName(String("QWERTYUIOP"), ok, error); }), "error") << "now taken";

    EXPECT_EQ(Answer([](auto ok, auto error) { FleetMessages::SetMotd(Road::kCreatedFleetId, String("Hold the line"), ok, error); }), "ok");
    EXPECT_EQ(Answer([](auto ok, auto error) { FleetMessages::ChangeEnrollmentState(Road::kCreatedFleetId, String("closed"), ok, error); }), "ok");
    std::string details;
    ASSERT_EQ(Answer([](auto ok, auto error) { FleetMessages::GetFleetDetails(Road::kCreatedFleetId, ok, error); }, &details), "ok");
    EXPECT_NE(details.find("\"Hold the line\""), std::string::npos) << details;
    EXPECT_NE(details.find("\"closed\""), std::string::npos) << details;

    // The leader's leave disbands; the search then lists the open fleets the query matches.
    ASSERT_EQ(Answer([this](auto ok, auto error) { FleetMessages::KickOrLeave(Road::kCreatedFleetId, account->playerId, ok, error); }), "ok");
    EXPECT_FALSE(account->InFleet());
    std::string found;
    ASSERT_EQ(Answer([](auto ok, auto error) { FleetMessages::SearchFleet(0, 20, String("REACH"), String(""), ok, error); }, &found), "ok");
    EXPECT_NE(found.find("\"Ember Reach\""), std::string::npos) << found;
    EXPECT_EQ(found.find("\"Vanguard Wing\""), std::string::npos) << found;
    EXPECT_EQ(found.find("Qwertyuiop"), std::string::npos) << "disbanded";

    ASSERT_EQ(Answer([](auto ok, auto error) { FleetMessages::JoinFleet(Road::kFirstOpenFleetId + 1, ok, error); }), "ok");
    EXPECT_EQ(account->fleet->id, Road::kFirstOpenFleetId + 1);
    EXPECT_FALSE(account->IsFleetLeader());
    EXPECT_EQ(Answer([](auto ok, auto error) { FleetMessages::JoinFleet(Road::kFirstOpenFleetId, ok, error); }), "error") << "already in a fleet";
    ASSERT_EQ(Answer([this](auto ok, auto error) { FleetMessages::KickOrLeave(Road::kFirstOpenFleetId + 1, account->playerId, ok, error); }), "ok");
    EXPECT_FALSE(account->InFleet());
}
}
}
