// The fleet requests as the loopback game server receives them: one row per operation with its
// verb, path and ordered parameters, and the callbacks the caller gave.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/fleets/FleetMessages.h"
#include "game/features/fleets/FleetsRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::FleetRequest;
namespace Key = Protocol::FleetRequest;
constexpr const char* kId = Protocol::Response::kIdMember;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Send = std::function<void(CallbackDelegate, CallbackDelegate)>;

constexpr int64_t kFleet = 8589934600;
constexpr int64_t kSquad = 8589934601;

class FleetRequestsTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        const Ref<Account> account = FileAccount();
        account->fleet->id = kFleet;
        account->squadron->id = kSquad;
    }
    // Frames, with a little wall time for the server's thread, until the condition holds (a few
    // seconds at the most).
    template <class F>
    void FramesUntil(F done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The call of a request that runs no callback of the test's.
    GameServerDouble::Call SentQuietly(const std::string& method, const std::string& path, const std::function<void()>& send)
    {
        server->Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}});
        server->ClearCalls();
        send();
        FramesUntil([&] { return !server->Calls().empty(); });
        for (int i = 0; i < 20; ++i) // let the answer arrive
            loop->Frame();
        const std::vector<GameServerDouble::Call> calls = server->Calls();
        EXPECT_EQ(calls.size(), 1u) << path;
        return calls.empty() ? GameServerDouble::Call{} : calls.back();
    }
    static Pairs Parameters(const GameServerDouble::Call& call) { return Own(call.method == "GET" ? call.query : call.form); }
};

