// The friends summary and its records, the where-now answer, and the friend requests as the
// loopback game server receives them.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/social/Social.h"
#include "game/features/social/friends/Friends.h"
#include "game/features/social/friends/FriendsRecords.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Key = Protocol::Friends;
namespace Path = Protocol::FriendsRequest;

constexpr double kNow = 1766275200.0; // the test's wall time, seconds since 1970 in UTC

std::string Member(const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; }
std::string Text(const std::string& text) { return "\"" + text + "\""; }
// A list entry with its database id and heartbeat.
std::string Entry(int64_t dbid, int64_t heartbeat)
{
    return "{" + Member(Key::kDbid, std::to_string(dbid)) + "," + Member(Key::kLastHeartbeat, std::to_string(heartbeat)) + "}";
}

class FriendsTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        SetWallTime(kNow, 0);
    }
    Ref<Friends::Summary> Load(const std::string& members)
    {
        const Ref<Friends::Summary> summary = ScriptRuntime::New<Friends::Summary>();
        EXPECT_TRUE(JsonSerializable::Deserialize(summary.Get(), Json::Read("{" + members + "}"), 0));
        return summary;
    }
    static std::vector<int64_t> Dbids(const Friends::Summary::ListOf<Friends::Player>& list)
    {
        std::vector<int64_t> ids;
        for (int32_t i = 0; list && i < list->Count(); ++i)
            ids.push_back((*list)[i]->dbid);
        return ids;
    }
};

TEST_F(FriendsTest, APlayerLoadsEveryFieldAndIsOnlineFromItsHeartbeat)
{
    const Ref<Friends::Player> player = ScriptRuntime::New<Friends::Player>();
    const std::string json = "{" + Member(Key::kPlayerId, "31") + "," + Member(Key::kDisplayName, Text("Kim")) + "," +
                             Member(Key::kAvatar, R"({"id": 4, "symbol": "pilot"})") + "," + Member(Key::kDbid, "9000000000") + "," +
                             Member(Key::kAccountText1, Text("a")) + "," + Member(Key::kAccountText2, Text("b")) + "," +
                             Member(Key::kAccountText3, Text("c")) + "," + Member(Key::kLastHeartbeat, std::to_string(int64_t(kNow) - 29)) + "}";
    ASSERT_TRUE(JsonSerializable::Deserialize(player.Get(), Json::Read(json), 1));
    EXPECT_EQ(player->playerId, 31);
    EXPECT_EQ(player->displayName.ToUTF8(), "Kim");
    ASSERT_TRUE(player->avatar);
    EXPECT_EQ(player->avatar->id, 4);
    EXPECT_EQ(player->dbid, 9000000000);
    EXPECT_EQ(player->accountText3.ToUTF8(), "c");
    EXPECT_TRUE(player->online) << "29 s back";
    JsonSerializable::Deserialize(player.Get(), Json::Read("{" + Member(Key::kLastHeartbeat, std::to_string(int64_t(kNow) - 30)) + "}"), 0);
    EXPECT_FALSE(player->online) << "30 s back";

    // The two relations share their three keys.
    const std::string parties = Member(Key::kFirstParty, "{" + Member(Key::kDbid, "1") + "}") + "," +
                                Member(Key::kSecondParty, "{" + Member(Key::kDbid, "2") + "}") + "," + Member(Key::kCreatedAt, "77");
    const Ref<Friends::Invitation> invitation = ScriptRuntime::New<Friends::Invitation>();
    ASSERT_TRUE(JsonSerializable::Deserialize(invitation.Get(), Json::Read("{" + parties + "}"), 1));
    ASSERT_TRUE(invitation->from && invitation->to);
    EXPECT_EQ(invitation->from->dbid, 1);
    EXPECT_EQ(invitation->to->dbid, 2);
    EXPECT_EQ(invitation->createdAt, 77);
    const Ref<Friends::Friendship> friendship = ScriptRuntime::New<Friends::Friendship>();
    const std::string ids = Member(Key::kFirstParty, "5") + "," + Member(Key::kSecondParty, "6") + "," + Member(Key::kCreatedAt, "88");
    ASSERT_TRUE(JsonSerializable::Deserialize(friendship.Get(), Json::Read("{" + ids + "}"), 1));
    EXPECT_EQ(friendship->fromDbid, 5);
    EXPECT_EQ(friendship->toDbid, 6);
    EXPECT_EQ(friendship->createdAt, 88);
}

