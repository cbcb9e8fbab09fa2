// The road's fleet scenario as the game's fleet requests read it: the name check refuses the open
// fleets' names, creating makes the player the leader of the created fleet, the search lists the
// open fleets a query matches, joining and leaving move the player's fleet, and the created fleet's
// details carry the message of the day and the enrollment the player set.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/scenarios/FleetScenario.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetsRecords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Road = FleetScenario;
namespace FleetPath = Protocol::FleetRequest;
namespace MailPath = Protocol::MailRequest;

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
// Two captains on one road: each token signs in as its own captain, and what one does the other's
// requests see (invitations in the other's mailbox, joins, applications, squadrons, kicks and
// disbands).
class FleetTwoCaptainsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.Store(Protocol::ObjectType::kAccount, 1,
                     std::string("\"") + Protocol::AccountMember::kPlayerId + "\":42,\"" + Protocol::AccountMember::kCharacter + "\":{\"" +
                         Protocol::Captain::kNameMember + "\":\"Jan\"}");
        Road::Road().routes(server);
    }

    static std::string Encoded(const std::string& text)
    {
        std::string out;
        for (const unsigned char c : text)
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
                out += char(c);
            else
            {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        return out;
    }
    static std::string Pairs(const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        std::string text;
        for (const auto& [key, value] : pairs)
            text += (text.empty() ? "" : "&") + key + "=" + Encoded(value);
        return text;
    }
    GameServerDouble::Reply Get(const std::string& token, const std::string& path, std::vector<std::pair<std::string, std::string>> query = {})
    {
        query.insert(query.begin(), {Protocol::Request::kTokenParameter, token});
        return server.Dispatch("GET", path + "?" + Pairs(query));
    }
    GameServerDouble::Reply Post(const std::string& token, const std::string& path, const std::vector<std::pair<std::string, std::string>>& form)
    {
        return server.Dispatch("POST", path, Pairs(form),
                               {{Protocol::Request::kAuthorizationHeader, "Bearer " + DoubleBase64(token)},
                                {"Content-Type", "application/x-www-form-urlencoded"}});
    }
    // The id of the first mail of the title in the captain's mailbox; 0 without one.
    int MailId(const std::string& token, const char* title)
    {
        const std::string body = Get(token, MailPath::kListPath).body;
        const size_t at = body.find(std::string("\"") + title + "\"");
        if (at == std::string::npos)
            return 0;
        const std::string key = std::string("\"") + Protocol::Mail::kMessageId + "\":";
        const size_t id = body.rfind(key, at);
        return id == std::string::npos ? 0 : LeadingInteger(body.substr(id + key.size()));
    }
    static int Occurrences(const std::string& body, const std::string& part)
    {
        int count = 0;
        for (size_t at = body.find(part); at != std::string::npos; at = body.find(part, at + 1))
            ++count;
        return count;
    }
    static std::string Id(int id) { return std::to_string(id); }

    GameServerDouble server;
    const std::string a = "token-a", b = "token-b";
};

TEST_F(FleetTwoCaptainsTest, EachTokenIsItsOwnCaptainAndAThirdIsRefused)
{
    const std::string account = std::string("/") + Protocol::ObjectType::kAccount;
    const std::string first = Get(a, account).body, second = Get(b, account).body;
    const std::string id = std::string("\"") + Protocol::AccountMember::kPlayerId + "\":";
    EXPECT_NE(first.find(id + "42"), std::string::npos) << first;
    EXPECT_NE(first.find("\"Jan\""), std::string::npos) << first;
    EXPECT_NE(second.find(id + "43"), std::string::npos) << second;
    EXPECT_NE(second.find("\"Tavi\""), std::string::npos) << second;
    EXPECT_NE(Get(a, account).body.find(id + "42"), std::string::npos) << "the first token stays the first captain's";
    EXPECT_EQ(Get("token-c", FleetPath::kRefreshPath).status, 401);
    EXPECT_EQ(Post("token-c", FleetPath::kCreatePath, {{FleetPath::kName, "Third"}}).status, 401);
}