TEST_F(FleetRequestsTest, EveryOperationSendsItsVerbPathAndOrderedParametersWithTheCallersCallbacks)
{
    const std::string fleet = std::to_string(kFleet), squad = std::to_string(kSquad);
    struct Case
    {
        const char* name;
        const char* method;
        std::string path;
        Send send;
        Pairs parameters;
    };
    const Case cases[] = {
        {"RefreshActivities", "GET", Path::kActivitiesPath, [](auto ok, auto error) { FleetMessages::RefreshActivities(ok, error); }, {}},
        {"ActivityContributions", "GET", Path::kContributionsPath,
         [](auto ok, auto error) { FleetMessages::ActivityContributions(ok, error); }, {}},
        {"ClaimAllActivities", "POST", Path::kClaimPath, [](auto ok, auto error) { FleetMessages::ClaimAllActivities(ok, error); }, {}},
        {"ClaimActivity", "POST", Path::kClaimPath, [](auto ok, auto error) { FleetMessages::ClaimActivity(14, ok, error); }, {{kId, "14"}}},
        {"CheckName", "GET", Path::kCheckNamePath, [](auto ok, auto error) { FleetMessages::CheckName(String("IRON WING"), ok, error); },
         {{Key::kName, "IRON WING"}}},
        {"CreateFleet", "POST", Path::kCreatePath,
         [](auto ok, auto error) { FleetMessages::CreateFleet(String("IRON"), String("3"), String("open"), String("10"), ok, error); },
         {{Key::kName, "IRON"}, {Key::kIcon, "3"}, {Key::kType, "open"}, {Key::kMinLevel, "10"}, {Key::kExtraCreation, ""}}},
        {"JoinFleet", "POST", Path::kJoinPath, [](auto ok, auto error) { FleetMessages::JoinFleet(kFleet, ok, error); }, {{kId, fleet}}},
        {"RefreshFleet", "GET", Path::kRefreshPath, [](auto ok, auto) { FleetMessages::RefreshFleet(ok); }, {}},
        {"KickOrLeave (own squadron)", "POST", Path::kKickPath, [](auto ok, auto error) { FleetMessages::KickOrLeave(kSquad, 1002, ok, error); },
         {{kId, squad}, {Key::kPlayer, "1002"}, {Key::kRoot, fleet}}},
        {"KickOrLeave (fleet)", "POST", Path::kKickPath, [](auto ok, auto error) { FleetMessages::KickOrLeave(kFleet, 1002, ok, error); },
         {{kId, fleet}, {Key::kPlayer, "1002"}, {Key::kRoot, "0"}}},
        {"KickOrLeave (other squadron)", "POST", Path::kKickPath, [](auto ok, auto error) { FleetMessages::KickOrLeave(99, -1, ok, error); },
         {{kId, "99"}, {Key::kPlayer, "-1"}, {Key::kRoot, "0"}}},
        {"SquadLeader", "GET", Path::kSquadLeaderPath, [](auto ok, auto error) { FleetMessages::SquadLeader(1002, ok, error); },
         {{Key::kPlayer, "1002"}}},
        {"PromoteOfficer", "POST", Path::kPromoteOfficerPath, [](auto ok, auto error) { FleetMessages::PromoteOfficer(kFleet, 1003, ok, error); },
         {{kId, fleet}, {Key::kPlayer, "1003"}}},
        {"DemoteOfficer", "POST", Path::kDemoteOfficerPath, [](auto ok, auto error) { FleetMessages::DemoteOfficer(kFleet, 1003, ok, error); },
         {{kId, fleet}, {Key::kPlayer, "1003"}}},
        {"InviteByDbid", "POST", Path::kInvitePath, [](auto ok, auto error) { FleetMessages::InviteByDbid(kFleet, int64_t(1) << 40, ok, error); },
         {{kId, fleet}, {Key::kPlayer, "1099511627776"}}},
        {"AutoJoin", "GET", Path::kAutoJoinPath, [](auto ok, auto error) { FleetMessages::AutoJoin(ok, error); }, {}},
        {"GetFleetDetails", "GET", std::string(Path::kDetailsPrefix) + "123",
         [](auto ok, auto error) { FleetMessages::GetFleetDetails(123, ok, error); }, {}},
        {"SetMotd", "POST", Path::kSetMotdPath, [](auto ok, auto error) { FleetMessages::SetMotd(kFleet, String("Dawn & dusk"), ok, error); },
         {{kId, fleet}, {Key::kMotd, "Dawn & dusk"}}},
        {"DisbandFleet (own squadron)", "POST", Path::kDisbandPath, [](auto ok, auto error) { FleetMessages::DisbandFleet(kSquad, ok, error); },
         {{kId, squad}, {Key::kRoot, fleet}}},
        {"DisbandFleet (fleet)", "POST", Path::kDisbandPath, [](auto ok, auto error) { FleetMessages::DisbandFleet(kFleet, ok, error); },
         {{kId, fleet}, {Key::kRoot, "0"}}},
        {"ChangeEnrollmentState", "POST", Path::kEnrollmentPath,
         [](auto ok, auto error) { FleetMessages::ChangeEnrollmentState(kFleet, String("closed"), ok, error); },
         {{kId, fleet}, {Key::kEnrollment, "closed"}}},
        {"InviteByEmail", "POST", Path::kInviteByEmailPath,
         [](auto ok, auto error) { FleetMessages::InviteByEmail(kFleet, String("a+b@example.org"), ok, error); },
         {{kId, fleet}, {Key::kEmail, "a+b@example.org"}}},
        {"SearchFleet", "GET", Path::kSearchPath,
         [](auto ok, auto error) { FleetMessages::SearchFleet(Key::kSearchStart, Key::kSearchCount, String("iron"), String("open"), ok, error); },
         {{Key::kStart, "0"}, {Key::kCount, "40"}, {Key::kType, "open"}, {Key::kQuery, "iron"}}},
        {"FindProspectivePlayers", "POST", Path::kFindProspectsPath,
         [](auto ok, auto error) { FleetMessages::FindProspectivePlayers(25, ok, error); }, {{Key::kProspectLevel, "25"}}},
        {"SearchProspectivePlayers", "POST", Path::kSearchProspectsPath,
         [](auto ok, auto error) { FleetMessages::SearchProspectivePlayers(String("Vok"), ok, error); }, {{Key::kPlayerSearch, "Vok"}}},
        {"JoinSquad", "POST", Path::kJoinPath, [](auto ok, auto error) { FleetMessages::JoinSquad(kSquad, kFleet, ok, error); },
         {{kId, squad}, {Key::kRoot, fleet}}},
        {"Leaderboard", "POST", Path::kLeaderboardPath, [](auto ok, auto error) { FleetMessages::Leaderboard(2, kFleet, kSquad, ok, error); },
         {{Key::kFleetId, fleet}, {Protocol::Fleets::kSquadId, squad}, {Key::kPage, "2"}}},
        {"GetCompleteMemberInfo", "POST", Path::kCompleteMembersPath,
         [](auto ok, auto error) { FleetMessages::GetCompleteMemberInfo(kFleet, ok, error); }, {{Key::kFleetId, fleet}}},
        {"GetFleetMembersWithRank", "GET", std::string(Path::kMembersWithRankPrefix) + fleet,
         [](auto ok, auto error) { FleetMessages::GetFleetMembersWithRank(kFleet, Key::kMembersStart, Key::kMembersCount, ok, error); },
         {{Key::kStart, "0"}, {Key::kCount, "50"}}},
        {"CreateSquad", "POST", Path::kCreateSquadPath,
         [](auto ok, auto error) { FleetMessages::CreateSquad(kFleet, String("BLUE"), String("Fast"), String("open"), ok, error); },
         {{Key::kName, "BLUE"}, {Key::kSquadDescription, "Fast"}, {Key::kType, "open"}, {Key::kGuild, fleet}}},
        {"SearchSquad", "GET", Path::kSearchSquadPath,
         [](auto ok, auto error) { FleetMessages::SearchSquad(kFleet, 0, 40, String("bl"), String("all"), ok, error); },
         {{Key::kGuild, fleet}, {Key::kStart, "0"}, {Key::kCount, "40"}, {Key::kType, "all"}, {Key::kQuery, "bl"}}},
        {"GetSquads", "GET", Path::kSquadsPath, [](auto ok, auto error) { FleetMessages::GetSquads(7, 0, 50, ok, error); },
         {{Key::kGuild, "7"}, {Key::kStart, "0"}, {Key::kCount, "50"}}},
        {"GetFleetAndSquadDetails", "GET", Path::kFleetAndSquadPath,
         [](auto ok, auto error) { FleetMessages::GetFleetAndSquadDetails(kFleet, kSquad, ok, error); }, {{Key::kGuild, squad}, {Key::kRoot, fleet}}},
        {"GetFleetMembers", "GET", std::string(Path::kMembersPrefix) + fleet,
         [](auto ok, auto error) { FleetMessages::GetFleetMembers(kFleet, 0, 50, ok, error); }, {{Key::kStart, "0"}, {Key::kCount, "50"}}},
        {"GetSquadEligibleMembers", "GET", std::string(Path::kEligibleMembersPrefix) + fleet,
         [](auto ok, auto error) { FleetMessages::GetSquadEligibleMembers(kFleet, 0, 50, ok, error); }, {{Key::kStart, "0"}, {Key::kCount, "50"}}},
        {"PromoteLeader", "POST", Path::kPromoteLeaderPath, [](auto ok, auto error) { FleetMessages::PromoteLeader(kFleet, 1002, ok, error); },
         {{kId, fleet}, {Key::kPlayer, "1002"}}},
        {"UpdateSettings", "POST", Path::kSettingsPath, [](auto ok, auto error) { FleetMessages::UpdateSettings(2, 15, kFleet, ok, error); },
         {{Key::kIcon, "2"}, {Key::kMinLevel, "15"}, {Key::kSettingsTarget, fleet}}},
        {"UpdateDescription", "POST", Path::kDescriptionPath,
         [](auto ok, auto error) { FleetMessages::UpdateDescription(String("We fly"), kFleet, ok, error); },
         {{Protocol::Fleets::kDescription, "We fly"}, {Key::kSettingsTarget, fleet}}},
    };
    std::vector<std::string> operations;
    for (const Case& c : cases)
    {
        const GameServerDouble::Call call = Sent(c.method, c.path, [&] { c.send(Recorder("ok"), Recorder("error")); });
        EXPECT_EQ(call.method, c.method) << c.name;
        EXPECT_EQ(call.path, c.path) << c.name;
        EXPECT_TRUE(call.accepted) << c.name;
        EXPECT_EQ(Parameters(call), c.parameters) << c.name;
        EXPECT_EQ(events.back().rfind("ok:", 0), 0u) << c.name;
        if (c.path != Path::kRefreshPath) // the refresh keeps its own error callback
        {
            server->Refuse(c.method, c.path, 500);
            const size_t before = events.size();
            c.send(Recorder("ok"), Recorder("error"));
            FramesUntil([&] { return events.size() != before; });
            EXPECT_EQ(events.back().rfind("error:", 0), 0u) << c.name;
            server->Refuse(c.method, c.path, 0);
        }
        const std::string name = std::string(c.name).substr(0, std::string(c.name).find(' '));
        if (operations.empty() || operations.back() != name)
            operations.push_back(name);
    }
    EXPECT_EQ(operations.size(), 35u) << "with MakeEligible and UpdateProspectivePlayer, which take no callbacks: all 37";
    EXPECT_EQ(std::string(Path::kSearchPath), std::string("/") + Protocol::AccountMember::kFleet) << "the replies' fleet key as a path";
}

