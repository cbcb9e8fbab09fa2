// The account panels over the scripted transport and the scripted social network: each test walks
// one branch of switching, merging or registering and checks the requests in order, the popups,
// the panel's state and that the UI lock is released at the end.
#include "tests/game/core/account/AccountTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/doubles/SocialSignInFake.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/startup/GameInit.h"
#include "game/platform/OutsideServices.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include "tests/Shared/TestPaths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace GameTests
{
namespace
{
using Game::ConfirmationPopupPanel;
using Game::ErrorPanel;
using Game::SwitchAccountPanel;
using Game::UIMgr;
using Game::UpdateAccountPanel;
namespace OAuth = Game::Protocol::OAuth;
namespace Texts = Game::Protocol::AccountPanels;
constexpr const char* kAccounts = "https://accounts.test/v1";
constexpr const char* kGame = "http://game.test";

std::string Grant(const std::string& token) { return R"({"access_token":")" + token + R"(","refresh_token":"r","expires_in":864000000})"; }
std::string User(int64_t id, const std::string& email, const std::string& name = "ann")
{
    return R"({"id":)" + std::to_string(id) + R"(,"email":")" + email + R"(","username":")" + name + R"(","text1":"","text2":""})";
}
std::string Data(const std::string& members) { return R"({"action":"data",)" + members + "}"; }

class AccountPanelTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        AccountWorld::SetUp();
        namespace Key = Game::Protocol::ConfigKey;
        AddTextResource(Game::Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Key::kGameServer + "\":\"" + kGame + "\",\"" + Key::kRequestRecording + "\":false,\"" +
                            Key::kRequestRecordingFile + "\":\"\",\"" + OAuth::kServiceAddressKey + "\":\"" + kAccounts + "\",\"" +
                            OAuth::kClientIdField + "\":\"" + kClientId + "\",\"" + Texts::kPlatformAccountsKey + "\":1}");
        Game::Config::Init();
        Transport().Clear();
        social.Install();
        Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Accounts"));
        panel = host->AddComponent<SwitchAccountPanel>();
        panel->emailInput = Input("Email");
        panel->passwordInput = Input("Password");
        loop->Frame(); // Start
    }
    void TearDown() override
    {
        panel = nullptr;
        SocialSignIn::Sdk::Reset();
        Game::NetMsg::Reset();
        Game::PlatformService::Reset();
        loop->Frame();
        AccountWorld::TearDown();
    }
    static Ref<ReravUveruv::UI::InputField> Input(const char* name)
    {
        return ReravUveruv::GameObject::New(String(name))->AddComponent<ReravUveruv::UI::InputField>();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    // Answers the newest request and lets its coroutine finish.
    void Answer(int status, const std::string& body)
    {
        Transport().Reply(Transport().Count() - 1, status, body);
        loop->Frame();
        loop->Frame();
    }
    // "METHOD url-without-query" of every request so far.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        for (size_t i = 0; i < Transport().Count(); ++i)
        {
            const std::string& url = Transport().At(i).url;
            lines.push_back(Transport().At(i).method + " " + url.substr(0, url.find('?')));
        }
        return lines;
    }
    void Open(bool withHandler)
    {
        Ref<SwitchAccountPanel::Builder> builder = SwitchAccountPanel::Build();
        if (withHandler)
            builder->OnComplete(SwitchAccountPanel::CompletionHandler::From([this](bool success, Ref<Game::NetMsgResponse>) {
                events.push_back(success ? "completed" : "failed");
            }));
        builder->Show();
    }
    void SignInWithEmail(const char* email = "ann@example.com", const char* password = "secret")
    {
        panel->emailInput->set_text(String(email));
        panel->passwordInput->set_text(String(password));
        panel->OnSubmit();
    }
    static bool Locked() { return UIMgr::get_Instance()->get_IsUILocked(); }
    static Ref<ConfirmationPopupPanel> Confirmation()
    {
        const Ref<ConfirmationPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
        return popup && popup->get_Entered() ? popup : nullptr;
    }
    static Ref<ErrorPanel> ErrorPopup()
    {
        const Ref<ErrorPanel> popup = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return popup && popup->get_Entered() ? popup : nullptr;
    }
    // The game account in memory is the guest of the id.
    static void GuestAccount(int64_t id)
    {
        FileAccount()->playerId = id;
        Game::AccessToken::TokenInstance = Game::AccessToken::New(String("old-token"), String("old-refresh"), 864000000);
    }

    SocialSignInFake social;
    Ref<SwitchAccountPanel> panel;
};

