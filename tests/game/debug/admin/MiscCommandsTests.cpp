// The miscellaneous commands: the asset-server report and the asset variant keywords, the language,
// the players at a location, the live-clone environment, the stim pack's duration units with the
// 64-bit product that refuses a duration outside 32 bits, the deep links received, and the version
// resource with only its trailing line ends removed.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/AssetConfig.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/LocalisationProtocol.h"
#include "game/core/protocol/PushProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/social/Social.h"
#include "game/features/social/notification/NotificationTypes.h"
#include "game/platform/DeepLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace GameTests
{
namespace MiscCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::Misc;
namespace Api = Game::Protocol::AdminApi;

class MiscCommandsTest : public AdminCommandRig
{
};

TEST_F(MiscCommandsTest, StimExtendMultipliesByItsUnitIn64BitsAndRefusesWhatDoesNotFit)
{
    struct Case
    {
        std::vector<const char*> args;
        std::string sent; // the seconds sent; "": nothing
    };
    const std::vector<Case> cases = {
        {{"extend", "2", "hour"}, "7200"},      {{"extend", "2", "day"}, "172800"},   {{"extend", "2", "minute"}, "120"},
        {{"extend", "2", "second"}, "2"},        {{"extend", "2", "HOUR"}, "2"},       {{"extend", "2", "fortnight"}, "2"},
        {{"extend", "2"}, "2"},                  {{"extend", "-3", "hour"}, "-10800"}, {{"extend", "24856", "day"}, ""},
        {{"extend", "-24856", "day"}, ""},       {{"extend", "24855", "day"}, "2147472000"},
    };
    for (const Case& c : cases)
    {
        ScriptedTransport::Get().Clear();
        const std::string returned = Run(&TolvariCommands::Stim, c.args);
        const std::vector<ScriptedTransport::Captured> requests = Requests();
        if (c.sent.empty())
        {
            EXPECT_EQ(returned.rfind(Texts::kStimTooLong, 0), 0u) << returned;
            EXPECT_TRUE(requests.empty()) << c.args[1];
            continue;
        }
        EXPECT_EQ(returned, "Extending the stim pack by " + c.sent + " seconds.");
        ASSERT_EQ(requests.size(), 1u) << c.args[1];
        EXPECT_EQ(requests[0].path, Api::kExtendStimpackPath);
        EXPECT_EQ(requests[0].pairs, (std::vector<std::pair<std::string, std::string>>{{Api::kMultiPurposeKey, c.sent}}));
    }
    ScriptedTransport::Get().Clear();
    EXPECT_ANY_THROW(Run(&TolvariCommands::Stim, {"extend", "soon"}));
    EXPECT_EQ(Run(&TolvariCommands::Stim, {"extend"}), Texts::kStimNeedsAmount);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Run(&TolvariCommands::Stim, {"reset"}), Texts::kStimReset);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, Api::kResetStimpackPath);
    EXPECT_EQ(Run(&TolvariCommands::Stim, {"info"}), Texts::kNoActiveStim);
    EXPECT_EQ(Run(&TolvariCommands::Stim, {"boost"}), commands->OwnHelp("Stim").ToUTF8());
    EXPECT_EQ(printed.back(), std::string(Texts::kStimUnknownPrefix) + "boost");
}

TEST_F(MiscCommandsTest, TheVariantKeywordsStoreTheirLevelsAndTheFirstGivesTheDefaultBack)
{
    namespace Assets = Game::Protocol::Admin::Assets;
    AddTextResource("config/variant", std::string("{\"") + Game::Protocol::Assets::kVariantLevelKey + "\":3}");
    Game::Config::Init(String("config/variant"));
    EXPECT_EQ(Run(&TolvariCommands::AssetVariantCommand, {}), Assets::kLevelTexts[3]);
    EXPECT_EQ(Run(&TolvariCommands::AssetVariantCommand, {"hd", "ignored"}), std::string(Assets::kVariantSetPrefix) + "hd");
    EXPECT_EQ(Game::Config::GetInt(String(Game::Protocol::Assets::kVariantLevelKey)), 1);
    EXPECT_EQ(Run(&TolvariCommands::AssetVariantCommand, {}), Assets::kLevelTexts[1]);
    EXPECT_EQ(Run(&TolvariCommands::AssetVariantCommand, {"default"}), std::string(Assets::kVariantSetPrefix) + "default");
    EXPECT_EQ(Game::Config::GetInt(String(Game::Protocol::Assets::kVariantLevelKey)), -1);
    EXPECT_EQ(Run(&TolvariCommands::AssetVariantCommand, {}), Assets::kLevelTexts[2]) << "the default level";
    EXPECT_EQ(Run(&TolvariCommands::AssetVariantCommand, {"HD"}), commands->OwnHelp("AssetVariantCommand").ToUTF8());
}

