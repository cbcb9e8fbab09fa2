// The account client through the engine's WWW and the shell's libcurl connection against the
// account-service double: a guest is provisioned, its token saved and refreshed, its user read and
// updated; failures reach the failure callback; no credential reaches a log line, an error text or
// the request recording.
#include "tests/game/core/account/AccountTestSupport.h"
#include "tests/Shared/game/doubles/AccountServiceDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/TestPaths.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/config/Config.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/ScriptApi/WWW.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace GameTests
{
namespace
{
namespace OAuth = Game::Protocol::OAuth;
using Failure = AccountServiceDouble::Failure;

class AccountServiceTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        AccountWorld::SetUp();
        service.reset(new AccountServiceDouble(kClientId));
        UseFiles();
        client = OAuth2Client::New(String(service->BaseUrl()), String(kClientId));
    }
    void TearDown() override
    {
        client = nullptr;
        Game::PlatformService::Reset();
        Game::NetMsg::Reset();
        loop->Frame();
        AccountWorld::TearDown();
        service.reset();
    }
    bool WaitForEvents(size_t n)
    {
        for (int i = 0; i < 5000 && events.size() < n; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events.size() >= n;
    }
    std::unique_ptr<AccountServiceDouble> service;
    Ref<OAuth2Client> client;
};

TEST_F(AccountServiceTest, AGuestIsProvisionedSavedRefreshedAndReadBack)
{
    client->ProvisionGuest(TokenRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(tokens.size(), 1u) << events[0];
    const std::vector<AccountServiceDouble::User> users = service->Users();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(tokens[0]->Token.ToUTF8(), users[0].accessToken);
    EXPECT_FALSE(tokens[0]->get_IsExpired()) << "thirty days of milliseconds";

    ASSERT_TRUE(AccessToken::SaveInstance(tokens[0]));
    struct stat info;
    ASSERT_EQ(stat((folder + "/" + Game::Protocol::TokenStore::kSecureStoreFile).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    tokens[0]->Refresh(client, TokenRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(2));
    ASSERT_EQ(tokens.size(), 2u) << events[1];
    EXPECT_NE(tokens[1]->Token.ToUTF8(), tokens[0]->Token.ToUTF8());
    EXPECT_EQ(tokens[1]->Token.ToUTF8(), service->Users()[0].accessToken);
    ASSERT_TRUE(AccessToken::SaveInstance(tokens[1]));
    Restart();
    ASSERT_TRUE(AccessToken::LoadInstance());
    EXPECT_EQ(AccessToken::TokenInstance->Token.ToUTF8(), tokens[1]->Token.ToUTF8());

    client->PerformTokenRequest(Game::UserInfoRequest::New(), AccessToken::TokenInstance, ObjectRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(3));
    std::string email = OAuth::kGuestEmailPattern;
    email.replace(email.find("{0}"), 3, std::to_string(users[0].id));
    EXPECT_NE(events[2].find("\"email\":\"" + email + "\""), std::string::npos) << events[2];

    Ref<Game::QueryParameters> update = Game::QueryParameters::New();
    update->set_Item(String(OAuth::kText1Member), String("hello world"));
    client->PerformTokenRequest(Game::UserUpdateRequest::New(update), AccessToken::TokenInstance, ObjectRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(4));
    EXPECT_EQ(service->Users()[0].text1, "hello world");
}

TEST_F(AccountServiceTest, ScriptedFailuresReachTheFailureCallback)
{
    service->AddUser("ann", "pw");
    const std::pair<Failure, std::string> cases[] = {
        {Failure::ErrorMemberWith200, "failure:200"},
        {Failure::UnauthorizedJson, "failure:401"},
        {Failure::EmptyBody, "failure:200"},
        {Failure::Html, "failure:200"},
        {Failure::None, "token:"},
    };
    for (const auto& [failure, expected] : cases)
    {
        events.clear();
        service->FailNext(failure);
        client->LoginUser(String("ann"), String("pw"), TokenRecorder(), FailureRecorder());
        ASSERT_TRUE(WaitForEvents(1));
        EXPECT_EQ(events[0].rfind(expected, 0), 0u) << events[0];
    }
    events.clear();
    client->LoginUser(String("ann"), String("wrong"), TokenRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(events[0], "failure:400");
}

TEST_F(AccountServiceTest, NoCredentialReachesALogLineAnErrorTextOrTheRecording)
{
    const std::string recording = korvotest::MakeTempDir("recording") + "/requests.txt";
    GameServerDouble game;
    service->AddUser("ann", "hunter2-password");
    client->LoginUser(String("ann"), String("hunter2-password"), TokenRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(tokens.size(), 1u);
    ASSERT_TRUE(AccessToken::SaveInstance(tokens[0]));
    client->LoginUser(String("ann"), String("second-password"), TokenRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(2));
    service->FailNext(Failure::UnauthorizedJson);
    AccessToken::TokenInstance->Refresh(client, TokenRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(3));

    // Game requests with the saved token, recorded.
    namespace Key = Game::Protocol::ConfigKey;
    AddTextResource("config/recording", std::string("{\"") + Key::kGameServer + "\":\"" + game.BaseUrl() + "\",\"" +
                                            Key::kRequestRecording + "\":true,\"" + Key::kRequestRecordingFile + "\":\"" +
                                            recording + "\"}");
    Game::Config::Init(String("config/recording"));
    game.Route("POST", "/p", {{500, "{}", {}}});
    Game::NetMsg::Post(String("/p"), nullptr, Game::CallbackDelegate::From([this](Ref<Game::NetMsgResponse> r) {
                           events.push_back("game:" + r->www->get_error().ToUTF8());
                       }),
                       nullptr);
    ASSERT_TRUE(WaitForEvents(4));

    std::vector<std::string> texts = {korvotest::ReadFileBytes(recording)};
    ASSERT_NE(texts[0].find("/p"), std::string::npos) << "the request was recorded";
    for (const LogLine& line : log->Lines())
        texts.push_back(line.message);
    for (const Ref<Game::NetMsgResponse>& failure : failures)
        texts.push_back(failure->www->get_error().ToUTF8());
    texts.push_back(events.back()); // the game request's error text
    const std::vector<std::string> secrets = {"hunter2-password", "second-password", service->Users()[0].refreshToken,
                                              tokens[0]->Token.ToUTF8(), tokens[0]->RefreshToken.ToUTF8()};
    for (const std::string& text : texts)
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << "'" << secret << "' in: " << text;
    log->TakeAll(0);
}
}
}

namespace GameTests
{
namespace
{
TEST_F(AccountServiceTest, TheCurrentPlatformUserIsLoadedWithTheTokenOfANewGuest)
{
    AddTextResource(Game::Protocol::ConfigResource::kDefault, std::string("{\"") + OAuth::kServiceAddressKey + "\":\"" +
                                                                 service->BaseUrl() + "\",\"" + OAuth::kClientIdField +
                                                                 "\":\"" + kClientId + "\"}");
    Game::Config::Init();
    client->ProvisionGuest(TokenRecorder(), FailureRecorder());
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(tokens.size(), 1u) << events[0];
    AccessToken::TokenInstance = tokens[0];

    Game::PlatformUser::LoadCurrentUser(nullptr, Game::PlatformUser::PlatformUserLoaded::From([this](Ref<Game::PlatformUser> user) {
                                            events.push_back("user:" + std::to_string(user->id));
                                        }),
                                        FailureRecorder());
    ASSERT_TRUE(WaitForEvents(2));
    const int id = service->Users()[0].id;
    EXPECT_EQ(events[1], "user:" + std::to_string(id));
    const Ref<Game::PlatformUser> user = Game::PlatformUser::get_CurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email.ToUTF8(), Game::PlatformUser::GuestEmail(id).ToUTF8());
    EXPECT_TRUE(user->get_IsGuest());
    EXPECT_FALSE(Game::PlatformUser::get_IsCurrentUserLoggedIn());
}
}
}