TEST_F(AccountPanelTest, WithoutALoadedTokenTheEmailSignInSwitchesWithNoUserInformationRequest)
{
    Open(true);
    ASSERT_TRUE(panel->get_Entered());
    SignInWithEmail();
    EXPECT_TRUE(Locked());
    ASSERT_EQ(Transport().Count(), 1u);
    EXPECT_NE(Transport().At(0).body.find("grant_type=password"), std::string::npos);
    Answer(200, Grant("new-token"));
    ASSERT_TRUE(Game::AccessToken::TokenInstance);
    EXPECT_EQ(Game::AccessToken::TokenInstance->Token.ToUTF8(), "new-token") << "saved before the player request";
    EXPECT_TRUE(Locked());
    Answer(200, Data(R"("x":1)"));
    EXPECT_EQ(Requests(), (std::vector<std::string>{std::string("POST ") + kAccounts + "/oauth2/token", std::string("GET ") + kGame + "/player"}));
    EXPECT_EQ(events, std::vector<std::string>{"completed"});
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(ErrorPopup()) << "the handler replaces the popup";
}

TEST_F(AccountPanelTest, WithPlatformAccountsOffTheGameServerSignsInAndResetAndNewAccountOnlyWarn)
{
    Game::Config::SetInt(String(Texts::kPlatformAccountsKey), 0);
    Open(false);
    SignInWithEmail();
    ASSERT_EQ(Transport().Count(), 1u);
    EXPECT_EQ(Requests()[0], std::string("POST ") + kGame + Game::Protocol::Login::kSignInPath);
    Answer(200, Data(R"("x":1)"));
    Answer(200, Data(R"("x":1)")); // the player request of the sign-in chain
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(ErrorPopup());
    EXPECT_EQ(ErrorPopup()->title.ToUTF8(), Texts::kSignedInTitle);

    Transport().Clear();
    panel->DoResetAccount();
    panel->OnNewAccount();
    EXPECT_EQ(Transport().Count(), 0u);
    EXPECT_EQ(log->Messages(LogType_Warning).size(), 2u);
    log->TakeAll(LogType_Warning);
}

TEST_F(AccountPanelTest, HugeOrNulCredentialsAreSentEscapedAndTheRecordingRedactsThePassword)
{
    namespace Key = Game::Protocol::ConfigKey;
    const std::string record = korvotest::MakeTempDir("panels") + "/requests.txt";
    Game::Config::SetInt(String(Texts::kPlatformAccountsKey), 0);
    Game::Config::SetBool(String(Key::kRequestRecording), true);
    Game::Config::SetString(String(Key::kRequestRecordingFile), String(record));
    const std::string email(10000, 'e');
    panel->emailInput->set_text(String(email));
    panel->passwordInput->set_text(String(std::string("pa\0ss", 5) + "word"));
    panel->OnSubmit();
    ASSERT_EQ(Transport().Count(), 1u);
    const std::string body = Transport().At(0).body;
    EXPECT_NE(body.find("email=" + email), std::string::npos);
    EXPECT_NE(body.find("password=pa%00ssword"), std::string::npos);
    std::ifstream file(record);
    const std::string recorded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(recorded.find("pa%00ss"), std::string::npos);
    EXPECT_NE(recorded.find("email=" + email), std::string::npos);
    EXPECT_NE(recorded.find(Game::Protocol::Request::kCredentialMark), std::string::npos);
    Answer(500, "");
    EXPECT_FALSE(Locked());
}