TEST_F(MiscCommandsTest, TheAssetServerReportShowsTheServerSettingsAndTheDownloadBase)
{
    namespace Assets = Game::Protocol::Admin::Assets;
    const std::string empty = std::string(Assets::kServerHostLabel) + Assets::kServerPathLabel + Assets::kServerBaseLabel;
    EXPECT_EQ(Run(&TolvariCommands::AssetServerCommand, {}).rfind(empty, 0), 0u) << "no server configuration yet";
    const Ref<Game::RootObject> made = Game::NetMsg::NewObject(String(Game::Protocol::ObjectType::kConfigFromServer));
    made->id = 1;
    Game::NetMsg::OnObjectCreated(*made);
    const Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
    config->assets = Game::AssetConfig::New();
    config->assets->assetHost = String("https://assets.test");
    config->assets->assetPath = String("bundles/v2");
    EXPECT_EQ(Run(&TolvariCommands::AssetServerCommand, {"ignored"}),
              std::string(Assets::kServerHostLabel) + "https://assets.test" + Assets::kServerPathLabel + "bundles/v2" + Assets::kServerBaseLabel +
                  Game::AssetBundleManager::get_instance()->GetBaseDownloadURL().ToUTF8());
}

TEST_F(MiscCommandsTest, LanguageShowsTheAccountsOrAsksTheServerForAnother)
{
    account->language = String("de");
    EXPECT_EQ(Run(&TolvariCommands::Language, {}), "");
    EXPECT_EQ(printed.back(), "Language: de");
    EXPECT_EQ(Run(&TolvariCommands::Language, {"set", "fr"}), Texts::kLanguageRequested);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].pairs.front(), (std::pair<std::string, std::string>{Game::Protocol::LanguagePreference::kLanguageKey, "fr"}));
    const std::string usage = std::string(Texts::kUsagePrefix) + commands->OwnHelp("Language").ToUTF8();
    for (const std::vector<const char*>& words : {std::vector<const char*>{"fr"}, {"SET", "fr"}, {"set", "fr", "now"}})
        EXPECT_EQ(Run(&TolvariCommands::Language, words), usage) << words[0];
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(MiscCommandsTest, LocationTestListsTheAccountsEntriesOrFetchesALocationByNumber)
{
    account->locationChannels = ScriptRuntime::New<Game::LocationInfoList>();
    for (const auto& [low, high, icon] : {std::tuple{5, 1, "icon-a"}, std::tuple{6, 0, "icon-b"}})
    {
        const Ref<Game::LocationInfo> entry = ScriptRuntime::New<Game::LocationInfo>();
        entry->idLow = low;
        entry->idHigh = high;
        entry->label = String("label");
        entry->iconPath = String(icon);
        account->locationChannels->ships->Add(entry);
    }
    EXPECT_EQ(Run(&TolvariCommands::LocationTest, {"list"}), "2 players at the location.");
    EXPECT_EQ(printed, (std::vector<std::string>{"4294967301: icon-a", "6: icon-b"}));
    EXPECT_EQ(Run(&TolvariCommands::LocationTest, {"fetch", "42"}), Texts::kLocationRequested);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, "/location/players/42");
    const std::string usage = std::string(Texts::kUsagePrefix) + commands->OwnHelp("LocationTest").ToUTF8();
    for (const std::vector<const char*>& words :
         {std::vector<const char*>{"fetch", "here"}, {"fetch", "99999999999"}, {"fetch"}, {"LIST"}, {"list", "all"}, {}})
        EXPECT_EQ(Run(&TolvariCommands::LocationTest, words), usage) << words.size();
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(MiscCommandsTest, TheDeepLinkValueIsTheHistoryOfReceivedLinks)
{
    Game::KorvoDeeplinks::Receive(String("korvo://open?server=x"));
    const std::string history = Run(&TolvariCommands::DeepLinkValue, {"ignored"});
    EXPECT_EQ(history, Game::KorvoDeeplinks::StatusLog().ToUTF8());
    EXPECT_NE(history.find("Received korvo://open?server=x at "), std::string::npos) << history;
}

TEST_F(MiscCommandsTest, LiveClonePointsTheNextConnectionAtItsServer)
{
    namespace Assets = Game::Protocol::Admin::Assets;
    EXPECT_EQ(Run(&TolvariCommands::LiveClone, {"x"}), std::string(Assets::kLiveClonePrefix) + Assets::kLiveCloneServer);
    EXPECT_EQ(Game::Config::GetString(String(Game::Protocol::ConfigKey::kGameServer)).ToUTF8(), Assets::kLiveCloneServer);
}

TEST_F(MiscCommandsTest, TheVersionLosesOnlyItsTrailingLineEnds)
{
    EXPECT_EQ(Run(&TolvariCommands::Version, {}), Texts::kVersionNotFound);
    AddTextResource(Game::Protocol::Startup::kBuildInfoResource, "1.2\r\nbuild 7\r\n\n");
    EXPECT_EQ(Run(&TolvariCommands::Version, {"x"}), "Build version: 1.2\r\nbuild 7");
}
}
}
