// The miscellaneous commands: the asset variant keywords, the live-clone environment, the stim
// pack's duration units with the 64-bit product that refuses a duration outside 32 bits, and the
// version resource with only its trailing line ends removed.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/config/Config.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/StartupProtocol.h"

#include <gtest/gtest.h>

#include <string>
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