TEST_F(AccountPanelTest, AGuestIsMergedAndTheMergeSuccessShowsTheUserNameWithoutTheHandler)
{
    GameTests::SetLanguageText(Texts::kMergedMessageKey, "Welcome aboard, {0}");
    GuestAccount(42);
    Open(true);
    SignInWithEmail();
    Answer(200, Grant("new-token"));
    EXPECT_EQ(Transport().At(1).Header(OAuth::kAuthorizationHeader).find("old-token") != std::string::npos, true)
        << "the account in use is asked about with the device's token";
    Answer(200, User(42, Game::PlatformUser::GuestEmail(42).ToUTF8()));
    EXPECT_NE(Transport().At(2).Header(OAuth::kAuthorizationHeader).find("new-token"), std::string::npos);
    Answer(200, User(7, "ann@example.com", "Ann"));
    Answer(200, Data(R"("exists":false)"));
    EXPECT_NE(Transport().At(4).body.find("new-token"), std::string::npos) << "the merge carries the new token";
    Answer(200, Data(R"("success":true)"));
    Answer(200, Data(R"("x":1)"));
    EXPECT_EQ(Requests(), (std::vector<std::string>{std::string("POST ") + kAccounts + "/oauth2/token",
                                                    std::string("GET ") + kAccounts + "/users",
                                                    std::string("GET ") + kAccounts + "/users",
                                                    std::string("GET ") + kGame + "/player/exists/7",
                                                    std::string("POST ") + kGame + "/player/merge",
                                                    std::string("GET ") + kGame + "/player"}));
    EXPECT_EQ(Game::AccessToken::TokenInstance->Token.ToUTF8(), "new-token");
    EXPECT_TRUE(events.empty()) << "a merge does not call the completion handler";
    ASSERT_TRUE(ErrorPopup());
    EXPECT_NE(ErrorPopup()->message.ToUTF8().find("Ann"), std::string::npos);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(Locked());
}

TEST_F(AccountPanelTest, MergeRepliesFalseMissingOrOfTheWrongKindReleaseTheLock)
{
    struct Case
    {
        const char* exists;
        const char* merge; // null: no merge request
        const char* message; // null: no popup
    } cases[] = {
        {R"("exists":false)", R"("success":false)", Texts::kMergeRefusedMessage},
        {R"("exists":false)", R"("other":1)", Texts::kMergeUnknownMessage},
        {R"("exists":false)", R"("success":"yes")", Texts::kMergeUnknownMessage},
        {R"("exists":"true")", nullptr, nullptr},
        {R"("other":1)", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.exists + std::string(" / ") + (c.merge ? c.merge : "-"));
        Transport().Clear();
        GuestAccount(42);
        panel->OnSubmit();
        Answer(200, Grant("new-token"));
        Answer(200, User(42, Game::PlatformUser::GuestEmail(42).ToUTF8()));
        Answer(200, User(7, "ann@example.com"));
        Answer(200, Data(c.exists));
        if (c.merge)
            Answer(200, Data(c.merge));
        EXPECT_EQ(Transport().Count(), c.merge ? 5u : 4u);
        EXPECT_FALSE(Locked());
        if (c.message)
        {
            ASSERT_TRUE(Confirmation());
            EXPECT_EQ(Confirmation()->shown->message.ToUTF8(), c.message);
            Confirmation()->Confirm();
        }
        else
            EXPECT_FALSE(Confirmation());
    }
}

TEST_F(AccountPanelTest, AnExistingPlayerIsAskedForAndCancelSignsTheSocialUserOutKeepingTheGuest)
{
    GuestAccount(42);
    SocialSignInFake::SignedIn("fb-1");
    panel->LoginWithFacebook();
    EXPECT_TRUE(log->Take(LogType_Log, "fb-1"));
    EXPECT_EQ(Transport().At(0).body.find("social-token") != std::string::npos, true);
    Answer(200, Grant("new-token"));
    Answer(200, User(42, Game::PlatformUser::GuestEmail(42).ToUTF8()));
    Answer(200, User(7, "ann@example.com"));
    Answer(200, Data(R"("exists":true)"));
    EXPECT_FALSE(Locked()) << "asked unlocked";
    ASSERT_TRUE(Confirmation());
    EXPECT_EQ(Confirmation()->shown->message.ToUTF8(), Texts::kSwitchMessage);
    Confirmation()->Cancel();
    EXPECT_FALSE(SocialSignIn::Sdk::Get().IsLoggedIn());
    EXPECT_EQ(Game::AccessToken::TokenInstance->Token.ToUTF8(), "old-token") << "the guest stays in use";
    EXPECT_EQ(Transport().Count(), 4u);
    EXPECT_FALSE(Locked());
    for (const std::string& line : log->Messages(LogType_Log))
        EXPECT_EQ(line.find("social-token"), std::string::npos) << "the social token is never logged";
}

