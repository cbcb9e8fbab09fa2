// The fleet and squadron records: the replies of a hand-built fleet with three members and a
// squadron, the enrollment, rank and limit rules, the texts, the icon options and refusal bodies.
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/fleets/FleetsRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Key = Protocol::Fleets;

class FleetRecordsTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        fleet = Json::Read(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/features/fleets/Fixtures/fleet.json"));
        ASSERT_TRUE(fleet.AsDict());
        SetLanguageText(Key::kUnrankedKey, "Unranked");
        SetLanguageText(Key::kNoMinimumKey, "No minimum");
        SetLanguageText(Key::kLeaderLabelKey, "Leader");
        SetLanguageText(Key::kOfficerLabelKey, "Officer");
        SetLanguageText(Key::kMemberLabelKey, "Member");
    }
    void TearDown() override
    {
        ClearLanguageTexts();
        fleet = Json::Value();
        GameWorld::TearDown();
    }
    template <class T>
    Ref<T> Load(const Json::Value& data)
    {
        const Ref<T> record = ScriptRuntime::New<T>();
        EXPECT_TRUE(JsonSerializable::Deserialize(record.Get(), data, 0));
        return record;
    }
    template <class T>
    Ref<T> Load(const std::string& json)
    {
        return Load<T>(Json::Read(json));
    }
    Json::Value Member(const char* key) const { return *fleet.AsDict()->Find(key); }

    Json::Value fleet;
};

TEST_F(FleetRecordsTest, TheRepliesOfAFleetWithThreeMembersAndASquadronLoad)
{
    const Ref<GetFleetAndSquadResponse> both = Load<GetFleetAndSquadResponse>(fleet);
    ASSERT_TRUE(both->fleet && both->squad);
    const Ref<FleetDetails> details = both->fleet;
    EXPECT_EQ(details->id, 8589934600);
    EXPECT_EQ(details->name.ToUTF8(), "Iron Wing");
    EXPECT_EQ(details->rank.ToUTF8(), "leader");
    EXPECT_EQ(details->created, 1700000000);
    EXPECT_EQ(details->enrollment.ToUTF8(), "OPEN");
    EXPECT_EQ(details->iconIndex, 1);
    EXPECT_EQ(details->minLevel, 20);
    EXPECT_EQ(details->auxValue, 2);
    EXPECT_EQ(details->starbaseLevel, 3);
    EXPECT_EQ(details->description.ToUTF8(), "We fly at dawn");
    EXPECT_EQ(details->motd.ToUTF8(), "Donate to the bridge");
    ASSERT_TRUE(details->channels);
    EXPECT_EQ(details->channels->channelA.ToUTF8(), "fleet.8589934600.a");
    EXPECT_EQ(details->channels->channelB.ToUTF8(), "fleet.8589934600.b");
    EXPECT_EQ(details->spareCount, 1);
    EXPECT_EQ(details->memberCount, 3);
    EXPECT_EQ(details->maxMembers, 50);
    EXPECT_EQ(details->createdMs, 1700000000000);
    EXPECT_FALSE(details->IsInvitation());
    ASSERT_TRUE(details->leaderboardEntry);
    EXPECT_EQ(details->leaderboardEntry->dbid, 1001);
    EXPECT_EQ(details->leaderboardEntry->rank, 1);
    EXPECT_EQ(details->leaderboardEntry->score, 5000);
    EXPECT_EQ(details->leaderboardRank, 4);
    EXPECT_EQ(both->squad->name.ToUTF8(), "BLUE");
    EXPECT_EQ(both->squad->maxMembers, 5);
    EXPECT_EQ(both->squad->starbaseLevel, 1) << "a new record starts at level 1";

    const Ref<GetFleetDetailsResponse> alone = Load<GetFleetDetailsResponse>(Member("fleet"));
    EXPECT_EQ(alone->id, 8589934600);
    EXPECT_EQ(alone->memberCount, 3);

    const Ref<GetFleetMembersResponse> members = Load<GetFleetMembersResponse>(fleet);
    ASSERT_TRUE(members->fleet && members->fleet->members);
    ASSERT_EQ(members->fleet->members->Count(), 3);
    const Ref<FleetMember> kirra = (*members->fleet->members)[0];
    EXPECT_EQ(kirra->dbid, 1001);
    EXPECT_EQ(kirra->inspectId, 11);
    EXPECT_EQ(kirra->displayName.ToUTF8(), "Kirra");
    EXPECT_EQ(kirra->rank.ToUTF8(), "leader");
    EXPECT_EQ(kirra->squadRank.ToUTF8(), "leader");
    ASSERT_TRUE(kirra->crewAvatar);
    EXPECT_EQ(kirra->crewAvatar->symbol.ToUTF8(), "captain");
    EXPECT_EQ(kirra->dailyActivity, 90);
    EXPECT_EQ(kirra->leaderboardRank, 1);
    EXPECT_EQ(kirra->squadId, 8589934601);
    EXPECT_TRUE(kirra->ActiveRecently());
    EXPECT_FALSE((*members->fleet->members)[2]->IsInSquad());

    const Ref<GetFleetAllMembersAllSquadsResponse> all = Load<GetFleetAllMembersAllSquadsResponse>(fleet);
    ASSERT_TRUE(all->members && all->squads);
    EXPECT_EQ(all->members->Count(), 3);
    ASSERT_EQ(all->squads->Count(), 1);
    EXPECT_EQ((*all->squads)[0]->id, 8589934601);

    const Ref<SearchFleetResponse> found = Load<SearchFleetResponse>(fleet);
    ASSERT_TRUE(found->fleets);
    ASSERT_EQ(found->fleets->Count(), 1);
    EXPECT_TRUE((*found->fleets)[0]->IsInvitation());
    EXPECT_EQ((*found->fleets)[0]->invitationId, 77);
    const Ref<SearchSquadResponse> squads = Load<SearchSquadResponse>(fleet);
    ASSERT_TRUE(squads->squads);
    EXPECT_EQ(squads->squads->Count(), 1);

    EXPECT_TRUE(Load<GuildLeaderResponse>(fleet)->IsLeader()) << "id -7";
    const Ref<FleetPlayerSearch> players = Load<FleetPlayerSearch>(fleet);
    ASSERT_TRUE(players->players);
    ASSERT_EQ(players->players->GetLength(), 2u);
    EXPECT_EQ((*players->players)[0]->displayName.ToUTF8(), "Ash");
    EXPECT_EQ((*players->players)[0]->rank, 9);
    EXPECT_EQ((*players->players)[1]->score, 0);

    const Ref<FleetChannels> channels = Load<FleetChannels>(R"({"channel_a": "a", "channel_b": "b"})");
    EXPECT_EQ(channels->channelB.ToUTF8(), "b");
    EXPECT_EQ(Load<FleetError>(R"({"code": 206})")->code, 206);
}