TEST_F(FleetRequestsTest, RefusalsReachTheCallersErrorCallbackWithTheirCodes)
{
    server->Route("POST", Path::kJoinPath, {{400, R"({"code": 206})", {}}, {403, "<html>no</html>", {}}});
    for (const int32_t expected : {206, 0})
    {
        const size_t before = events.size();
        FleetMessages::JoinFleet(kFleet, Recorder("ok"), Recorder("error"));
        FramesUntil([&] { return events.size() != before; });
        ASSERT_GT(events.size(), before);
        EXPECT_EQ(events.back().rfind("error:", 0), 0u);
        const Ref<NetMsg::Response> response = responses.back();
        ASSERT_TRUE(response && response->www);
        EXPECT_EQ(FleetError::FromBody(response->www->get_text().ToUTF8())->code, expected);
    }
}

TEST_F(FleetRequestsTest, TheOperationsWithoutCallerCallbacksUseTheirOwn)
{
    const GameServerDouble::Call on = SentQuietly("POST", Path::kEligiblePath, [] { FleetMessages::MakeEligible(true); });
    EXPECT_EQ(Parameters(on), (Pairs{{Key::kEligibility, Key::kEligibleValue}}));
    const GameServerDouble::Call off = SentQuietly("POST", Path::kEligiblePath, [] { FleetMessages::MakeEligible(false); });
    EXPECT_EQ(Parameters(off), Pairs{});
    const GameServerDouble::Call prospect = SentQuietly("GET", Path::kProspectivePath, [] { FleetMessages::UpdateProspectivePlayer(); });
    EXPECT_EQ(Parameters(prospect), Pairs{});
    const GameServerDouble::Call refresh = SentQuietly("GET", Path::kRefreshPath, [] { FleetMessages::RefreshFleet(); });
    EXPECT_EQ(Parameters(refresh), Pairs{});
    EXPECT_TRUE(events.empty());
}

