// A whole configuration through NetMsg, the engine's WWW and the shell's libcurl connection from
// the loopback game server, into the registry's configuration object.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/TestPaths.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameTests
{
namespace
{
using namespace Game;

class ServerConfigLoopbackTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        server.reset(new GameServerDouble());
        server->SetToken("tok");
        AccessToken::TokenInstance = AccessToken::New(String("tok"));
        namespace Key = Protocol::ConfigKey;
        AddTextResource("config/loopback", std::string("{\"") + Key::kGameServer + "\":\"" + server->BaseUrl() + "\",\"" +
                                               Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile + "\":\"\"}");
        Config::Init(String("config/loopback"));
    }
    void TearDown() override
    {
        NetMsg::Reset();
        loop->Frame();
        GameWorld::TearDown();
        server.reset();
    }
    std::unique_ptr<GameServerDouble> server;
};

TEST_F(ServerConfigLoopbackTest, AFixtureConfigurationFillsTheInstanceReadersHold)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    EXPECT_FALSE(ConfigFromServer::get_Loaded());
    const std::string fixture = korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/core/config/ServerConfigCorpus/full.json");
    ASSERT_FALSE(fixture.empty());
    server->Route("GET", "/config", {{200, fixture, {}}});
    bool done = false;
    NetMsg::Get(String("/config"), CallbackDelegate::From([&](Ref<NetMsgResponse>) { done = true; }), nullptr, nullptr);
    for (int i = 0; i < 5000 && !done; ++i)
    {
        loop->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done);
    ASSERT_TRUE(ConfigFromServer::get_Loaded());
    EXPECT_EQ(ConfigFromServer::get_Instance().Get(), config.Get());

    EXPECT_EQ(config->GetTokenInfo(4)->text.ToUTF8(), "honor");
    EXPECT_FLOAT_EQ(config->conflict->missingSkillMultiplier, 0.25f);
    EXPECT_EQ(config->ship->RawToCondensed(25), 2);
    EXPECT_EQ(config->scan->PredictSpeedupCost(61), 2);
    EXPECT_EQ(config->vip->LevelForUnlock(String("warp")), 1);
    EXPECT_EQ(config->pvp->opponentsRefreshSeconds, 120);
    EXPECT_EQ(config->pvp->divisionRefreshSeconds, 1800);
    EXPECT_EQ(config->featuresUnlock->featureList[0]->icon->atlas.ToUTF8(), "ui");
    EXPECT_EQ(config->gameConfig->realm->id, 9000000000LL);
    EXPECT_EQ(config->gameConfig->realm->name.ToUTF8(), "Alpha");
    EXPECT_EQ(config->craft->costsType3->GetLength(), 1u);
    EXPECT_TRUE(config->crew);
    EXPECT_EQ(config->faction->FindReputationBucket(600)->name.ToUTF8(), "friendly");
    EXPECT_EQ(config->stats->descriptions->get_Item(2)->stat, Stat::Hull);
    EXPECT_EQ(config->qualityLevelData.AsDict()->get_Count(), 2);
    EXPECT_EQ(config->NameForShipTrait(String("cloak")).ToUTF8(), "Cloaking");
    EXPECT_EQ(config->assets->assetHost.ToUTF8(), "https://cdn.test");
    EXPECT_EQ(config->assets->assetPath.ToUTF8(), "bundles/v3");
    EXPECT_EQ(config->assets->cacheCleanId, 4);
    EXPECT_FLOAT_EQ(config->mapStartPosition.x, 12.5f);
    EXPECT_FLOAT_EQ(config->mapStartPosition.y, -3.0f);
    EXPECT_FLOAT_EQ(config->mapStartZoom, 0.75f);
    EXPECT_EQ(config->analyticsBatchLimit, 50);
    EXPECT_EQ(config->replicator->GetCurrencyCost(0)->amount, 100);
    EXPECT_EQ(config->serverEnvironment->name.ToUTF8(), "Staging");
    EXPECT_EQ(config->sellCrewThreshold, 200);
    EXPECT_FLOAT_EQ(config->voyageReviveCountdown, 10.5f);
    EXPECT_FLOAT_EQ(config->hazardDelayMax, 4.0f);
    EXPECT_EQ((*config->trainingArchetypes)[0]->id, 22) << "sorted by rarity";
    EXPECT_EQ(config->otherArchetypes->Count(), 1);
    EXPECT_EQ(config->FusionCost(5, 5), 40);
    EXPECT_EQ(config->FusionCost(4, 3), 12);
}
}
}
