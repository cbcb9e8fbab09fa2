// The switch-account screen tapped through against the loopback account service and game server:
// the e-mail sign-in runs the password grant and the player request and ends in the signed-in
// popup with the panel closed; a wrong password ends in the failure popup with the panel open.

#include "tests/Shared/game/doubles/AccountServiceDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/AccountScreens.h"

#include "ReravUveruv.UI/InputField.h"

#include "Runtime/Misc/ResourceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameUITests
{
namespace
{
using namespace Game::Screens;
using ScriptRuntime::String;
namespace Texts = Game::Protocol::AccountPanels;
constexpr const char* kClientId = "korvo-client";

class AccountScreenLoopbackTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        prefs.reset(new GameTests::GamePrefs());
        resources = ProduceObject<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, resources);
        namespace Key = Game::Protocol::ConfigKey;
        namespace OAuth = Game::Protocol::OAuth;
        configAsset = GameTests::AddTextAsset(
            *resources, Game::Protocol::ConfigResource::kDefault,
            std::string("{\"") + Key::kGameServer + "\":\"" + game.BaseUrl() + "\",\"" + Key::kRequestRecording + "\":false,\"" +
                Key::kRequestRecordingFile + "\":\"\",\"" + OAuth::kServiceAddressKey + "\":\"" + accounts.BaseUrl() + "\",\"" +
                OAuth::kClientIdField + "\":\"" + kClientId + "\",\"" + Texts::kPlatformAccountsKey + "\":1}");
        Game::Config::Init();
        accounts.AddUser("ann@example.com", "secret");
        screen = BuildSwitchAccountScreen(ScreenStyle{LabelFont()});
        panel = screen.root->GetComponent<Game::SwitchAccountPanel>();
        Game::SwitchAccountPanel::Build()->Show();
        RunFrames(2);
    }
    void TearDown() override
    {
        panel = nullptr;
        screen = BuiltScreen();
        Game::NetMsg::Reset();
        Game::PlatformService::Reset();
        RunFrames(1);
        SetManagerPtrInContext(kResourceManager, nullptr);
        if (::Object* asset = ::Object::IDToPointer(configAsset))
            DestroySingleObject(asset);
        DestroySingleObject(resources);
        ScriptRuntime::SafePoint();
        prefs.reset();
        GameUITest::TearDown();
    }
    // Frames until the popup shows (the doubles answer on their own threads).
    Ref<Game::ErrorPanel> WaitForPopup()
    {
        for (int i = 0; i < 2000; ++i)
        {
            const Ref<Game::ErrorPanel> popup = Game::UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>();
            if (popup && popup->get_Entered())
                return popup;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }
    void Type(const char* field, const char* text) { screen.Find(field)->GetComponent<ReravUveruv::UI::InputField>()->set_text(String(text)); }

    GameTests::AccountServiceDouble accounts{kClientId};
    GameTests::GameServerDouble game;
    std::unique_ptr<GameTests::GamePrefs> prefs;
    ResourceManager* resources = nullptr;
    int configAsset = 0;
    BuiltScreen screen;
    Ref<Game::SwitchAccountPanel> panel;
};
} // namespace

TEST_F(AccountScreenLoopbackTest, TheEmailSignInRunsTheGrantAndThePlayerRequestAndClosesWithTheSignedInPopup)
{
    ASSERT_TRUE(panel->get_Entered());
    const std::string token = "acc-" + std::to_string(accounts.Users().at(0).id) + "-1"; // the user's first grant
    game.SetToken(token);
    game.Route("GET", "/player", {GameTests::GameServerDouble::Reply{200, GameTests::GameServerDouble::PlainReply(R"("x":1)")}});
    Type("Email", "ann@example.com");
    Type("Password", "secret");
    Tap(screen.Find("Submit"));
    const Ref<Game::ErrorPanel> popup = WaitForPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->title.ToUTF8(), Texts::kSignedInTitle);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(Game::AccessToken::TokenInstance);
    EXPECT_EQ(Game::AccessToken::TokenInstance->Token.ToUTF8(), token);
    ASSERT_EQ(game.Calls().size(), 1u);
    EXPECT_TRUE(game.Calls()[0].accepted) << "the player request carries the new token";
}

TEST_F(AccountScreenLoopbackTest, AWrongPasswordShowsTheFailurePopupAndKeepsThePanelOpen)
{
    Type("Email", "ann@example.com");
    Type("Password", "wrong");
    Tap(screen.Find("Submit"));
    const Ref<Game::ErrorPanel> popup = WaitForPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->title.ToUTF8(), Texts::kSignInFailedTitle);
    EXPECT_TRUE(panel->get_Entered()) << "opened without a handler, it stays open";
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(game.Calls().empty());
}
} // namespace GameUITests
