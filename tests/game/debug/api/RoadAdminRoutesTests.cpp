// The road's admin routes: the guest's token, which the account service hands out, holds the right
// in every scenario; experience and currency grants answer with the captain's level and the
// player's balances they make, and the road's player fetch stays the road's own. The feature-gates
// road's configuration gates its features; the cadet and arena roads exchange premium into their
// tickets, and the arena road's match completion holds the match's results.
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/scenarios/ArenaScenario.h"
#include "tests/Shared/game/scenarios/CadetScenario.h"
#include "tests/Shared/game/scenarios/FleetScenario.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/ArenaProtocol.h"
#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace GameTests
{
namespace
{
namespace Api = Game::Protocol::AdminApi;
namespace Member = Game::Protocol::AccountMember;
namespace Request = Game::Protocol::Request;

class RoadAdminRoutes : public ::testing::Test
{
protected:
    // An admin GET with a token the account service might have issued; the answer's JSON (null
    // when the body is none).
    GameServerDouble::Reply Get(RoadDoubles& road, const std::string& path, const std::string& query, bool client = true)
    {
        std::string target = path + "?" + Request::kTokenParameter + "=acc-7-1700000000";
        if (client)
            target += std::string("&") + Request::kClientParameter + "=" + Request::kClientValue;
        return road.game.Dispatch("GET", target + "&" + query);
    }
    static nlohmann::json Body(const GameServerDouble::Reply& reply) { return nlohmann::json::parse(reply.body, nullptr, false); }

    std::string bundles = korvotest::MakeTempDir("road-admin-bundles");
};

TEST_F(RoadAdminRoutes, TheGuestHoldsTheRightInEveryScenarioAndQueriesAreStillChecked)
{
    for (const char* scenario : kRoadScenarios)
    {
        RoadDoubles road(scenario, bundles);
        ASSERT_TRUE(road.Valid()) << scenario;
        EXPECT_EQ(Get(road, Api::kGiveItemPath, std::string(Api::kSymbolKey) + "=ration&" + Api::kQuantityKey + "=2").status, 200) << scenario;
        EXPECT_EQ(Get(road, Api::kGiveCharacterXpPath, std::string(Api::kExperienceKey) + "=ten").status, 400) << scenario;
        EXPECT_EQ(Get(road, Api::kGiveCharacterXpPath, std::string(Api::kExperienceKey) + "=10", false).status, 400) << scenario;
        EXPECT_TRUE(road.admin.Refused().empty()) << scenario;
        EXPECT_EQ(road.admin.Items("acc-7-1700000000").at("ration"), 2) << scenario;
    }
}

TEST_F(RoadAdminRoutes, ExperienceGrantsRaiseTheCaptainsLevelLevelByLevel)
{
    RoadDoubles road("new-guest", bundles);
    const struct
    {
        int xp;
        int level; // after this grant, the grants before it added up
    } grants[] = {{(10 - kRoadCaptainLevel) * kRoadXpPerLevel, 10}, {kRoadXpPerLevel - 1, 10}, {1, 11}, {0, 11}};
    int total = 0;
    for (const auto& grant : grants)
    {
        total += grant.xp;
        const GameServerDouble::Reply reply = Get(road, Api::kGiveCharacterXpPath, std::string(Api::kExperienceKey) + "=" + std::to_string(grant.xp));
        ASSERT_EQ(reply.status, 200);
        const nlohmann::json body = Body(reply);
        EXPECT_EQ(body.value(Game::Protocol::Response::kActionMember, ""), Game::Protocol::Response::kUpdateAction);
        const nlohmann::json& captain = body[Game::Protocol::ObjectType::kCharacter];
        EXPECT_EQ(captain.value("id", 0), 2);
        EXPECT_EQ(captain.value(Game::Protocol::Captain::kLevelMember, 0), grant.level) << "after " << total;
        EXPECT_EQ(captain.value(Game::Protocol::CharacterMember::kXp, 0), total);
    }
}

TEST_F(RoadAdminRoutes, CurrencyGrantsAnswerThePlayersNewBalance)
{
    RoadDoubles road("new-guest", bundles);
    const struct
    {
        const char* key;
        const char* member;
        long long start;
    } currencies[] = {{Api::kCurrencyKeys[0], Member::kCredits, 1200},
                      {Api::kCurrencyKeys[1], Member::kPremium, 7},
                      {Api::kCurrencyKeys[2], Member::kMerits, 30},
                      {Api::kHonorKey, Member::kHonor, 450}};
    for (const auto& currency : currencies)
        for (int round = 1; round <= 2; ++round)
        {
            const GameServerDouble::Reply reply = Get(road, Api::kGiveMoneyPath, std::string(currency.key) + "=999999");
            ASSERT_EQ(reply.status, 200) << currency.key;
            const nlohmann::json player = Body(reply)[Game::Protocol::ObjectType::kAccount];
            EXPECT_EQ(player.value("id", 0), 1);
            EXPECT_EQ(player.value(currency.member, 0LL), currency.start + round * 999999LL) << currency.key;
            EXPECT_EQ(player.size(), 2u) << "the id and the one balance the grant raised";
        }
}

// The mail's list opens in every scenario: the badge's three mails, or a scenario's own mailbox.
TEST_F(RoadAdminRoutes, EveryScenarioAnswersTheMailbox)
{
    for (const char* scenario : kRoadScenarios)
    {
        RoadDoubles road(scenario, bundles);
        const GameServerDouble::Reply reply = Get(road, Game::Protocol::MailRequest::kListPath, "page=1");
        ASSERT_EQ(reply.status, 200) << scenario;
        const nlohmann::json messages = Body(reply)[Game::Protocol::Mail::kMessages];
        ASSERT_TRUE(messages.is_array()) << scenario << ": " << reply.body;
        const GameServerDouble::Reply counts = Get(road, Game::Protocol::MailRequest::kCountsPath, "page=1");
        ASSERT_EQ(counts.status, 200) << scenario;
        const nlohmann::json reasons =
            Body(counts)[Game::Protocol::ObjectType::kAccount][Member::kMailCounts][Game::Protocol::Mail::kReasonCounts];
        ASSERT_TRUE(reasons.is_object()) << scenario << ": " << counts.body;
        const std::string name = scenario;
        if (name == "fleet" || name == "social")
            continue;
        ASSERT_EQ(messages.size(), 3u) << scenario;
        for (const nlohmann::json& mail : messages)
            EXPECT_EQ(mail.value(Game::Protocol::Mail::kReason, ""), Game::Protocol::Mail::kReason1) << scenario;
        EXPECT_EQ(reasons.value(Game::Protocol::Mail::kReason1, 0), 3) << scenario;
    }
}

// The fleet road answers the mail counts for each of its two captains from their own mailboxes; a
// third token is no captain of it.
TEST_F(RoadAdminRoutes, TheFleetRoadsMailCountsAnswerEachCaptain)
{
    RoadDoubles road("fleet", bundles);
    const auto counts = [&](const char* token) {
        return road.game.Dispatch("GET", std::string(Game::Protocol::MailRequest::kCountsPath) + "?" + Request::kTokenParameter + "=" + token + "&" +
                                             Request::kClientParameter + "=" + Request::kClientValue);
    };
    const auto reasons = [&](const char* token) {
        const GameServerDouble::Reply reply = counts(token);
        EXPECT_EQ(reply.status, 200) << token;
        return Body(reply)[Game::Protocol::ObjectType::kAccount][Member::kMailCounts][Game::Protocol::Mail::kReasonCounts];
    };
    EXPECT_TRUE(reasons("first").empty());
    EXPECT_TRUE(reasons("second").empty());
    // The first captain creates a fleet and invites the second.
    namespace Fleet = Game::Protocol::FleetRequest;
    const auto post = [&](const char* path, const std::string& form) {
        return road.game.Dispatch("POST", path, form + "&" + Request::kClientParameter + "=" + Request::kClientValue,
                                  {{"Content-Type", "application/x-www-form-urlencoded"}, {Request::kAuthorizationHeader, "Bearer " + DoubleBase64("first")}});
    };
    ASSERT_EQ(post(Fleet::kCreatePath, std::string(Fleet::kName) + "=Dawn").status, 200);
    ASSERT_EQ(post(Fleet::kInvitePath, std::string(Game::Protocol::Response::kIdMember) + "=" + std::to_string(FleetScenario::kCreatedFleetId) + "&" +
                                           Fleet::kPlayer + "=" + std::to_string(FleetScenario::kCaptainIds[1]))
                  .status,
              200);
    EXPECT_TRUE(reasons("first").empty());
    EXPECT_EQ(reasons("second").value(Game::Protocol::Mail::kReason4, 0), 1);
    EXPECT_EQ(counts("third").status, 401);
}

TEST_F(RoadAdminRoutes, ThePlayerFetchIsTheRoadsFixture)
{
    RoadDoubles road("new-guest", bundles);
    const GameServerDouble::Reply reply = road.game.Dispatch("GET", std::string("/") + Game::Protocol::ObjectType::kAccount + "?" +
                                                                         Request::kClientParameter + "=" + Request::kClientValue);
    ASSERT_EQ(reply.status, 200);
    const nlohmann::json player = Body(reply)[Game::Protocol::ObjectType::kAccount];
    EXPECT_EQ(player.value(Member::kPremium, 0), 7);
    EXPECT_EQ(player[Member::kCharacter].value(Game::Protocol::Captain::kLevelMember, 0), kRoadCaptainLevel);
}
}
}