TEST_F(AccountPanelTest, ARegisteredAccountSwitchesAtOnceAfterThePasswordGrantAndAsksAfterTheProviderGrant)
{
    Game::AccessToken::TokenInstance = Game::AccessToken::New(String("old-token"), String("r"), 864000000);
    SignInWithEmail();
    Answer(200, Grant("new-token"));
    Answer(200, User(9, "bob@example.com"));
    EXPECT_EQ(Requests().back(), std::string("GET ") + kGame + "/player") << "no question";
    Answer(200, Data(R"("x":1)"));
    EXPECT_FALSE(Locked());

    Transport().Clear();
    Game::AccessToken::TokenInstance = Game::AccessToken::New(String("old-token"), String("r"), 864000000);
    SocialSignInFake::SignedIn("fb-1");
    panel->LoginWithFacebook();
    Answer(200, Grant("social-grant"));
    Answer(200, User(9, "bob@example.com"));
    EXPECT_EQ(Transport().Count(), 2u);
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(Confirmation());
    Confirmation()->Confirm();
    EXPECT_TRUE(Locked()) << "confirm locks again";
    EXPECT_EQ(Game::AccessToken::TokenInstance->Token.ToUTF8(), "social-grant");
    Answer(200, Data(R"("x":1)"));
    EXPECT_FALSE(Locked());
    log->TakeAll(LogType_Log);
}