TEST_F(FleetRequestsTest, AFailedFleetRefreshIsOneLogLine)
{
    server->Route("GET", Path::kRefreshPath, {{500, "down", {}}});
    FleetMessages::RefreshFleet(Recorder("ok"));
    bool logged = false;
    FramesUntil([&] {
        logged = log->Take(0, Path::kRefreshFailed);
        return logged;
    });
    EXPECT_TRUE(logged);
    EXPECT_TRUE(events.empty()) << "the caller's success never runs";
}

TEST_F(FleetRequestsTest, OnlyTheLatestFleetRefreshIsDelivered)
{
    server->Route("GET", Path::kRefreshPath, {{200, GameServerDouble::PlainReply(""), {}, 0, true}});
    // One at a time, so the server's call order is the sending order.
    for (const char* name : {"first", "second"})
    {
        const int held = server->Held();
        FleetMessages::RefreshFleet(Recorder(name));
        FramesUntil([&] { return server->Held() != held; });
    }
    ASSERT_EQ(server->Held(), 2);
    server->Release(1);
    FramesUntil([&] { return !events.empty(); });
    server->Release();
    for (int i = 0; i < 200; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(events.size(), 1u) << "the overtaken answer is dropped";
    EXPECT_EQ(events[0].rfind("second:", 0), 0u);
}

TEST_F(FleetRequestsTest, GuardedOperationsLogAndSendNothingForAMissingId)
{
    server->ClearCalls();
    const std::vector<std::pair<std::function<void()>, const char*>> guarded = {
        {[this] { FleetMessages::GetSquads(0, 0, 50, Recorder("ok"), Recorder("error")); }, Key::kGetSquadsNoFleet},
        {[this] { FleetMessages::SearchSquad(-7, 0, 40, String("a"), String("b"), Recorder("ok"), Recorder("error")); }, Key::kSearchSquadNoFleet},
        {[this] { FleetMessages::GetCompleteMemberInfo(0, Recorder("ok"), Recorder("error")); }, Key::kNoGuildId},
        {[this] { FleetMessages::CreateSquad(-1, String("A"), String("B"), String("open"), Recorder("ok"), Recorder("error")); }, Key::kNoGuildId},
    };
    for (const auto& [send, message] : guarded)
    {
        send();
        EXPECT_TRUE(log->Take(0, message)) << message;
    }
    for (int i = 0; i < 50; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(server->Calls().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(FleetRequestsTest, TheRootOfAKickOrDisbandFollowsTheAccountAtTheTimeOfTheCall)
{
    EXPECT_EQ(FleetMessages::GuildRootID(kSquad), kFleet);
    EXPECT_EQ(FleetMessages::GuildRootID(kFleet), 0);
    Account::get_Instance()->squadron->id = 0;
    EXPECT_EQ(FleetMessages::GuildRootID(kSquad), 0) << "no longer the player's squadron";
}
}
}
