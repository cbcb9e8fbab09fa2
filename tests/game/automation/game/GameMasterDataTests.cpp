// The game adapter's reads: the asset variant, the build information read once in any order, the
// platform found in the operating system, the account's balances, the report texts' argument
// orders and markers, and the buddy details in the run storage.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/automation/ScriptErrors.h"
#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/game/GameMaster.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/AssetConfig.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/BuildVersion.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::AssetVariant;
using ScriptRuntime::Ref;
using Game::GameMaster;

class GameMasterDataTest : public AutomationWorld
{
protected:
    void TearDown() override
    {
        ResetDeviceSettingsForTests();
        AutomationWorld::TearDown();
    }
    void BuildInfo(const std::string& revision, const std::string& version, int build)
    {
        AddTextResource(Game::Protocol::Startup::kBuildInfoResource,
                        "revision=" + revision + "\nversion=" + version + "\nbuild=" + std::to_string(build) + "\n");
        Game::BuildVersion::Load();
    }
    void OperatingSystem(const char* systemName)
    {
        HeadlessDeviceProfile profile = GetHeadlessDeviceProfile();
        profile.systemName = systemName;
        SetHeadlessDeviceProfile(profile);
    }
    // Each piece's place in the text, in the order given; npos where missing.
    static std::vector<size_t> Places(const std::string& text, const std::vector<std::string>& pieces)
    {
        std::vector<size_t> places;
        size_t from = 0;
        for (const std::string& piece : pieces)
        {
            from = text.find(piece, from);
            places.push_back(from);
            if (from == std::string::npos)
                break;
            from += piece.size();
        }
        return places;
    }
    static bool InOrder(const std::vector<size_t>& places, size_t count)
    {
        return places.size() == count && places.back() != std::string::npos;
    }
    void Signed(int64_t id)
    {
        Ref<Game::Account> account = FileAccount();
        account->playerId = id;
        account->credits = 11;
        account->veltrium = 22;
        account->merits = 33;
        account->honor = 44;
        Ref<Game::ConfigFromServer> config = TestServerConfig();
        if (!config->assets)
            config->assets = Game::AssetConfig::New();
        config->assets->assetPath = ScriptRuntime::String("bundles-7");
    }
};

TEST_F(GameMasterDataTest, TheVariantLevelNamesItsVariantAndAnyOtherLevelNone)
{
    const std::vector<std::pair<int32_t, AssetVariant>> cases = {
        {-1, AssetVariant::None},  {0, AssetVariant::Level0}, {1, AssetVariant::Level1},
        {2, AssetVariant::Level2}, {3, AssetVariant::Level3}, {4, AssetVariant::None},
    };
    for (const auto& [level, variant] : cases)
    {
        Game::AssetBundleManager::set_variantLevel(level);
        EXPECT_EQ(variant, GameMaster::get_Asset_Variant()) << level;
    }
    EXPECT_EQ(1, int(AssetVariant::Level0));
    EXPECT_STREQ("Level0", Game::AssetVariantName(AssetVariant::Level0));
}

class GameMasterBuildOrderTest : public GameMasterDataTest, public ::testing::WithParamInterface<std::array<int, 3>>
{
};

TEST_P(GameMasterBuildOrderTest, TheBuildInformationIsReadOnceWhateverTheOrder)
{
    BuildInfo("r100", "1.2.3", 42);
    const std::array<std::string, 3> first = {GameMaster::get_Client_Version(), GameMaster::get_Build_Number(),
                                              GameMaster::get_Revision_Number()};
    (void)first;
    BuildInfo("r200", "9.9.9", 7);
    ASSERT_EQ("9.9.9", Game::BuildVersion::get_ClientVersion().ToUTF8()); // the source moved on
    std::array<std::string, 3> read;
    for (int which : GetParam())
        read[size_t(which)] = which == 0 ? GameMaster::get_Client_Version()
                              : which == 1 ? GameMaster::get_Build_Number()
                                           : GameMaster::get_Revision_Number();
    EXPECT_EQ("1.2.3", read[0]);
    EXPECT_EQ("42", read[1]);
    EXPECT_EQ("r100", read[2]);
}
INSTANTIATE_TEST_SUITE_P(Orders, GameMasterBuildOrderTest,
                         ::testing::Values(std::array<int, 3>{0, 1, 2}, std::array<int, 3>{2, 1, 0}, std::array<int, 3>{1, 2, 0}));

TEST_F(GameMasterDataTest, BuildValuesFirstReadAfterAChangeKeepTheirFirstRead)
{
    BuildInfo("r100", "1.2.3", 42);
    EXPECT_EQ("r100", GameMaster::get_Revision_Number());
    BuildInfo("r200", "9.9.9", 7);
    EXPECT_EQ("9.9.9", GameMaster::get_Client_Version()); // never read before the change
    EXPECT_EQ("r100", GameMaster::get_Revision_Number());
}

