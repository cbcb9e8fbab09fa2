// The account screens tapped through against the loopback account service and game server: the
// e-mail sign-in runs the password grant and the player request and ends in the signed-in popup
// with the panel closed, a wrong password in the failure popup with the panel open; registering
// a guest updates its user and reloads it, a refused update shows the error popup; a rename on the
// captain profile is sent once and closes the editor, a refused one shows the error marker.

#include "tests/Shared/game/doubles/AccountServiceDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/player/PlayerRecords.h"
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

#include <algorithm>
#include <chrono>
#include <functional>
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
    }
    void OpenSwitchScreen()
    {
        screen = BuildSwitchAccountScreen(ScreenStyle{LabelFont()});
        panel = screen.root->GetComponent<Game::SwitchAccountPanel>();
        Game::SwitchAccountPanel::Build()->Show();
        RunFrames(2);
    }
    // The registration screen over a guest provisioned by the service, its token in use.
    void OpenUpdateScreenAsGuest()
    {
        Ref<Game::AccessToken> guest;
        Game::AccountPanelBase::MakeClient()->ProvisionGuest(
            Game::AccessToken::TokenCallback::From([&guest](Ref<Game::AccessToken> token) { guest = token; }), nullptr);
        for (int i = 0; i < 2000 && !guest; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(guest);
        Game::AccessToken::SaveInstance(guest);
        screen = BuildUpdateAccountScreen(ScreenStyle{LabelFont()});
        registration = screen.root->GetComponent<Game::UpdateAccountPanel>();
        Game::UpdateAccountPanel::Build()->Show();
        RunFrames(2);
        accounts.ClearCalls();
    }
    template <class Popup>
    Ref<Popup> WaitFor()
    {
        for (int i = 0; i < 2000; ++i)
        {
            const Ref<Popup> popup = Game::UIMgr::get_Instance()->FindPanel<Popup>();
            if (popup && popup->get_Entered())
                return popup;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }
    void TearDown() override
    {
        panel = nullptr;
        registration = nullptr;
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
    void Type(const char* field, const char* text) { screen.Find(field)->GetComponent<ReravUveruv::UI::InputField>()->set_text(String(text)); }

    GameTests::AccountServiceDouble accounts{kClientId};
    GameTests::GameServerDouble game;
    std::unique_ptr<GameTests::GamePrefs> prefs;
    ResourceManager* resources = nullptr;
    int configAsset = 0;
    BuiltScreen screen;
    Ref<Game::SwitchAccountPanel> panel;
    Ref<Game::UpdateAccountPanel> registration;
};
} // namespace

TEST_F(AccountScreenLoopbackTest, TheEmailSignInRunsTheGrantAndThePlayerRequestAndClosesWithTheSignedInPopup)
{
    OpenSwitchScreen();
    ASSERT_TRUE(panel->get_Entered());
    const std::string token = "acc-" + std::to_string(accounts.Users().at(0).id) + "-1"; // the user's first grant
    game.SetToken(token);
    game.Route("GET", "/player", {GameTests::GameServerDouble::Reply{200, GameTests::GameServerDouble::PlainReply(R"("x":1)")}});
    Type("Email", "ann@example.com");
    Type("Password", "secret");
    Tap(screen.Find("Submit"));
    const Ref<Game::ErrorPanel> popup = WaitFor<Game::ErrorPanel>();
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
    OpenSwitchScreen();
    Type("Email", "ann@example.com");
    Type("Password", "wrong");
    Tap(screen.Find("Submit"));
    const Ref<Game::ErrorPanel> popup = WaitFor<Game::ErrorPanel>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->title.ToUTF8(), Texts::kSignInFailedTitle);
    EXPECT_TRUE(panel->get_Entered()) << "opened without a handler, it stays open";
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(game.Calls().empty());
}
} // namespace GameUITests

namespace GameUITests
{
TEST_F(AccountScreenLoopbackTest, RegisteringTheGuestUpdatesItsUserAndClosesWithTheConfirmation)
{
    ASSERT_NO_FATAL_FAILURE(OpenUpdateScreenAsGuest());
    ASSERT_TRUE(registration->get_Entered());
    Type("Email", "bob@example.com");
    Type("Password", "hunter22");
    Tap(screen.Find("Submit"));
    ASSERT_TRUE(WaitFor<Game::ConfirmationPopupPanel>());
    EXPECT_FALSE(registration->get_Entered());
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());
    for (int i = 0; i < 2000 && !Game::PlatformUser::get_IsCurrentUserLoggedIn(); ++i)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(Game::PlatformUser::get_IsCurrentUserLoggedIn()) << "the platform user is reloaded";
    const std::vector<GameTests::AccountServiceDouble::User> users = accounts.Users();
    EXPECT_TRUE(std::any_of(users.begin(), users.end(), [](const auto& user) { return user.email == "bob@example.com"; }));
}

