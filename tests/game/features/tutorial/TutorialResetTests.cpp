// The start-over panel against the loopback account service and game server: cancel sends
// nothing; a confirmed reset provisions a guest, stores its token and requests the new player,
// with the UI unlocked and the standard error on either failure; the old token stays when
// provisioning fails.
#include "tests/Shared/game/doubles/AccountServiceDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/tutorial/TutorialReset.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace GameUITests
{
namespace
{
using namespace Game;
using ScriptRuntime::String;
constexpr const char* kClientId = "korvo-client";

class TutorialResetTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        prefs.reset(new GameTests::GamePrefs());
        namespace OAuth = Protocol::OAuth;
        config.reset(new GameTests::GameServerConfig(game.BaseUrl(), std::string("\"") + OAuth::kServiceAddressKey + "\":\"" + accounts.BaseUrl() +
                                                                         "\",\"" + OAuth::kClientIdField + "\":\"" + kClientId + "\""));
        confirmation = Screens::BuildConfirmationPopup(Screens::ScreenStyle()).root->GetComponent<ConfirmationPopupPanel>();
        error = MakePanel<ErrorPanel>("Error");
        panel = MakePanel<TutorialResetPanel>("Reset");
        const Ref<ReravUveruv::GameObject> button = MakeRect("ResetButton", panel->get_gameObject());
        button->AddComponent<ReravUveruv::UI::Image>();
        panel->resetButton = button->AddComponent<ReravUveruv::UI::Button>();
        previous = ScriptRuntime::New<AccessToken>();
        previous->Token = String("old-token");
        AccessToken::TokenInstance = previous;
        RunFrames(2);
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        panel = nullptr;
        confirmation = nullptr;
        error = nullptr;
        previous = nullptr;
        AccessToken::TokenInstance = nullptr;
        NetMsg::Reset();
        PlatformService::Reset();
        RunFrames(1);
        config.reset();
        prefs.reset();
        GameUITest::TearDown();
    }
    // Taps the panel's button and answers the confirmation.
    void TapReset(bool confirm)
    {
        panel->resetButton->Press();
        RunFrames(1);
        ASSERT_TRUE(confirmation->get_Entered()) << "the player is asked first";
        if (confirm)
            confirmation->Confirm();
        else
            confirmation->Cancel();
        RunFrames(1);
    }
    bool AwaitError()
    {
        for (int i = 0; i < 2000 && !error->get_Entered(); ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return error->get_Entered();
    }
    std::string StoredToken() const { return AccessToken::TokenInstance ? AccessToken::TokenInstance->Token.ToUTF8() : "(none)"; }
    size_t PlayerCalls() const
    {
        size_t count = 0;
        for (const GameTests::GameServerDouble::Call& call : game.Calls())
            count += call.path == "/player";
        return count;
    }

    GameTests::AccountServiceDouble accounts{kClientId};
    GameTests::GameServerDouble game;
    std::unique_ptr<GameTests::GamePrefs> prefs;
    std::unique_ptr<GameTests::GameServerConfig> config;
    Ref<ConfirmationPopupPanel> confirmation;
    Ref<ErrorPanel> error;
    Ref<TutorialResetPanel> panel;
    Ref<AccessToken> previous;
};
} // namespace

TEST_F(TutorialResetTest, CancelSendsNothingAndLeavesTheUIUnlocked)
{
    EXPECT_EQ(panel->get_Layer(), 12);
    TapReset(false);
    RunFrames(5);
    EXPECT_TRUE(accounts.Calls().empty());
    EXPECT_TRUE(game.Calls().empty());
    EXPECT_EQ(StoredToken(), "old-token");
}

TEST_F(TutorialResetTest, AConfirmedResetStoresTheGuestsTokenAndLoadsTheNewPlayer)
{
    game.SetToken("acc-1001-1"); // the service's first guest, first grant
    game.Route("GET", "/player", {GameTests::GameServerDouble::Reply{200, GameTests::GameServerDouble::PlainReply(R"("x":1)"), {}}});
    TapReset(true);
    ASSERT_TRUE(AwaitError()) << "the completion message";
    EXPECT_EQ(error->title, LanguageManager::Get(String(Protocol::TutorialReset::kDoneTitleKey)));
    ASSERT_EQ(accounts.Users().size(), 1u) << "one guest";
    EXPECT_EQ(StoredToken(), accounts.Users()[0].accessToken);
    ASSERT_EQ(PlayerCalls(), 1u);
    EXPECT_TRUE(game.Calls().back().accepted) << "with the new token";
}

TEST_F(TutorialResetTest, AFailureOfEitherRequestUnlocksAndShowsTheErrorAndOnlyProvisioningReplacesTheToken)
{
    accounts.FailNext(GameTests::AccountServiceDouble::Failure::ServerError);
    TapReset(true);
    ASSERT_TRUE(AwaitError());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(StoredToken(), "old-token") << "no guest, no new token";
    EXPECT_EQ(PlayerCalls(), 0u);
    error->Close();
    RunFrames(1);

    game.Route("GET", "/player", {GameTests::GameServerDouble::Reply{500, "{}", {}}});
    TapReset(true);
    for (int i = 0; i < 2000 && PlayerCalls() == 0; ++i)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(AwaitError());
    ASSERT_FALSE(accounts.Users().empty());
    EXPECT_EQ(StoredToken(), accounts.Users().back().accessToken) << "the new guest's token is kept";
    EXPECT_EQ(PlayerCalls(), 1u);
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    error->Close();
    RunFrames(1);
}
}