TEST_F(AccountPanelTest, ASwitchWithAPlayerLoadedSavesTheTokenAndRestartsInsteadOfLoadingOverIt)
{
    FileAccount()->loaded = true;
    Open(true);
    SignInWithEmail();
    Answer(200, Grant("new-token"));
    const std::vector<std::string>& steps = Game::GameInit::RestartSteps();
    for (const char* step : {"NetMsg.Reset", "Account.FullReset", "SceneManager.LoadScene"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_FALSE(Game::Account::get_Loaded()) << "the previous player is gone";
    ASSERT_TRUE(Game::AccessToken::TokenInstance);
    EXPECT_EQ(Game::AccessToken::TokenInstance->Token.ToUTF8(), "new-token") << "the restart signs in with it";
    EXPECT_EQ(Transport().Count(), 1u) << "no player request over the loaded one";
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Locked());
    log->TakeAll(LogType_Error); // this world has no first scene to load
}

TEST_F(AccountPanelTest, FailuresReleaseTheLockAndCloseOrKeepThePanelAsTheTableSays)
{
    // Sign-in failure without a handler: the panel stays open with the popup.
    Open(false);
    SignInWithEmail();
    Answer(401, R"({"error":"invalid_grant"})");
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(panel->get_Entered());
    ASSERT_TRUE(ErrorPopup());
    EXPECT_EQ(ErrorPopup()->title.ToUTF8(), Texts::kSignInFailedTitle);

    // With a handler: the handler runs and the panel closes.
    Transport().Clear();
    Open(true);
    SignInWithEmail();
    Answer(401, R"({"error":"invalid_grant"})");
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(Locked());

    // The platform request fails: closed, handler.
    Transport().Clear();
    events.clear();
    Open(true);
    Game::AccessToken::TokenInstance = Game::AccessToken::New(String("old-token"), String("r"), 864000000);
    SignInWithEmail();
    Answer(200, Grant("new-token"));
    Transport().Fail(Transport().Count() - 1, 7, "refused");
    loop->Frame();
    loop->Frame();
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(Locked());

    // The guest provisioning of a reset fails: closed, popup; the reset event was sent.
    Transport().Clear();
    Open(false);
    panel->DoResetAccount();
    EXPECT_TRUE(Locked());
    Answer(500, "");
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(panel->get_Entered());
    ASSERT_TRUE(ErrorPopup());
    EXPECT_EQ(ErrorPopup()->title.ToUTF8(), Texts::kGuestFailedTitle);
    ASSERT_FALSE(GameTests::PendingCustomEventsBesidesPanels().empty());
    EXPECT_EQ(GameTests::PendingCustomEventsBesidesPanels().back().name, Texts::kResetEventName);
    EXPECT_EQ(GameTests::PendingCustomEventsBesidesPanels().back().category, Texts::kResetEventCategory);

    // A handler that destroys the panel: nothing touches it afterwards.
    Transport().Clear();
    Ref<SwitchAccountPanel::Builder> destroying = SwitchAccountPanel::Build();
    destroying->OnComplete(SwitchAccountPanel::CompletionHandler::From([this](bool, Ref<Game::NetMsgResponse>) {
        ReravUveruv::Object::DestroyImmediate(panel.Get());
    }));
    destroying->Show();
    SignInWithEmail();
    Answer(401, R"({"error":"invalid_grant"})");
    EXPECT_TRUE(panel->IsScriptNull());
    EXPECT_FALSE(Locked());
}

TEST_F(AccountPanelTest, AnUnknownSocialUserIsOfferedTheAssociationThroughTheRegistrationPanel)
{
    SocialSignInFake::SignedIn("fb-2", "fb-token");
    Game::AccessToken::TokenInstance = Game::AccessToken::New(String("old-token"), String("r"), 864000000);
    Open(true);
    panel->LoginWithFacebook();
    Answer(400, std::string(R"({"error":"invalid_grant","error_code":")") + Texts::kUnknownSocialUserCode + "\"}");
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(Confirmation());
    Confirmation()->Confirm();
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(panel->get_Entered());
    ASSERT_EQ(Transport().Count(), 2u);
    EXPECT_EQ(Requests()[1], std::string("POST ") + kAccounts + "/users/update");
    const std::string body = Transport().At(1).body;
    EXPECT_LT(body.find("provider="), body.find("provider_user_id=fb-2"));
    EXPECT_LT(body.find("provider_user_id="), body.find("provider_token=fb-token"));
    EXPECT_LT(body.find("provider_token="), body.find(std::string("client_id=") + kClientId));
    Answer(200, R"({"id":5})");
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(events.empty());

    // Any other social failure: closed, the handler, the social user signed out.
    Transport().Clear();
    Open(true);
    panel->LoginWithFacebook();
    Answer(400, R"({"error":"invalid_grant"})");
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(SocialSignIn::Sdk::Get().IsLoggedIn());
    EXPECT_FALSE(Locked());
    log->TakeAll(LogType_Log);
}

TEST_F(AccountPanelTest, TheStatusShowsTheSocialNameOnlyWhenTheGraphQuerySucceeds)
{
    Ref<ReravUveruv::GameObject> details = ReravUveruv::GameObject::New(String("Details"));
    panel->socialDetails = details;
    details->SetActive(false);
    SocialSignInFake::SignedIn("fb-3");
    social.graphError = "offline";
    Open(false);
    EXPECT_FALSE(details->get_activeSelf()) << "a failed query leaves the status";
    panel->Close();
    social.graphError.clear();
    Open(false);
    EXPECT_TRUE(details->get_activeSelf());
    EXPECT_EQ(social.graphQueries.size(), 2u);
}

TEST_F(AccountPanelTest, ARegisteredUserHidesTheNewAccountButtonAndAGuestShowsIt)
{
    Ref<ReravUveruv::GameObject> button = ReravUveruv::GameObject::New(String("New"));
    panel->newAccountButton = button->AddComponent<ReravUveruv::UI::Button>();
    Open(false);
    EXPECT_TRUE(button->get_activeSelf()) << "no platform user: a guest";
    panel->Close();

    Game::AccessToken::TokenInstance = Game::AccessToken::New(String("tok"), String("r"), 864000000);
    Game::PlatformUser::LoadCurrentUser(nullptr, Game::PlatformUser::PlatformUserLoaded(), Game::PlatformUser::FailureCallback());
    Answer(200, User(9, "bob@example.com"));
    ASSERT_TRUE(Game::PlatformUser::get_IsCurrentUserLoggedIn());
    Open(false);
    EXPECT_FALSE(button->get_activeSelf());
    panel->newAccountButton = nullptr;
}

TEST_F(AccountPanelTest, TheOneTimeSignUpActivityIsTheLastMatchingOne)
{
    Game::NetMsg::InitObjectTypesIfRequired();
    const std::string type = Texts::kSignupActivityType;
    std::string activities = R"({"action":"create","daily_activity":{"id":3,"description":"a","area":")" + type +
                             R"("},"daily_activity":{"id":4,"description":"b","area":"other"},"daily_activity":{"id":5,"description":"c","area":")" +
                             type + R"("},"daily_activity":{"id":6,"description":"d"}})";
    Game::NetMsg::ProcessResponse(Game::Json::Deserialize(reinterpret_cast<uint8_t*>(activities.data()), activities.size()),
                                  Game::NetMsgResponse::New(nullptr));
    SwitchAccountPanel::SendOneTimeDailyMessageOnSignup();
    loop->Frame();
    ASSERT_EQ(Transport().Count(), 1u);
    EXPECT_NE(Transport().At(0).body.find("id=5"), std::string::npos);
}