TEST_F(FleetTwoCaptainsTest, AnInvitationJoinsTheOtherCaptainAndTheLeadersDisbandEmptiesTheFleet)
{
    ASSERT_EQ(Post(a, FleetPath::kCreatePath, {{FleetPath::kName, "Night Watch"}, {FleetPath::kType, "open"}}).status, 200);
    const std::string fleet = Id(Road::kCreatedFleetId);
    EXPECT_EQ(Get(b, FleetPath::kCheckNamePath, {{FleetPath::kName, "night watch"}}).status, 400) << "taken for the other captain too";
    EXPECT_EQ(Post(b, FleetPath::kInvitePath, {{"id", fleet}, {FleetPath::kPlayer, Id(Road::kCaptainIds[0])}}).status, 400) << "not its fleet";

    ASSERT_EQ(Post(a, FleetPath::kInvitePath, {{"id", fleet}, {FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).status, 200);
    EXPECT_EQ(MailId(a, Road::kFleetInviteTitle), 0) << "the inviter's mailbox stays empty";
    const int mail = MailId(b, Road::kFleetInviteTitle);
    ASSERT_NE(mail, 0);
    EXPECT_NE(Get(b, MailPath::kFleetInviteCountPath).body.find(std::string("\"") + Protocol::Mail::kReason4 + "\":1"), std::string::npos);
    EXPECT_NE(Get(b, MailPath::kFleetInvitesPath).body.find("Night Watch"), std::string::npos);

    ASSERT_EQ(Post(b, MailPath::kAcceptPath, {{MailPath::kIdKey, Id(mail)}}).status, 200);
    EXPECT_NE(Get(b, FleetPath::kRefreshPath).body.find("Night Watch"), std::string::npos) << "the invitee is in";
    EXPECT_EQ(MailId(b, Road::kFleetInviteTitle), 0) << "the accepted mail is gone";
    const std::string members = Get(a, FleetPath::kMembersPrefix + fleet).body;
    EXPECT_NE(members.find(Road::kCaptainNames[0]), std::string::npos) << members;
    EXPECT_NE(members.find(Road::kCaptainNames[1]), std::string::npos) << members;
    EXPECT_NE(Get(b, FleetPath::kDetailsPrefix + fleet).body.find(std::string("\"") + Protocol::Fleets::kMemberCount + "\":2"), std::string::npos);
    EXPECT_EQ(Post(a, FleetPath::kInvitePath, {{"id", fleet}, {FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).status, 400) << "already in";

    ASSERT_EQ(Post(a, FleetPath::kDisbandPath, {{"id", fleet}}).status, 200);
    EXPECT_EQ(Get(b, FleetPath::kRefreshPath).body.find("Night Watch"), std::string::npos) << "disbanded for both";
    EXPECT_EQ(Get(b, FleetPath::kSearchPath, {{FleetPath::kQuery, "night"}}).body.find("Night Watch"), std::string::npos);
}

// The join view of both captains: the open fleets answer the empty search, both captains join
// one, each list leaves out only the caller's own fleet, and leaving keeps the open fleet.
TEST_F(FleetTwoCaptainsTest, BothCaptainsJoinViewAndLeaveOneOpenFleet)
{
    const std::string count = std::string("\"") + Protocol::Fleets::kMemberCount + "\":";
    for (const std::string& token : {a, b})
    {
        const std::string all = Get(token, FleetPath::kSearchPath, {{FleetPath::kQuery, ""}}).body;
        for (const char* name : Road::kOpenFleets)
            EXPECT_NE(all.find(std::string("\"") + name + "\""), std::string::npos) << all;
    }
    const std::string fleet = Id(Road::kFirstOpenFleetId);
    ASSERT_EQ(Post(a, FleetPath::kJoinPath, {{"id", fleet}}).status, 200);
    ASSERT_EQ(Post(b, FleetPath::kJoinPath, {{"id", fleet}}).status, 200);
    EXPECT_NE(Get(b, FleetPath::kDetailsPrefix + fleet).body.find(count + "5"), std::string::npos) << "three others and both captains";
    for (const std::string& token : {a, b})
    {
        const std::string all = Get(token, FleetPath::kSearchPath, {{FleetPath::kQuery, ""}}).body;
        EXPECT_EQ(all.find(Road::kOpenFleets[0]), std::string::npos) << "the caller's own fleet";
        EXPECT_NE(all.find(Road::kOpenFleets[1]), std::string::npos) << all;
    }
    ASSERT_EQ(Post(a, FleetPath::kKickPath, {{"id", fleet}}).status, 200);
    ASSERT_EQ(Post(b, FleetPath::kKickPath, {{"id", fleet}, {FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).status, 200);
    EXPECT_EQ(Get(a, FleetPath::kRefreshPath).body.find(Road::kOpenFleets[0]), std::string::npos) << "left";
    EXPECT_EQ(Get(b, FleetPath::kRefreshPath).body.find(Road::kOpenFleets[0]), std::string::npos) << "left";
    EXPECT_NE(Get(a, FleetPath::kDetailsPrefix + fleet).body.find(count + "3"), std::string::npos) << "the open fleet stays";
    EXPECT_NE(Get(b, FleetPath::kSearchPath, {{FleetPath::kQuery, "wing"}}).body.find(Road::kOpenFleets[0]), std::string::npos);
}

TEST_F(FleetTwoCaptainsTest, SquadronsFollowInvitationsJoinsKicksAndDisbands)
{
    ASSERT_EQ(Post(a, FleetPath::kCreatePath, {{FleetPath::kName, "Night Watch"}}).status, 200);
    const std::string fleet = Id(Road::kCreatedFleetId), squad = Id(Road::kFirstSquadId);
    ASSERT_EQ(Post(b, FleetPath::kJoinPath, {{"id", fleet}}).status, 200) << "an open fleet takes the other captain";
    ASSERT_EQ(Post(a, FleetPath::kCreateSquadPath, {{FleetPath::kName, "ALPHA"}, {FleetPath::kGuild, fleet}}).status, 200);
    EXPECT_NE(Get(a, FleetPath::kRefreshPath).body.find("ALPHA"), std::string::npos) << "the creator leads it";
    const std::string eligible = Get(a, FleetPath::kEligibleMembersPrefix + fleet).body;
    EXPECT_EQ(eligible.find(Road::kCaptainNames[0]), std::string::npos) << eligible;
    EXPECT_NE(eligible.find(Road::kCaptainNames[1]), std::string::npos) << eligible;

    // Invited by the squadron's id, the other captain accepts from the mailbox.
    ASSERT_EQ(Post(a, FleetPath::kInvitePath, {{"id", squad}, {FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).status, 200);
    const int mail = MailId(b, Road::kSquadronInviteTitle);
    ASSERT_NE(mail, 0);
    ASSERT_EQ(Post(b, MailPath::kAcceptPath, {{MailPath::kIdKey, Id(mail)}}).status, 200);
    EXPECT_EQ(Occurrences(Get(b, FleetPath::kMembersPrefix + squad).body, std::string("\"") + Protocol::Fleets::kSquadRank + "\""), 2);
    EXPECT_NE(Get(b, FleetPath::kSquadsPath, {{FleetPath::kGuild, fleet}}).body.find(std::string("\"") + Protocol::Fleets::kMemberCount + "\":2"),
              std::string::npos);

    // The leader's kick, then a join from the squadron list, then the disband.
    ASSERT_EQ(Post(a, FleetPath::kKickPath, {{"id", squad}, {FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).status, 200);
    EXPECT_EQ(Occurrences(Get(a, FleetPath::kMembersPrefix + squad).body, Road::kCaptainNames[1]), 0);
    ASSERT_EQ(Post(b, FleetPath::kJoinPath, {{"id", squad}, {FleetPath::kRoot, fleet}}).status, 200);
    EXPECT_NE(Get(a, FleetPath::kMembersPrefix + squad).body.find(Road::kCaptainNames[1]), std::string::npos);
    EXPECT_EQ(Post(b, FleetPath::kDisbandPath, {{"id", squad}}).status, 400) << "only its leader disbands it";
    ASSERT_EQ(Post(a, FleetPath::kDisbandPath, {{"id", squad}}).status, 200);
    EXPECT_EQ(Get(b, FleetPath::kSquadsPath, {{FleetPath::kGuild, fleet}}).body.find("ALPHA"), std::string::npos);
    EXPECT_EQ(Get(b, FleetPath::kRefreshPath).body.find("ALPHA"), std::string::npos);
    EXPECT_NE(Get(b, FleetPath::kRefreshPath).body.find("Night Watch"), std::string::npos) << "still in the fleet";
}

// What the hub's squadron modules ask: the feature's switch, the squadron's members with their
// ranks, whether a member leads a squadron, an invitation of one already in, and the mail's accept
// once the invitee joined from the list.
TEST_F(FleetTwoCaptainsTest, TheSquadronRoutesAnswerWhatTheHubsSquadronModulesAsk)
{
    const std::string account = Get(a, std::string("/") + Protocol::ObjectType::kAccount).body;
    EXPECT_NE(account.find(std::string("\"") + Protocol::Environment::kSquadronsEnabled + "\":true"), std::string::npos) << account;

    ASSERT_EQ(Post(a, FleetPath::kCreatePath, {{FleetPath::kName, "Night Watch"}}).status, 200);
    const std::string fleet = Id(Road::kCreatedFleetId), squad = Id(Road::kFirstSquadId);
    ASSERT_EQ(Post(b, FleetPath::kJoinPath, {{"id", fleet}}).status, 200);
    ASSERT_EQ(Post(a, FleetPath::kCreateSquadPath, {{FleetPath::kName, "ALPHA"}, {FleetPath::kGuild, fleet}}).status, 200);
    const std::string members = Get(a, FleetPath::kMembersWithRankPrefix + squad).body;
    EXPECT_NE(members.find(Road::kCaptainNames[0]), std::string::npos) << members;
    EXPECT_EQ(members.find(Road::kCaptainNames[1]), std::string::npos) << members;
    const std::string leader = std::string("\"") + Protocol::Fleets::kLeaderboardEntry + "\":{\"" + Protocol::Response::kIdMember + "\":";
    EXPECT_NE(Get(b, FleetPath::kSquadLeaderPath, {{FleetPath::kPlayer, Id(Road::kCaptainIds[0])}}).body.find(leader + squad), std::string::npos);
    EXPECT_NE(Get(a, FleetPath::kSquadLeaderPath, {{FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).body.find(leader + "0"), std::string::npos);

    const GameServerDouble::Reply self = Post(a, FleetPath::kInvitePath, {{"id", squad}, {FleetPath::kPlayer, Id(Road::kCaptainIds[0])}});
    EXPECT_EQ(self.status, 400);
    EXPECT_NE(self.body.find(":205"), std::string::npos) << "the inviter is already in: " << self.body;
    ASSERT_EQ(Post(a, FleetPath::kInvitePath, {{"id", squad}, {FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).status, 200);
    const int mail = MailId(b, Road::kSquadronInviteTitle);
    ASSERT_NE(mail, 0);
    ASSERT_EQ(Post(b, FleetPath::kJoinPath, {{"id", squad}, {FleetPath::kRoot, fleet}}).status, 200) << "joined from the list first";
    EXPECT_EQ(Post(b, MailPath::kAcceptPath, {{MailPath::kIdKey, Id(mail)}}).status, 200) << "the invitation's squadron is already his";
    EXPECT_NE(Get(b, FleetPath::kMembersWithRankPrefix + squad).body.find(Road::kCaptainNames[1]), std::string::npos);
}

TEST_F(FleetTwoCaptainsTest, ARestrictedFleetTakesTheApplicantOnceItsLeaderAccepts)
{
    ASSERT_EQ(Post(a, FleetPath::kCreatePath, {{FleetPath::kName, "Closed Ring"}, {FleetPath::kType, "restricted"}}).status, 200);
    const std::string fleet = Id(Road::kCreatedFleetId);
    const std::string found = Get(b, FleetPath::kSearchPath, {{FleetPath::kQuery, "ring"}}).body;
    EXPECT_NE(found.find(std::string("\"") + Protocol::Fleets::kRestricted + "\""), std::string::npos) << found;

    // The join is refused with the code the hub shows as an application sent; a second one sends
    // no second mail.
    for (int pass = 0; pass < 2; ++pass)
    {
        const GameServerDouble::Reply applied = Post(b, FleetPath::kJoinPath, {{"id", fleet}});
        EXPECT_EQ(applied.status, 400);
        EXPECT_NE(applied.body.find(std::string("\"") + Protocol::Fleets::kErrorCode + "\":" + Id(Protocol::FleetHub::kJoinRefusedSecond)),
                  std::string::npos)
            << applied.body;
    }
    EXPECT_EQ(Get(b, FleetPath::kRefreshPath).body.find("Closed Ring"), std::string::npos) << "an application, not a join";
    EXPECT_EQ(Occurrences(Get(a, MailPath::kListPath).body, Road::kJoinRequestTitle), 1);
    const int mail = MailId(a, Road::kJoinRequestTitle);
    ASSERT_NE(mail, 0) << "the application is in the leader's mailbox";
    EXPECT_EQ(Post(b, MailPath::kAcceptPath, {{MailPath::kIdKey, Id(mail)}}).status, 400) << "not the applicant's mail";
    ASSERT_EQ(Post(a, MailPath::kAcceptPath, {{MailPath::kIdKey, Id(mail)}}).status, 200);
    EXPECT_NE(Get(b, FleetPath::kRefreshPath).body.find("Closed Ring"), std::string::npos);
    EXPECT_NE(Get(a, FleetPath::kDetailsPrefix + fleet).body.find(std::string("\"") + Protocol::Fleets::kMemberCount + "\":2"), std::string::npos);
    // The leader kicks the member out again.
    ASSERT_EQ(Post(a, FleetPath::kKickPath, {{"id", fleet}, {FleetPath::kPlayer, Id(Road::kCaptainIds[1])}}).status, 200);
    EXPECT_EQ(Get(b, FleetPath::kRefreshPath).body.find("Closed Ring"), std::string::npos);
}
}
}