// The service refuses the first address as taken: the field error shows and the user is kept;
// the next address goes through.
TEST_F(AccountScreenLoopbackTest, ATakenAddressShowsItsFieldErrorAndTheNextAddressRegisters)
{
    ASSERT_NO_FATAL_FAILURE(OpenUpdateScreenAsGuest());
    accounts.AnswerAddressTaken(1);
    Type("Email", "taken@example.com");
    Type("Password", "hunter22");
    Tap(screen.Find("Submit"));
    const Ref<Game::ErrorPanel> popup = WaitFor<Game::ErrorPanel>();
    ASSERT_TRUE(popup);
    EXPECT_NE(popup->message.ToUTF8().find(GameTests::AccountServiceDouble::kAddressTaken), std::string::npos) << popup->message.ToUTF8();
    EXPECT_TRUE(registration->get_Entered());
    const std::vector<GameTests::AccountServiceDouble::User> before = accounts.Users();
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [](const auto& user) { return user.email == "taken@example.com"; }));
    popup->Close();
    RunFrames(2);

    Type("Email", "free@example.com");
    Tap(screen.Find("Submit"));
    ASSERT_TRUE(WaitFor<Game::ConfirmationPopupPanel>());
    const std::vector<GameTests::AccountServiceDouble::User> after = accounts.Users();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const auto& user) { return user.email == "free@example.com"; }));
}

TEST_F(AccountScreenLoopbackTest, ARefusedRegistrationShowsTheErrorPopupAndReleasesTheLock)
{
    ASSERT_NO_FATAL_FAILURE(OpenUpdateScreenAsGuest());
    accounts.FailNext(GameTests::AccountServiceDouble::Failure::UnauthorizedJson);
    Type("Email", "bob@example.com");
    Type("Password", "hunter22");
    Tap(screen.Find("Submit"));
    const Ref<Game::ErrorPanel> popup = WaitFor<Game::ErrorPanel>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->title.ToUTF8(), Texts::kMergeTitle) << "a reply without the user id shows the field errors";
    EXPECT_TRUE(registration->get_Entered());
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_FALSE(Game::PlatformUser::get_IsCurrentUserLoggedIn());
}
} // namespace GameUITests

namespace GameUITests
{
namespace
{
class CaptainScreenLoopbackTest : public AccountScreenLoopbackTest
{
protected:
    void OpenCaptainScreen()
    {
        Game::AccessToken::TokenInstance = Game::AccessToken::New(String("captain-token"), String("r"), 864000000);
        game.SetToken("captain-token");
        game.Route("GET", Game::Protocol::Captain::kCrewAvatarsPath,
                   {GameTests::GameServerDouble::Reply{200, GameTests::GameServerDouble::PlainReply(R"("x":1)")}});
        GameTests::FileAccount()->character->displayName = String("Jan");
        screen = BuildCharacterScreen(ScreenStyle{LabelFont()});
        captain = screen.root->GetComponent<Game::CharacterPanel>();
        Game::UIMgr::get_Instance()->GotoPanel<Game::CharacterPanel>();
        RunFrames(2);
    }
    // Taps the edit button, types the name and taps save; frames until the double saw the rename.
    void Rename(const char* name)
    {
        Tap(screen.Find("EditName"));
        EXPECT_EQ(captain->nameEditGroup->get_alpha(), 1.0f) << "the editor shows";
        Type("NameInput", name);
        Tap(screen.Find("NameSave"));
    }
    bool WaitUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    size_t Renames() const
    {
        size_t count = 0;
        for (const auto& call : game.Calls())
            count += call.path == Game::Protocol::Captain::kUpdateNamePath;
        return count;
    }
    void TearDown() override
    {
        captain = nullptr;
        AccountScreenLoopbackTest::TearDown();
    }
    Ref<Game::CharacterPanel> captain;
};
} // namespace

TEST_F(CaptainScreenLoopbackTest, ARenameTappedThroughIsSentOnceAndClosesTheEditor)
{
    game.Route("POST", Game::Protocol::Captain::kUpdateNamePath,
               {GameTests::GameServerDouble::Reply{200, GameTests::GameServerDouble::PlainReply(R"("x":1)")}});
    OpenCaptainScreen();
    ASSERT_TRUE(captain->get_Entered());
    EXPECT_EQ(TextOf(screen.Find("Name")), "Jan");
    Rename("Halvard");
    ASSERT_TRUE(WaitUntil([&] { return captain->nameEditGroup->get_alpha() == 0.0f; })) << "the editor closes on success";
    ASSERT_EQ(Renames(), 1u);
    for (const auto& call : game.Calls())
        if (call.path == Game::Protocol::Captain::kUpdateNamePath)
        {
            EXPECT_TRUE(call.accepted);
            const auto name = std::find_if(call.form.begin(), call.form.end(),
                                           [](const auto& pair) { return pair.first == Game::Protocol::Captain::kNameParameter; });
            ASSERT_NE(name, call.form.end());
            EXPECT_EQ(name->second, "Halvard");
        }
    EXPECT_FALSE(captain->unsavedName);
    EXPECT_FALSE(captain->nameErrorMarker->get_enabled());
}

TEST_F(CaptainScreenLoopbackTest, ARefusedRenameShowsTheErrorMarkerAndKeepsTheEditorOpen)
{
    game.Route("POST", Game::Protocol::Captain::kUpdateNamePath, {GameTests::GameServerDouble::Reply{500, ""}});
    OpenCaptainScreen();
    Rename("Halvard");
    ASSERT_TRUE(WaitUntil([&] { return captain->nameErrorMarker->get_enabled(); }));
    EXPECT_EQ(captain->nameEditGroup->get_alpha(), 1.0f);
    EXPECT_TRUE(captain->unsavedName);
    EXPECT_EQ(Renames(), 1u);
}
} // namespace GameUITests