TEST_F(FriendsTest, ARelationHasItsFriendshipAndInvitationOnlyWhenTheJsonCarriesThem)
{
    const Ref<Friends::Status> bare = ScriptRuntime::New<Friends::Status>();
    ASSERT_TRUE(JsonSerializable::Deserialize(bare.Get(), Json::Read(R"({"blocked": true})"), 1));
    EXPECT_FALSE(bare->friendship);
    EXPECT_FALSE(bare->invitation);
    EXPECT_TRUE(bare->blocked);

    const Ref<Friends::Status> full = ScriptRuntime::New<Friends::Status>();
    const std::string relation = "{" + Member(Key::kFriendship, "{" + Member(Key::kFirstParty, "1") + "," + Member(Key::kSecondParty, "2") + "}") +
                                 "," + Member(Key::kInvitation, "{" + Member(Key::kFirstParty, "{" + Member(Key::kDbid, "3") + "}") + "}") +
                                 "," + Member(Key::kIds, "[4, 5]") + "}";
    ASSERT_TRUE(JsonSerializable::Deserialize(full.Get(), Json::Read(relation), 1));
    ASSERT_TRUE(full->friendship && full->invitation);
    EXPECT_EQ(full->friendship->toDbid, 2);
    EXPECT_EQ(full->invitation->from->dbid, 3);
    EXPECT_FALSE(full->invitation->to);
    ASSERT_TRUE(full->ids);
    EXPECT_EQ(full->ids->Count(), 2);
    // A JSON null sets them back to none.
    JsonSerializable::Deserialize(full.Get(), Json::Read("{" + Member(Key::kFriendship, "null") + "," + Member(Key::kInvitation, "null") + "}"), 0);
    EXPECT_FALSE(full->friendship);
    EXPECT_FALSE(full->invitation);
}

TEST_F(FriendsTest, TheSummarySortsByHeartbeatListsTheOnlineFriendsAndRaisesItsEvent)
{
    const Ref<Friends::Summary> sorted = Load(Member(Key::kFriends, "[" + Entry(1, 100) + "," + Entry(3, 300) + "," + Entry(2, 200) + "]"));
    EXPECT_EQ(Dbids(sorted->friends), (std::vector<int64_t>{3, 2, 1}));
    EXPECT_EQ(sorted->FriendTotalCount(), 3);
    EXPECT_EQ(sorted->FriendOnlineCount(), 0);

    const int64_t now = int64_t(kNow);
    const Ref<Account> account = FileAccount();
    const Ref<Friends::Summary> summary = account->friendsSummary;
    ASSERT_TRUE(summary);
    int loaded = 0;
    summary->OnFriendsLoaded += ScriptRuntime::Delegate<void()>::From([&] { ++loaded; });
    const std::string members = Member(Key::kFriends, "[" + Entry(10, now - 40) + "," + Entry(11, now - 10) + "," + Entry(12, now - 1) + "]") +
                                "," + Member(Key::kBlocked, "[" + Entry(20, 0) + "]") + "," + Member(Key::kMuted, "[" + Entry(30, 0) + "]");
    NetMsg::ApplyResponse(Json::Read(std::string(R"({"action":"update",")") + Protocol::ObjectType::kAccount + R"(":{"id":1,)" +
                                     Member(Protocol::AccountMember::kFriendsSummary, "{" + members + "}") + "}}"),
                          NetMsgResponse::New(nullptr));
    EXPECT_EQ(account->friendsSummary, summary) << "filled in place";
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Dbids(summary->friends), (std::vector<int64_t>{12, 11, 10}));
    EXPECT_EQ(Dbids(summary->onlineFriends), (std::vector<int64_t>{12, 11})) << "10 s back is in, 40 s back is out";

    EXPECT_TRUE(summary->IsPlayerBlocked(20));
    EXPECT_TRUE(summary->IsPlayerMuted(20)) << "only blocked counts as muted";
    EXPECT_TRUE(summary->IsPlayerMuted(30));
    EXPECT_FALSE(summary->IsPlayerBlocked(30));
    EXPECT_FALSE(summary->IsPlayerMuted(11));
    const Ref<Friends::Summary> empty = ScriptRuntime::New<Friends::Summary>();
    EXPECT_FALSE(empty->IsPlayerBlocked(20));
    empty->blocked = nullptr;
    empty->muted = nullptr;
    EXPECT_FALSE(empty->IsPlayerBlocked(20));
    EXPECT_FALSE(empty->IsPlayerMuted(20));
}

