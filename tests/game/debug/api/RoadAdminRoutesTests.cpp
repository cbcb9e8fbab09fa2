// The road's admin routes: the guest's token, which the account service hands out, holds the right
// in every scenario; experience and currency grants answer with the captain's level and the
// player's balances they make, and the road's player fetch stays the road's own. The feature-gates
// road's configuration gates its features.
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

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