// [SECTION] The captain's requests

TEST_F(AccountPanelTest, TheSevenCaptainRequestsCarryTheirMethodsAndParameters)
{
    namespace Captain = Game::Protocol::Captain;
    using Game::CharacterMessages;
    Game::AccessToken::TokenInstance = Game::AccessToken::New(String("tok"), String("r"), 864000000);
    const Game::CallbackDelegate none;
    CharacterMessages::UpdateName(String("Jan & Co"), none, none);
    CharacterMessages::GetCrewAvatars(none, none);
    CharacterMessages::UpdateCrewAvatar(String("crew_7"), none, none);
    CharacterMessages::UpdateAllDailyRefreshTimer();
    CharacterMessages::SkipNPEContent(none, none);
    CharacterMessages::RefreshFaction(-12, none, none);
    CharacterMessages::RefreshAllFactions(none, none);
    loop->Frame();
    struct Expected
    {
        const char* method;
        const char* path;
        std::string parameter; // in the body (POST) or the query (GET); empty: none
    } expected[] = {
        {"POST", Captain::kUpdateNamePath, std::string(Captain::kNameParameter) + "=Jan+%26+Co"},
        {"GET", Captain::kCrewAvatarsPath, ""},
        {"POST", Captain::kUpdateCrewAvatarPath, std::string(Captain::kAvatarParameter) + "=crew_7"},
        {"POST", Captain::kDailyRefreshPath, ""},
        {"POST", Captain::kSkipNewPlayerContentPath, ""},
        {"GET", Captain::kRefreshFactionPath, std::string(Captain::kFactionIdParameter) + "=-12"},
        {"GET", Captain::kRefreshAllFactionsPath, ""},
    };
    ASSERT_EQ(Transport().Count(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].path);
        const ScriptedTransport::Request& request = Transport().At(i);
        EXPECT_EQ(Requests()[i], std::string(expected[i].method) + " " + kGame + expected[i].path);
        const bool post = request.method == "POST";
        const std::string sent = post ? request.body : request.url.substr(request.url.find('?') + 1);
        if (expected[i].parameter.empty())
            EXPECT_EQ(sent.rfind(std::string(Game::Protocol::Request::kClientParameter) + "=", 0), 0u) << "only the fixed parameters: " << sent;
        else
            EXPECT_EQ(sent.rfind(expected[i].parameter, 0), 0u) << sent;
        if (post)
            EXPECT_NE(request.Header(OAuth::kAuthorizationHeader), "<absent>");
        else
            EXPECT_NE(sent.find("tok"), std::string::npos);
    }
}

// [SECTION] Registration

class UpdateAccountPanelTest : public AccountPanelTest
{
protected:
    void SetUp() override
    {
        AccountPanelTest::SetUp();
        registration = UpdateAccountPanel::FindOrMake();
        registration->emailInput = Input("RegEmail");
        registration->passwordInput = Input("RegPassword");
        loop->Frame();
        Game::AccessToken::TokenInstance = Game::AccessToken::New(String("guest-token"), String("r"), 864000000);
        Transport().Clear();
    }
    void TearDown() override
    {
        registration = nullptr;
        AccountPanelTest::TearDown();
    }
    Ref<UpdateAccountPanel> registration;
};