TEST_F(FriendsTest, TheWhereNowReplyGivesItsStatusAndChannelsOrACastError)
{
    const Ref<FriendStatus> ok = FriendStatus::New(Json::Read(R"({"status": 200, "payload": {"channels": ["realm_1", "fleet_9"]}})"));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok);
    ASSERT_EQ(ok->channels->Count(), 2);
    EXPECT_EQ((*ok->channels)[0].ToUTF8(), "realm_1");
    EXPECT_EQ((*ok->channels)[1].ToUTF8(), "fleet_9");
    const Ref<FriendStatus> refused = FriendStatus::New(Json::Read(R"({"status": 403, "payload": {"channels": []}})"));
    EXPECT_FALSE(refused->ok);
    const Ref<FriendStatus> bare = FriendStatus::New(Json::Read(R"({})"));
    EXPECT_FALSE(bare->ok);
    EXPECT_EQ(bare->channels->Count(), 0) << "no payload: no channels";

    for (const char* reply : {R"({"status": "200"})", R"({"status": 200.5})", R"({"status": 200, "payload": []})",
                              R"({"status": 200, "payload": {"channels": {"a": 1}}})", R"({"status": 200, "payload": {"channels": ["a", 3]}})"})
        EXPECT_THROW(FriendStatus::New(Json::Read(reply)), ScriptRuntime::ThrownScriptException) << reply;
}

TEST_F(FriendsTest, EveryRequestPutsTheIdInThePathAndOnlyTheInviteByNameSendsAPair)
{
    const std::string id = "9000000001";
    const int64_t dbid = 9000000001;
    ExpectEachSent({
        {"GET", Path::kFriendsAndBlockedPath, [](auto ok, auto error) { FriendMessages::GetFriendsAndBlocked(ok, error); }, {}},
        {"GET", Path::kFriendsPath, [](auto ok, auto error) { FriendMessages::GetFriends(ok, error); }, {}},
        {"GET", Path::kFriendStatusPath + id, [=](auto ok, auto error) { FriendMessages::GetFriendStatus(dbid, ok, error); }, {}},
        {"POST", Path::kIgnorePath + id, [=](auto ok, auto error) { FriendMessages::IgnoreFriend(dbid, ok, error); }, {}},
        {"POST", Path::kUnfriendPath + id, [=](auto ok, auto error) { FriendMessages::Unfriend(dbid, ok, error); }, {}},
        {"POST", Path::kInvitePath + id, [=](auto ok, auto error) { FriendMessages::InviteFriend(dbid, ok, error); }, {}},
        {"POST", Path::kInviteByNamePath, [](auto ok, auto error) { FriendMessages::InviteFriend(String("Kim R"), ok, error); },
         {{Path::kNameKey, "Kim R"}}},
        {"POST", Path::kCancelInvitePath + id, [=](auto ok, auto error) { FriendMessages::CancelFriendInvite(dbid, ok, error); }, {}},
        {"GET", Path::kBlockedPlayersPath, [](auto ok, auto error) { FriendMessages::GetBlockedPlayers(ok, error); }, {}},
        {"POST", Path::kBlockPath + id, [=](auto ok, auto error) { FriendMessages::BlockPlayer(dbid, ok, error); }, {}},
        {"POST", Path::kUnblockPath + id, [=](auto ok, auto error) { FriendMessages::UnBlockPlayer(dbid, ok, error); }, {}},
        {"POST", Path::kMutePath + id, [=](auto ok, auto error) { FriendMessages::MutePlayer(dbid, ok, error); }, {}},
        {"POST", Path::kUnmutePath + std::string("-1"), [](auto ok, auto error) { FriendMessages::UnMutePlayer(-1, ok, error); }, {}},
    });

    // The token-request forms exist with their verbs and a time-out of 10, and nothing sends them.
    server->ClearCalls();
    const std::vector<std::pair<Ref<TokenRequest>, Verb>> forms = {
        {FriendListRequest::New(), Verb::GET},     {FriendStatusRequest::New(), Verb::GET},  {FriendInviteRequest::New(), Verb::POST},
        {FriendIgnoreRequest::New(), Verb::POST}, {FriendDestroyRequest::New(), Verb::POST},
    };
    for (const auto& [request, verb] : forms)
    {
        EXPECT_EQ(request->RequestMethod, verb);
        EXPECT_EQ(request->RequestTimeout, 10);
        EXPECT_EQ(request->RequestData->Count(), 0);
        EXPECT_TRUE(request->RequestQueryString.IsEmpty());
    }
    for (int i = 0; i < 20; ++i)
        loop->Frame();
    EXPECT_TRUE(server->Calls().empty());
}
}
}