namespace GameTests
{
TEST(RoadFeatureGates, TheFeatureGatesScenarioGatesItsFeaturesAndTheNewGuestsRoadNone)
{
    namespace Config = Game::Protocol::ServerConfig;
    const std::string bundles = korvotest::MakeTempDir("road-gate-bundles");
    for (const char* scenario : {"feature-gates", "new-guest"})
    {
        RoadDoubles road(scenario, bundles);
        const GameServerDouble::Reply reply = road.game.Dispatch("GET", std::string("/config?") + Game::Protocol::Request::kClientParameter + "=" + Game::Protocol::Request::kClientValue);
        ASSERT_EQ(reply.status, 200) << scenario;
        const nlohmann::json config = nlohmann::json::parse(reply.body, nullptr, false)["config"];
        ASSERT_TRUE(config.is_object()) << scenario;
        if (std::string(scenario) == "new-guest")
        {
            EXPECT_FALSE(config.contains(Config::kFeaturesUnlock));
            continue;
        }
        const nlohmann::json& features = config[Config::kFeaturesUnlock][Config::kFeatures];
        EXPECT_EQ(features.size(), std::size(kRoadGatedFeatures));
        for (const char* symbol : kRoadGatedFeatures)
            EXPECT_EQ(features[symbol].value(Config::kUnlockLevel, 0), kRoadFeatureGateLevel) << symbol;
        EXPECT_EQ(config["game_config"]["realm"].value("id", 0), 7) << "the rest of the configuration as on the new guest's road";
    }
}
}