TEST_F(UpdateAccountPanelTest, RegistrationNeedsAnEmailAPasswordAndALoadedToken)
{
    registration->OnSubmit();
    registration->emailInput->set_text(String("ann@example.com"));
    registration->OnSubmit();
    registration->passwordInput->set_text(String("pw"));
    Game::AccessToken::TokenInstance = nullptr;
    registration->OnSubmit();
    EXPECT_EQ(Transport().Count(), 0u);
    EXPECT_FALSE(Locked());

    Game::AccessToken::TokenInstance = Game::AccessToken::New(String("guest-token"), String("r"), 864000000);
    registration->OnSubmit();
    ASSERT_EQ(Transport().Count(), 1u);
    const std::string body = Transport().At(0).body;
    EXPECT_LT(body.find("email=ann%40example.com"), body.find("password=pw"));
    EXPECT_LT(body.find("password=pw"), body.find("password_confirmation=pw"));
}

TEST_F(UpdateAccountPanelTest, AReplyWithTheUserIdSucceedsEvenWithAnErrorStatusAndReloadsTheUser)
{
    Game::UIMgr::get_Instance()->GotoPanel<UpdateAccountPanel>();
    registration->emailInput->set_text(String("ann@example.com"));
    registration->passwordInput->set_text(String("pw"));
    registration->OnSubmit();
    Answer(422, R"({"id":11})");
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(registration->get_Entered());
    ASSERT_TRUE(Confirmation());
    EXPECT_EQ(Requests().back(), std::string("GET ") + kAccounts + "/users") << "the platform user is reloaded";
    Answer(200, User(11, "ann@example.com"));
    EXPECT_TRUE(Game::PlatformUser::get_IsCurrentUserLoggedIn());
}

TEST_F(UpdateAccountPanelTest, FieldErrorsComeInTheFixedOrderInOnePopup)
{
    const std::string withErrors = R"({"provider":["p1"],"password":["too short","too common"],"email":["taken"],"text1":3})";
    EXPECT_EQ(UpdateAccountPanel::ErrorMessage(Game::Json::Read(withErrors)).ToUTF8(),
              std::string(Texts::kFieldErrorsLead) + "\ntaken\ntoo short\ntoo common\np1");
    EXPECT_EQ(UpdateAccountPanel::ErrorMessage(Game::Json::Read(R"({"other":["x"]})")).ToUTF8(), Texts::kFieldErrorsLead);
    EXPECT_EQ(UpdateAccountPanel::ErrorMessage(Game::Json::Read(R"({"password":"too short","email":["taken"]})")).ToUTF8(),
              std::string(Texts::kFieldErrorsLead) + "\ntaken\ntoo short")
        << "a text member is one message on one line, in its place of the order";

    registration->emailInput->set_text(String("ann@example.com"));
    registration->passwordInput->set_text(String("pw"));
    registration->OnSubmit();
    Answer(422, withErrors);
    EXPECT_FALSE(Locked());
    ASSERT_TRUE(ErrorPopup());
    EXPECT_EQ(ErrorPopup()->title.ToUTF8(), Texts::kMergeTitle);
    EXPECT_NE(ErrorPopup()->message.ToUTF8().find("too common"), std::string::npos);
}

TEST_F(UpdateAccountPanelTest, ASocialUserWithAnAccountGoesToTheAccountPanelsSocialSignIn)
{
    social.grant = SocialSignIn::AccessToken{"fb-token", "fb-9", {"email"}};
    registration->OnFacebookSignup();
    ASSERT_EQ(social.signIns.size(), 1u);
    EXPECT_EQ(social.signIns[0][0], OAuth::kEmailMember);
    Answer(200, Grant("exists"));
    ASSERT_EQ(Transport().Count(), 2u);
    EXPECT_EQ(Requests()[1], std::string("POST ") + kAccounts + "/oauth2/token") << "the account panel's provider grant, no association";
    EXPECT_TRUE(Locked());
    Answer(401, R"({"error":"invalid_grant"})");
    EXPECT_FALSE(Locked());
    log->TakeAll(LogType_Log);
}
} // namespace
} // namespace GameTests