TEST_F(FleetRecordsTest, APartialRefreshKeepsWhatItLacks)
{
    const Ref<FleetDetails> details = Load<FleetDetails>(Member("fleet"));
    ASSERT_TRUE(JsonSerializable::Deserialize(details.Get(), Json::Read(R"({"cursize": 4, "name": [17], "motd": null})"), 0));
    EXPECT_EQ(details->memberCount, 4);
    EXPECT_EQ(details->name.ToUTF8(), "Iron Wing") << "a list is no name";
    EXPECT_EQ(log->TakeAll(0), 1) << "one line for the wrong kind";
    EXPECT_EQ(details->description.ToUTF8(), "We fly at dawn");
    EXPECT_EQ(details->maxMembers, 50);
    EXPECT_EQ(ScriptRuntime::New<BasicFleetInfo>()->name.ToUTF8(), Key::kDefaultName);
}

TEST_F(FleetRecordsTest, EveryStreamPassOfTheOwnRecordRaisesItsEventAndRefreshesTheChat)
{
    const Ref<FleetInfo> own = ScriptRuntime::New<FleetInfo>();
    int loaded = 0;
    own->add_OnFleetLoaded(ScriptRuntime::Delegate<void()>::From([&] { ++loaded; }));
    ASSERT_TRUE(JsonSerializable::Deserialize(own.Get(), Member("squad"), 0));
    EXPECT_EQ(own->id, 8589934601);
    EXPECT_EQ(own->enrollment.ToUTF8(), "invite");
    SaveStream save(Json::Value::NewDict());
    own->Serialize(save);
    DeleteStream erase(Json::Read(R"({"id": 8589934601})"));
    own->Serialize(erase);
    EXPECT_EQ(loaded, 3) << "load, save and delete alike";
    // This world names no game server: the chat refreshes fail quietly, and nothing throws.
    EXPECT_TRUE(log->Lines().empty());

    const ScriptRuntime::Delegate<void()> none;
    own->remove_OnFleetLoaded(none);
    const Ref<FleetInfo> quiet = ScriptRuntime::New<FleetInfo>();
    ASSERT_TRUE(JsonSerializable::Deserialize(quiet.Get(), Member("squad"), 0));
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(FleetRecordsTest, EnrollmentLooksUpWithoutCaseButTestsTheStoredTextExactly)
{
    struct Case
    {
        const char* text;
        int32_t state;
        bool open, restricted;
    };
    const Case cases[] = {
        {"open", 1, true, false},   {"OPEN", 1, false, false},      {"Open", 1, false, false},
        {"invite", 0, false, true}, {"INVITE", 0, false, false},    {"closed", 2, false, false},
        {"bogus", 2, false, false}, {"", 2, false, false},          {"open ", 2, false, false},
    };
    for (const Case& c : cases)
    {
        const Ref<BasicFleetInfo> info = ScriptRuntime::New<BasicFleetInfo>();
        info->enrollment = String(c.text);
        EXPECT_EQ(BasicFleetInfo::EntrollmentStringToEnum(String(c.text)), c.state) << c.text;
        EXPECT_EQ(info->EntrollmentState(), c.state) << c.text;
        EXPECT_EQ(info->IsOpen(), c.open) << c.text;
        EXPECT_EQ(info->IsRestricted(), c.restricted) << c.text;
    }
    EXPECT_EQ(BasicFleetInfo::EntrollmentStringToEnum(String()), 2) << "null";
    EXPECT_EQ(BasicFleetInfo::EntrollmentIntToString(1).ToUTF8(), Key::kOpen);
    EXPECT_EQ(BasicFleetInfo::EntrollmentIntToString(0).ToUTF8(), Key::kRestricted);
    for (const int32_t other : {2, 3, -1})
        EXPECT_EQ(BasicFleetInfo::EntrollmentIntToString(other).ToUTF8(), Key::kClosed) << other;
    EXPECT_EQ(int32_t(FleetType::open), 1);
}

TEST_F(FleetRecordsTest, RankTestsAndLimits)
{
    EXPECT_EQ(BasicFleetInfo::GetMaxFleetSize(), 50);
    EXPECT_EQ(BasicFleetInfo::GetMaxSquadSize(), 5);

    struct OwnCase
    {
        int64_t id;
        const char* rank;
        bool leader, officer;
    };
    const OwnCase own[] = {
        {1, "leader", true, false}, {0, "leader", false, false}, {-4, "leader", false, false}, {9, "officer", false, true},
        {0, "officer", false, false}, {9, "Leader", false, false}, {9, "captain", false, false}, {9, nullptr, false, false},
    };
    for (const OwnCase& c : own)
    {
        const Ref<FleetInfo> info = ScriptRuntime::New<FleetInfo>();
        info->id = c.id;
        info->rank = c.rank ? String(c.rank) : String();
        EXPECT_EQ(info->IsLeader(), c.leader) << c.id << (c.rank ? c.rank : "(null)");
        EXPECT_EQ(info->IsOfficer(), c.officer) << c.id << (c.rank ? c.rank : "(null)");
    }

    const Ref<FleetMember> member = ScriptRuntime::New<FleetMember>();
    member->rank = String("officer");
    member->squadRank = String("leader");
    EXPECT_FALSE(member->IsFleetLeader());
    EXPECT_TRUE(member->IsFleetLeaderOrOfficer());
    EXPECT_TRUE(member->IsSquadLeader());
    EXPECT_TRUE(member->IsSquadLeaderOrOfficer());
    EXPECT_EQ(member->LocalizedRank().ToUTF8(), "Officer");
    member->rank = String("leader");
    EXPECT_EQ(member->LocalizedRank().ToUTF8(), "Leader");
    member->rank = String("OFFICER");
    member->squadRank = String("admiral");
    EXPECT_FALSE(member->IsFleetLeaderOrOfficer()) << "an unknown text is no rank";
    EXPECT_FALSE(member->IsSquadLeaderOrOfficer());
    EXPECT_EQ(member->LocalizedRank().ToUTF8(), "Member");

    for (const auto& [squadId, inSquad] : {std::pair<int64_t, bool>{0, false}, {-1, false}, {1, true}, {(int64_t(1) << 32) + 5, true}})
    {
        member->squadId = squadId;
        EXPECT_EQ(member->IsInSquad(), inSquad) << squadId;
    }
    for (const auto& [id, leads] : {std::pair<int64_t, bool>{0, false}, {3, true}, {-3, true}, {int64_t(1) << 40, true}})
    {
        const Ref<GuildLeaderResponse> reply = ScriptRuntime::New<GuildLeaderResponse>();
        reply->id = id;
        EXPECT_EQ(reply->IsLeader(), leads) << id;
    }
}

TEST_F(FleetRecordsTest, RankMinimumLevelAndDebugTexts)
{
    const Ref<FleetDetails> details = ScriptRuntime::New<FleetDetails>();
    for (const auto& [rank, text] : {std::pair<int32_t, const char*>{1, "1"}, {12, "12"}, {0, "Unranked"}, {-1, "Unranked"}})
    {
        details->leaderboardRank = rank;
        EXPECT_EQ(details->GetRankString().ToUTF8(), text) << rank;
    }
    EXPECT_EQ(details->MinLevelString().ToUTF8(), "No minimum");
    details->minLevel = 20;
    EXPECT_EQ(details->MinLevelString().ToUTF8(), std::string(Key::kMinLevelPrefix) + "20" + Key::kMinLevelSuffix);
    details->id = 8589934600;
    details->name = String("Iron Wing");
    details->rank = String("officer");
    EXPECT_EQ(details->toString().ToUTF8(), std::string(Key::kDebugIdLabel) + "8589934600" + Key::kDebugNameLabel + "Iron Wing" +
                                                Key::kDebugRankLabel + "officer");
}

// The filed account's captain with an empty faction list, as the player's state brings it.
Ref<Character> FactionsOfTheCaptain()
{
    const Ref<Character> captain = FileAccount()->character;
    if (!captain->factions)
        captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
    return captain;
}

Ref<Faction> FactionWithIcon(const char* icon)
{
    const Ref<Faction> faction = ScriptRuntime::New<Faction>();
    faction->icon = ImageRef::New(String(icon));
    return faction;
}

TEST_F(FleetRecordsTest, TheIconOptionsAreTheFactionIconsTakenOnce)
{
    const Ref<Character> captain = FactionsOfTheCaptain();
    captain->factions->Add(FactionWithIcon("insignia_a"));
    captain->factions->Add(FactionWithIcon("insignia_b"));
    const auto options = BasicFleetInfo::GetIconOptions();
    ASSERT_EQ(options->GetLength(), 2u);
    EXPECT_EQ((*options)[1]->path.ToUTF8(), "insignia_b");
    captain->factions->Add(FactionWithIcon("insignia_c"));
    EXPECT_EQ(BasicFleetInfo::GetIconOptions().Get(), options.Get()) << "kept, not rebuilt";

    const Ref<BasicFleetInfo> info = ScriptRuntime::New<BasicFleetInfo>();
    info->iconIndex = 1;
    EXPECT_EQ(info->GetIconRef()->path.ToUTF8(), "insignia_b");
    for (const int32_t outside : {2, -1, 1 << 30})
    {
        info->iconIndex = outside;
        ASSERT_TRUE(info->GetIconRef()) << outside;
        EXPECT_TRUE(info->GetIconRef()->path.IsEmpty()) << outside;
    }
}

TEST_F(FleetRecordsTest, IconOptionsAskedBeforeTheFactionsStayEmptyForTheRun)
{
    EXPECT_EQ(BasicFleetInfo::GetIconOptions()->GetLength(), 0u) << "no account yet";
    const Ref<Character> captain = FactionsOfTheCaptain();
    captain->factions->Add(FactionWithIcon("insignia_a"));
    EXPECT_EQ(BasicFleetInfo::GetIconOptions()->GetLength(), 0u);
    EXPECT_TRUE(ScriptRuntime::New<BasicFleetInfo>()->GetIconRef()->path.IsEmpty());
}

TEST_F(FleetRecordsTest, ARefusalBodyThatIsNoObjectKeepsTheDefaultCode)
{
    EXPECT_EQ(FleetError::FromBody(R"({"code": 220, "message": "full"})")->code, 220);
    for (const char* body : {"", "<html>502</html>", "[206]", "206", R"({"code": [206]})", R"({"code": 1e99})", "{\"code\": 2"})
        EXPECT_EQ(FleetError::FromBody(body)->code, 0) << body;
    log->TakeAll(0);
}

TEST_F(FleetRecordsTest, InvitedPlayersAreOneListForTheProcess)
{
    EXPECT_EQ(BasicFleetInfo::invitedPlayerIds()->Count(), 0);
    BasicFleetInfo::invitedPlayerIds()->Add(int64_t(1) << 33);
    EXPECT_EQ(BasicFleetInfo::invitedPlayerIds()->Count(), 1);
    EXPECT_EQ((*BasicFleetInfo::invitedPlayerIds())[0], int64_t(1) << 33);
}

// A fleet activity with its milestones, and the contributions reply in server order.
TEST_F(FleetRecordsTest, AFleetActivityLoadsWithItsMilestonesAndContributionsKeepTheirOrder)
{
    const Ref<FleetActivity> activity = ScriptRuntime::New<FleetActivity>();
    ASSERT_TRUE(JsonSerializable::Deserialize(activity.Get(), Json::Read(R"({
        "id": 7, "name": "Patrols", "long_description": "Win battles", "category": "Battles",
        "extra_text": "x", "goal": 500, "progress": 260, "claimable_count": 1,
        "milestones": [
            {"threshold": 100, "claimed": true, "claimable": false, "rewards": [{"id": 3}]},
            {"threshold": 250, "claimed": false, "claimable": true, "rewards": [{"id": 4}, {"id": 5}]},
            {"threshold": 500, "claimed": false, "claimable": false, "rewards": []}]})"), 0));
    EXPECT_EQ(activity->id, 7);
    EXPECT_EQ(activity->name.ToUTF8(), "Patrols");
    EXPECT_EQ(activity->description.ToUTF8(), "Win battles");
    EXPECT_EQ(activity->category, FleetActivity::Category::Battles);
    EXPECT_EQ(activity->goal, 500);
    EXPECT_EQ(activity->progress, 260);
    EXPECT_EQ(activity->claimableCount, 1);
    ASSERT_EQ(activity->milestones->Count(), 3);
    EXPECT_TRUE((*activity->milestones)[0]->claimed);
    EXPECT_TRUE((*activity->milestones)[1]->claimable);
    EXPECT_EQ((*activity->milestones)[1]->rewards->Count(), 2);
    EXPECT_EQ((*activity->milestones)[2]->threshold, 500);

    const Ref<FleetActivityContributionsResponse> reply = ScriptRuntime::New<FleetActivityContributionsResponse>();
    ASSERT_TRUE(JsonSerializable::Deserialize(reply.Get(), Json::Read(R"({"contributions": [
        {"player_name": "Zed", "current": 40}, {"player_name": "Amy", "current": 90}, {"player_name": "Bo", "current": 0}]})"), 0));
    ASSERT_EQ(reply->contributions->Count(), 3);
    const char* names[] = {"Zed", "Amy", "Bo"};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*reply->contributions)[i]->playerName.ToUTF8(), names[i]) << i;
    EXPECT_EQ((*reply->contributions)[1]->points, 90);
}

// Markers sit at threshold / goal of the bar; past the goal, or with no goal, at the end, never NaN.
TEST_F(FleetRecordsTest, MilestoneMarkersAndBarsStayOnTheBarWhateverTheGoal)
{
    struct Case
    {
        int32_t amount, goal;
        float expected;
    };
    const Case cases[] = {
        {100, 500, 0.2f}, {250, 500, 0.5f}, {500, 500, 1.0f}, {900, 500, 1.0f}, {0, 500, 0.0f},
        {-5, 500, 0.0f},  {10, 0, 1.0f},    {0, 0, 1.0f},     {10, -3, 1.0f},  {INT32_MAX, 1, 1.0f},
        {INT32_MIN, INT32_MAX, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(FleetActivity::MarkerFraction(c.amount, c.goal), c.expected) << c.amount << " / " << c.goal;
        EXPECT_FLOAT_EQ(FleetActivity::BarFill(c.amount, c.goal), c.expected) << c.amount << " / " << c.goal;
    }
}
}
}