namespace GameTests
{
namespace
{
struct FeatureRoadCase
{
    const char* scenario;
    int currency;
    const char* tickets; // the captain's member
    int start, perExchange, price;
};
constexpr FeatureRoadCase kFeatureRoads[] = {
    {"cadet", CadetScenario::kTicketCurrency, Game::Protocol::CharacterMember::kCadetTickets, CadetScenario::kStartTickets, 6, CadetScenario::kTicketPrice},
    {"arena", ArenaScenario::kTicketCurrency, Game::Protocol::CharacterMember::kPvpTickets, ArenaScenario::kStartTickets, 10, ArenaScenario::kTicketPrice},
};

nlohmann::json Json(const GameServerDouble::Reply& reply) { return nlohmann::json::parse(reply.body, nullptr, false); }

nlohmann::json FetchPlayer(RoadDoubles& road)
{
    namespace Request = Game::Protocol::Request;
    return Json(road.game.Dispatch("GET", std::string("/") + Game::Protocol::ObjectType::kAccount + "?" + Request::kClientParameter + "=" +
                                              Request::kClientValue))[Game::Protocol::ObjectType::kAccount];
}

GameServerDouble::Reply Exchange(RoadDoubles& road, int to, int count)
{
    namespace Commerce = Game::Protocol::CommerceRequest;
    namespace Request = Game::Protocol::Request;
    const std::string form = std::string(Request::kClientParameter) + "=" + Request::kClientValue + "&" + Commerce::kFromKey + "=1&" + Commerce::kToKey +
                             "=" + std::to_string(to) + "&" + Commerce::kCountKey + "=" + std::to_string(count);
    return road.game.Dispatch("POST", Commerce::kExchangePath, form, {{"Content-Type", "application/x-www-form-urlencoded"}});
}

void GrantPremium(RoadDoubles& road, int amount)
{
    namespace Request = Game::Protocol::Request;
    const std::string target = std::string(Game::Protocol::AdminApi::kGiveMoneyPath) + "?" + Request::kTokenParameter + "=acc-7-1700000000&" +
                               Request::kClientParameter + "=" + Request::kClientValue + "&" + Game::Protocol::AdminApi::kCurrencyKeys[1] + "=" +
                               std::to_string(amount);
    ASSERT_EQ(road.game.Dispatch("GET", target).status, 200);
}
}

TEST(RoadFeatureScenarios, ACaptainAboveLevelNineHoldsTheTicketsAndTheirExchange)
{
    const std::string bundles = korvotest::MakeTempDir("road-feature-bundles");
    for (const FeatureRoadCase& road : kFeatureRoads)
    {
        RoadDoubles doubles(road.scenario, bundles);
        ASSERT_TRUE(doubles.Valid()) << road.scenario;
        const nlohmann::json player = FetchPlayer(doubles);
        const nlohmann::json& captain = player[Member::kCharacter];
        EXPECT_GT(captain.value(Game::Protocol::Captain::kLevelMember, 0), 9) << road.scenario;
        EXPECT_EQ(captain[road.tickets].value(Game::Protocol::EnergyMember::kTicketCount, -1), road.start) << road.scenario;
        const nlohmann::json& exchanges = player[Member::kExchanges];
        ASSERT_EQ(exchanges.size(), 1u) << road.scenario;
        EXPECT_EQ(exchanges[0].value(Game::Protocol::Currencies::kExchangeAmount, 0), road.perExchange) << road.scenario;
        EXPECT_EQ(exchanges[0][Game::Protocol::Currencies::kExchangeRates], nlohmann::json::array({road.price})) << road.scenario;
    }
}

TEST(RoadFeatureScenarios, EachExchangeRaisesTheTicketsByItsCountForItsPriceWhileThePremiumCoversIt)
{
    const std::string bundles = korvotest::MakeTempDir("road-exchange-bundles");
    for (const FeatureRoadCase& road : kFeatureRoads)
    {
        RoadDoubles doubles(road.scenario, bundles);
        EXPECT_EQ(Exchange(doubles, road.currency, 1).status, 400) << road.scenario << ": the fixture's 7 premium covers no exchange";
        GrantPremium(doubles, 250);
        long long premium = 257;
        for (int round = 1; round <= 2; ++round)
        {
            const GameServerDouble::Reply reply = Exchange(doubles, road.currency, 1);
            ASSERT_EQ(reply.status, 200) << road.scenario;
            const nlohmann::json body = Json(reply);
            premium -= road.price;
            EXPECT_EQ(body[Game::Protocol::ObjectType::kAccount].value(Member::kPremium, 0LL), premium) << road.scenario;
            const nlohmann::json& tickets = body[Game::Protocol::ObjectType::kCharacter][road.tickets];
            EXPECT_EQ(tickets.value(Game::Protocol::EnergyMember::kTicketCount, 0), road.start + round * road.perExchange) << road.scenario;
        }
        const int other = road.currency == CadetScenario::kTicketCurrency ? ArenaScenario::kTicketCurrency : CadetScenario::kTicketCurrency;
        EXPECT_EQ(Exchange(doubles, other, 1).status, 400) << road.scenario << ": only the feature's tickets";
        EXPECT_EQ(Exchange(doubles, road.currency, 0).status, 400) << road.scenario;
        EXPECT_EQ(Exchange(doubles, road.currency, 100).status, 400) << road.scenario << ": more than the premium covers";
    }
}

TEST(RoadFeatureScenarios, TheCadetRoadSchedulesTheFiveChallengesAndEntryAnswersTheChallengesMission)
{
    namespace Cadet = Game::Protocol::CadetMember;
    RoadDoubles road("cadet", korvotest::MakeTempDir("road-cadet-bundles"));
    const nlohmann::json schedule = FetchPlayer(road)[Member::kCharacter][Game::Protocol::CharacterMember::kCadetSchedule];
    ASSERT_EQ(schedule[Cadet::kMissions].size(), CadetScenario::kChallenges.size());
    for (size_t i = 0; i < CadetScenario::kChallenges.size(); ++i)
        EXPECT_EQ(schedule[Cadet::kMissions][i].value(Cadet::kName, ""), CadetScenario::kChallenges[i].missionType) << i;
    EXPECT_EQ(schedule.value(Cadet::kCurrentMissionId, 0), CadetScenario::kFirstMissionId);

    const std::string form = std::string(Game::Protocol::MissionRequest::kIdParam) + "=" + std::to_string(CadetScenario::kFirstMissionId + 4);
    const GameServerDouble::Reply reply =
        road.game.Dispatch("POST", Game::Protocol::CaptainRequest::kEnterCadetPath, form, {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(reply.status, 200);
    const nlohmann::json mission = Json(reply)[Game::Protocol::ObjectType::kCharacter][Game::Protocol::CharacterMember::kMissions][0];
    EXPECT_EQ(mission.value("id", 0), CadetScenario::kFirstMissionId + 4);
    EXPECT_EQ(mission[Game::Protocol::MissionMember::kQuests][0].value(Game::Protocol::MissionMember::kName, ""), "Boarding Action");
}

TEST(RoadFeatureScenarios, TheArenaRoadOffersThreeOpponentsAndKeepsTheSavedSetupAsTheDivisions)
{
    namespace Pvp = Game::Protocol::ArenaMember;
    namespace PvpPath = Game::Protocol::ArenaRequest;
    namespace Request = Game::Protocol::Request;
    RoadDoubles road("arena", korvotest::MakeTempDir("road-arena-bundles"));
    const nlohmann::json player = FetchPlayer(road);
    EXPECT_TRUE(player[Member::kEnvironment].value(Game::Protocol::Environment::kArenaEnabled, false));
    EXPECT_EQ(player[Member::kCharacter][Game::Protocol::CharacterMember::kPvpDivisions][0].value(Pvp::kName, ""), ArenaScenario::kDivisionName);

    const std::string query = std::string("?") + Request::kClientParameter + "=" + Request::kClientValue + "&" + PvpPath::kDivisionParam + "=1";
    const GameServerDouble::Reply opponents = road.game.Dispatch("GET", PvpPath::kOpponentsPath + query);
    ASSERT_EQ(opponents.status, 200);
    EXPECT_EQ(Json(opponents)[Pvp::kOpponents].size(), size_t(ArenaScenario::kOpponents));

    const std::string form = std::string(PvpPath::kDivisionParam) + "=1&ship=51&crew_0_id=62&crew_2_id=63&crew_1_id=61";
    const GameServerDouble::Reply saved =
        road.game.Dispatch("POST", PvpPath::kSetShipSetupPath, form, {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(saved.status, 200);
    const nlohmann::json setup = Json(saved)[Pvp::kDivisionType][Pvp::kShipSetup];
    EXPECT_EQ(setup.value(Pvp::kShipId, 0), ArenaScenario::kShipId);
    EXPECT_EQ(setup[Pvp::kCrewIds], nlohmann::json::array({62, 61, 63})) << "in station order";
}

// A match's completion without its results leaves the rewards unshown: the game answers it with an error.
TEST(RoadFeatureScenarios, TheArenaRoadsMatchCompletionHoldsTheResultsOfItsDivision)
{
    namespace Results = Game::Protocol::ShipBattlePanel;
    namespace Request = Game::Protocol::Request;
    RoadDoubles road("arena", korvotest::MakeTempDir("road-arena-bundles"));
    const GameServerDouble::Reply completion =
        road.game.Dispatch("POST", Game::Protocol::ShipBattleRequest::kCompletePath, std::string(Request::kClientParameter) + "=" + Request::kClientValue,
                           {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(completion.status, 200);
    EXPECT_EQ(Json(completion)[Results::kResultsMember].value(Results::kDivisionIdMember, 0), ArenaScenario::kDivisionId);
}
}

namespace GameTests
{
namespace
{
class CadetRoadConflict : public ::testing::Test
{
protected:
    GameServerDouble::Reply Get(const std::string& path, const std::string& query)
    {
        return road.game.Dispatch("GET", path + "?" + Game::Protocol::Request::kTokenParameter + "=acc-7-1700000000&" +
                                             Game::Protocol::Request::kClientParameter + "=" + Game::Protocol::Request::kClientValue + "&" + query);
    }
    static nlohmann::json Character(const GameServerDouble::Reply& reply)
    {
        const nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
        return body.value(Game::Protocol::ObjectType::kCharacter, nlohmann::json::object());
    }

    RoadDoubles road{"cadet", korvotest::MakeTempDir("road-cadet-conflict-bundles")};
};
}

TEST(CadetRoadCrew, TheGrantedMembersNameIsTheSymbolsWordsAfterTheFirstCapitalised)
{
    const struct
    {
        const char* symbol;
        const char* name;
    } cases[] = {{"cadet_orin_vask", "Orin Vask"}, {"cadet_rhys_maddock", "Rhys Maddock"}, {"crew_kell", "Kell"}, {"kell", "kell"}, {"cadet__dov", "Dov"}};
    for (const auto& c : cases)
        EXPECT_EQ(CadetScenario::CrewName(c.symbol), c.name) << c.symbol;
}

TEST_F(CadetRoadConflict, TheChallengesConflictStartsWithTheGrantedCrewWinsEachChallengeAndCompletesTheMission)
{
    namespace Api = Game::Protocol::AdminApi;
    namespace Char = Game::Protocol::CharacterMember;
    namespace MKey = Game::Protocol::MissionMember;
    namespace CKey = Game::Protocol::ConflictMember;
    namespace Req = Game::Protocol::MissionRequest;
    // Two grants of the same member add it once.
    for (const char* symbol : {"cadet_orin_vask", "cadet_lise_marrow", "cadet_orin_vask"})
        ASSERT_EQ(Get(Api::kGiveCrewPath, std::string(Api::kSymbolKey) + "=" + symbol + "&" + Api::kLevelKey + "=100&" + Api::kCrewNumberKey + "=2").status,
                  200);
    const nlohmann::json roster = Character(Get(Api::kGiveCrewPath, std::string(Api::kSymbolKey) + "=cadet_tomas_rell&" + Api::kLevelKey +
                                                                        "=100&" + Api::kCrewNumberKey + "=2"))[Char::kCrew];
    ASSERT_EQ(roster.size(), 3u) << roster;
    EXPECT_EQ(roster[0].value("name", ""), "Orin Vask");
    EXPECT_EQ(roster[2].value("name", ""), "Tomas Rell");
    for (const auto& challenge : CadetScenario::kConflictChallenges)
        EXPECT_GT(roster[1]["skills"][challenge.skill].value("core", 0), challenge.difficulty) << challenge.skill;

    const std::string form = std::string(Req::kIdParam) + "=" + std::to_string(CadetScenario::kFirstMissionId);
    const nlohmann::json entered =
        Character(road.game.Dispatch("POST", Game::Protocol::CaptainRequest::kEnterCadetPath, form, {{"Content-Type", "application/x-www-form-urlencoded"}}));
    const nlohmann::json quest = entered[Char::kMissions][0][MKey::kCurrentQuest];
    EXPECT_TRUE(entered[Char::kMissions][0][MKey::kQuests][0].value(MKey::kFlag, false)) << "the next quest to play";
    EXPECT_TRUE(quest.value(CKey::kCadet, false));
    EXPECT_TRUE(quest.contains(MKey::kIntro));
    EXPECT_FALSE(quest.contains(MKey::kPlace)) << "played anywhere";
    const std::string questId = "id=" + std::to_string(quest.value("id", 0));
    // The mission itself is filled again, so the game's mission and quest objects stay the ones it plays.
    const nlohmann::json questStarted = nlohmann::json::parse(Get(Req::kStartQuestPath, questId).body, nullptr, false);
    EXPECT_EQ(questStarted.value(Game::Protocol::Response::kActionMember, ""), Game::Protocol::Response::kUpdateAction);
    EXPECT_EQ(questStarted[Game::Protocol::ObjectType::kMission][MKey::kCurrentQuest].value(MKey::kStatus, ""), Game::Protocol::MissionEnum::kStarted);

    const nlohmann::json started = Character(Get(Req::kStartConflictPath, questId + "&" + Req::kCrewParam + "=600,601,602&" + Req::kMasteryParam + "=0"));
    EXPECT_EQ(started[Char::kConflictProgress][CKey::kCrew], nlohmann::json::array({600, 601, 602}));
    EXPECT_EQ(started[Char::kConflictProgress].value(MKey::kStatus, 0), 1);
    nlohmann::json progress;
    for (const auto& challenge : CadetScenario::kConflictChallenges)
        progress = Character(Get(Req::kChooseChallengePath, questId + "&" + Req::kChallengeParam + "=" + std::to_string(challenge.id) + "&" +
                                                                Req::kCrewParam + "=600"))[Char::kConflictProgress];
    ASSERT_EQ(progress[CKey::kResults].size(), CadetScenario::kConflictChallenges.size());
    EXPECT_TRUE(progress[CKey::kResults][1].value(CKey::kSuccess, false));
    EXPECT_EQ(progress.value(MKey::kStatus, 0), 2) << "succeeded";

    const GameServerDouble::Reply completed = Get(Req::kCompleteConflictPath, questId);
    ASSERT_EQ(completed.status, 200);
    const nlohmann::json messages = nlohmann::json::parse(completed.body, nullptr, false);
    ASSERT_TRUE(messages.is_array()) << completed.body;
    EXPECT_EQ(messages[0].value(Game::Protocol::Response::kActionMember, ""), Game::Protocol::Response::kDeleteAction) << "the quest is completed";
    const nlohmann::json mission = messages[0][Game::Protocol::ObjectType::kMission];
    EXPECT_EQ(mission.value("id", 0), CadetScenario::kFirstMissionId);
    EXPECT_EQ(mission[MKey::kCurrentQuest], nlohmann::json({{"id", quest.value("id", 0)}}));
    EXPECT_EQ(messages[1][MKey::kRewards].value("xp", 0), CadetScenario::kRewardXp) << completed.body;
}
}
