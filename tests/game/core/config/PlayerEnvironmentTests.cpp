// The player environment: its members and defaults, what an account load keeps and resets, and the
// environment information overlay.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/GameInit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Env = Protocol::Environment;

class PlayerEnvironmentTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        AddTextResource(Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Protocol::ConfigKey::kGameServer + "\":\"http://game.test\"}");
        Config::Init();
    }

    // Applies an update of account 7 whose environment member is the JSON object text.
    static void LoadAccount(const std::string& environment)
    {
        NetMsg::ApplyResponse(Json::Read(R"({"action":"update","player":{"id":7,")" + std::string(Env::kAccountMember) +
                                         "\":" + environment + "}}"),
                              NetMsgResponse::New(nullptr));
    }
    static Ref<PlayerEnvironment> Environment()
    {
        const Ref<Account> account = NetMsg::GetInstanceById<Account>(7);
        return account ? account->environment : nullptr;
    }
    static std::string Expected(const std::string& name)
    {
        return name + "\nhttp://game.test\n" + BuildVersion::get_ClientVersion().ToUTF8() + " (" +
               BuildVersion::get_Revision().ToUTF8() + ")";
    }
};

TEST_F(PlayerEnvironmentTest, TheMembersAreVisitedInOrderWithTheirDefaults)
{
    const Json::Value saved = JsonSerializable::Serialize(PlayerEnvironment::New().Get());
    const Json::ArrayDict* members = saved.AsDict();
    ASSERT_TRUE(members);
    const std::vector<std::string> expected = {
        Env::kTexts, Env::kRestoreTutorial, Env::kRestartAfterPauseSeconds, Env::kHudOfferPollInterval, Env::kArenaEnabled,
        Env::kGauntletEnabled, Env::kMenuEntryVisible, Env::kHonorStoreEnabled, Env::kEventPollMinSeconds,
        Env::kEventPollMaxSeconds, Env::kFleetsEnabled, Env::kSwitch12, Env::kForceOfferPopupAtLogin,
        Env::kAdaptiveOffersEnabled, Env::kCrewBuyBackEnabled, Env::kExtraEntriesEnabled, Env::kShowEnvironmentInfo,
        Env::kVideoAdRates, Env::kShuffleEventItems, Env::kFleetActivitiesEnabled, Env::kFleetActivitiesTimeLocked,
        Env::kRecipeCraftingEnabled, Env::kToastDelaySeconds, Env::kSwitch24, Env::kStarbaseRefreshSeconds, Env::kSquadronsEnabled,
    };
    std::vector<std::string> keys;
    for (int32_t i = 0; i < members->get_Count(); ++i)
        keys.emplace_back(members->KeyAt(i));
    EXPECT_EQ(keys, expected);

    // Every switch is false but these three; the timings are 0 but the toast delay.
    const std::vector<std::string> trueSwitches = {Env::kMenuEntryVisible, Env::kShowEnvironmentInfo,
                                                   Env::kFleetActivitiesTimeLocked};
    for (int32_t i = 0; i < members->get_Count(); ++i)
    {
        const Json::Value& value = members->ValueAt(i);
        const std::string key(members->KeyAt(i));
        if (value.IsBool())
            EXPECT_EQ(value.AsBool(), std::find(trueSwitches.begin(), trueSwitches.end(), key) != trueSwitches.end()) << key;
        else if (value.IsNumber())
            EXPECT_EQ(value.NumberAsDouble(), key == Env::kToastDelaySeconds ? 1.0 : 0.0) << key;
    }
    const Ref<PlayerEnvironment> fresh = PlayerEnvironment::New();
    EXPECT_TRUE(fresh->restoreTutorial.IsNull());
    EXPECT_EQ(fresh->texts->Count(), 0);
    EXPECT_EQ(fresh->videoAdRates->Count(), 0);
}

TEST_F(PlayerEnvironmentTest, AnAccountLoadKeepsAbsentMembersButResetsTheFleetActivityTimeLock)
{
    LoadAccount(R"({"arena_enabled":true,"fleet_activities_time_locked":false,"hud_offer_poll_interval":30,
        "toast_delay_seconds":2.5,"restore_tutorial":"t1","texts":["a","b"],"video_ad_rates":{"daily":{}},
        "show_environment_info":false})");
    Ref<PlayerEnvironment> environment = Environment();
    ASSERT_TRUE(environment);
    EXPECT_TRUE(environment->arenaEnabled);
    EXPECT_FALSE(environment->fleetActivitiesTimeLocked);
    EXPECT_FALSE(environment->get_HudSpecialOfferPollDisabled());
    EXPECT_EQ(environment->toastDelaySeconds, 2.5f);
    EXPECT_EQ(environment->restoreTutorial.ToUTF8(), "t1");
    EXPECT_EQ(environment->texts->Count(), 2);
    EXPECT_TRUE(environment->videoAdRates->ContainsKey(String("daily")));

    LoadAccount(R"({"hud_offer_poll_interval":0})");
    ASSERT_EQ(Environment().Get(), environment.Get()) << "the same record is filled again";
    EXPECT_TRUE(environment->fleetActivitiesTimeLocked) << "absent: true again, whatever it held";
    EXPECT_TRUE(environment->arenaEnabled) << "absent: kept";
    EXPECT_EQ(environment->toastDelaySeconds, 2.5f);
    EXPECT_TRUE(environment->get_HudSpecialOfferPollDisabled());
    EXPECT_FALSE(environment->showEnvironmentInfo);
}

TEST_F(PlayerEnvironmentTest, TheOverlayShowsOnlyWhenTheSwitchIsSentTrue)
{
    LoadAccount(R"({"arena_enabled":true})");
    LoadAccount(R"({"show_environment_info":false})");
    EXPECT_EQ(GameInit::get_EnvironmentInfoShowCount(), 0) << "absent or false shows nothing";
    EXPECT_TRUE(GameInit::get_EnvironmentInfoText().IsNull());

    LoadAccount(R"({"show_environment_info":true})");
    EXPECT_EQ(GameInit::get_EnvironmentInfoShowCount(), 1);
    EXPECT_EQ(GameInit::get_EnvironmentInfoText().ToUTF8(), Expected(Env::kDefaultEnvironmentName))
        << "without a server configuration: the default name";

    NetMsg::ApplyResponse(Json::Read(R"({"action":"create","config":{"id":1,"server_environment":{"name":"QA two"}}})"),
                          NetMsgResponse::New(nullptr));
    LoadAccount(R"({"show_environment_info":true})");
    EXPECT_EQ(GameInit::get_EnvironmentInfoShowCount(), 2) << "each visit that carries it shows it again";
    EXPECT_EQ(GameInit::get_EnvironmentInfoText().ToUTF8(), Expected("QA two"));
}
}
}