TEST_F(GameMasterDataTest, ThePlatformIsCachedOnceFoundAndTestedAgainWhileNoneMatches)
{
    OperatingSystem("Plan9");
    EXPECT_FALSE(GameMaster::get_Platform().has_value());
    OperatingSystem("Android");
    EXPECT_EQ("Android", GameMaster::get_Platform().value_or("none"));
    OperatingSystem("iPhone OS");
    EXPECT_EQ("Android", GameMaster::get_Platform().value_or("none"));
}

TEST_F(GameMasterDataTest, BalancesAndIdComeFromTheAccountAndAMissingAccountRaises)
{
    EXPECT_EQ("System.NullReferenceException", Raised([] { GameMaster::get_Credits(); }));
    EXPECT_EQ("System.NullReferenceException", Raised([] { GameMaster::get_DBID(); }));
    Signed(123456789012LL);
    EXPECT_EQ(11, GameMaster::get_Credits());
    EXPECT_EQ(22, GameMaster::get_Veltrium());
    EXPECT_EQ(33, GameMaster::get_Merits());
    EXPECT_EQ(44, GameMaster::get_Honor());
    EXPECT_EQ(123456789012LL, GameMaster::get_DBID());
    EXPECT_EQ(FileAccount()->character->replayEnergy->get_Balance(), GameMaster::get_Kairons());
    FileAccount()->honor = 45;
    EXPECT_EQ(45, GameMaster::get_Honor()); // read on every call
}

TEST_F(GameMasterDataTest, ReportTextsKeepTheirArgumentOrders)
{
    Launch();
    Signed(777);
    BuildInfo("rev9", "3.1", 55);
    OperatingSystem("Android");
    Game::AssetBundleManager::set_variantLevel(2);
    const std::string model = ReravUveruv::SystemInfo::get_deviceModel().ToUTF8();
    EXPECT_TRUE(InOrder(Places(GameMaster::GetDeviceDetails(), {model, "Level2", "bundles-7", "3.1", "55", "rev9", "Android", "777"}), 8))
        << GameMaster::GetDeviceDetails();
    Game::BatchContext& run = *Game::AutomationState().TestRunContext;
    run.passes.Add("A|a");
    run.passes.Add("A|b");
    run.fails.Add("B|c", {});
    EXPECT_TRUE(InOrder(Places(GameMaster::GetGameSpecificEmailReportSubject(), {model, "Level2", "2", "1"}), 4))
        << GameMaster::GetGameSpecificEmailReportSubject();
    Game::AutomationReport::set_SkipFailCount(3);
    run.ignored.Add("C|d");
    const std::string tag = GameMaster::GetGameSpecificEmailReportTagLine();
    EXPECT_TRUE(InOrder(Places(tag, {"UTC", model, "3.1", "Level2", "bundles-7", "Android", "rev9", "55", "777", "[OK] Passes: 2",
                                     "[X] Fails: 1 (3 skipped", "Ignored: 1"}),
                        12))
        << tag;
}

TEST_F(GameMasterDataTest, ATagLineWithPassesAndNoFailuresShowsTheGoodMarkerTwiceAndNoEmptyCounts)
{
    Launch();
    Signed(5);
    Game::AutomationState().TestRunContext->passes.Add("A|a");
    const std::string tag = GameMaster::GetGameSpecificEmailReportTagLine();
    EXPECT_NE(std::string::npos, tag.find("[OK] Passes: 1")) << tag;
    EXPECT_NE(std::string::npos, tag.find("[OK] Fails: 0 |")) << tag;
    EXPECT_EQ(std::string::npos, tag.find("skipped")) << tag;
    EXPECT_EQ(std::string::npos, tag.find("Ignored")) << tag;
    EXPECT_EQ(tag.size() - 3, tag.rfind(" | ")); // the ignored text, last, is empty
}

TEST_F(GameMasterDataTest, BuddyDetailsAreOneStorageEntryUnderTheRunningTest)
{
    Signed(31);
    GameMaster::set_Captain_Name("Vela");
    Game::AutomationState().CurrentTestContext->TestName = "Fleets_Invite";
    GameMaster::SetInfoForBuddyTests({{"fleet", "Aurora"}, {"code", "x1"}});
    const auto& entries = Game::Q::get_storage().Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(GameMaster::BuddyDetailsKey("Fleets_Invite"), entries[0].first);
    EXPECT_EQ("id=31|captain=Vela|fleet=Aurora|code=x1", entries[0].second);
    EXPECT_EQ("id=31|captain=Vela", GameMaster::SecondaryBuddyInformation());
    Game::AutomationState().CurrentTestContext->TestName = "Other";
    GameMaster::SetInfoForBuddyTests("k", "v");
    EXPECT_EQ("id=31|captain=Vela|k=v", Game::Q::get_storage().Get(GameMaster::BuddyDetailsKey("Other")));
}

TEST_F(GameMasterDataTest, TheReturnStatementTableKnowsOneTypeInAnyCase)
{
    Ref<GameMaster> game = Launch()->GetComponent<GameMaster>();
    ASSERT_TRUE(game);
    EXPECT_EQ("return button;", game->GetReturnStatementForType("GameObject", "button"));
    EXPECT_EQ("return null;", game->GetReturnStatementForType("Text", "label"));
}
}
}
