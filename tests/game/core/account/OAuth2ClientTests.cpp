// The account client over the scripted transport: the grants' form fields and headers, the token
// requests' addresses and headers, which replies succeed, and the reply helpers.
#include "tests/game/core/account/AccountTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/account/Base64.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/PlatformService.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/WWW.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
namespace OAuth = Game::Protocol::OAuth;
constexpr const char* kBase = "https://accounts.test/v1";

std::string Esc(const std::string& text) { return ReravUveruv::WWW::EscapeURL(String(text)).ToUTF8(); }
std::string Field(const char* name, const std::string& value) { return std::string(name) + "=" + Esc(value); }

class OAuth2ClientTest : public AccountWorld
{
protected:
    void SetUp() override
    {
        AccountWorld::SetUp();
        Transport().Clear();
        client = OAuth2Client::New(String(kBase), String(kClientId));
    }
    void TearDown() override
    {
        client = nullptr;
        Game::PlatformService::Reset();
        loop->Frame();
        AccountWorld::TearDown();
    }
    static ScriptedTransport& Transport() { return ScriptedTransport::Get(); }
    const ScriptedTransport::Request& Last() { return Transport().At(Transport().Count() - 1); }
    void Answer(int status, const std::string& body)
    {
        Transport().Reply(Transport().Count() - 1, status, body);
        loop->Frame();
    }
    Ref<OAuth2Client> client;
};

// [SECTION] What goes out
TEST_F(OAuth2ClientTest, EachGrantSendsItsFieldsInOrder)
{
    const std::string id = Field(OAuth::kClientIdField, kClientId);
    const struct
    {
        const char* what;
        std::function<void()> call;
        std::string url, body;
    } grants[] = {
        {"password", [&] { client->LoginUser(String("ann"), String("p&ss w"), TokenRecorder(), FailureRecorder()); },
         std::string(kBase) + "/" + OAuth::kTokenPath,
         Field(OAuth::kGrantTypeField, OAuth::kPasswordGrant) + "&" + Field(OAuth::kUserNameField, "ann") + "&" +
             Field(OAuth::kPasswordField, "p&ss w") + "&" + id},
        {"provider",
         [&] { client->LoginThirdParty(String(OAuth::kSocialProvider), String("ptok"), String("42"), TokenRecorder(), FailureRecorder()); },
         std::string(kBase) + "/" + OAuth::kTokenPath,
         Field(OAuth::kGrantTypeField, OAuth::kProviderGrant) + "&" + Field(OAuth::kProviderField, OAuth::kSocialProvider) + "&" +
             Field(OAuth::kProviderTokenField, "ptok") + "&" + Field(OAuth::kProviderUserIdField, "42") + "&" + id},
        {"refresh", [&] { client->RefreshToken(String("r/1"), TokenRecorder(), FailureRecorder()); },
         std::string(kBase) + "/" + OAuth::kTokenPath,
         Field(OAuth::kGrantTypeField, OAuth::kRefreshGrant) + "&" + Field(OAuth::kRefreshTokenField, "r/1")},
        {"registration", [&] { client->RegisterUser(String("ann"), String("pw"), TokenRecorder(), FailureRecorder()); },
         std::string(kBase) + "/" + OAuth::kUsersPath, Field(OAuth::kUserNameField, "ann") + "&" + Field(OAuth::kPasswordField, "pw")},
        {"guest (a name without a password)",
         [&] { client->RegisterUser(String("ann"), String(), TokenRecorder(), FailureRecorder()); },
         std::string(kBase) + "/" + OAuth::kUsersPath, std::string(OAuth::kPlaceholderField) + "="},
    };
    const std::string clientAuthorization = "Bearer " + Game::Base64::Encode(std::string(kClientId) + ":");
    for (const auto& grant : grants)
    {
        grant.call();
        ASSERT_EQ(Transport().Count() > 0, true);
        EXPECT_EQ(Last().method, "POST") << grant.what;
        EXPECT_EQ(Last().url, grant.url) << grant.what;
        EXPECT_EQ(Last().body, grant.body) << grant.what;
        EXPECT_EQ(Last().Header(OAuth::kClientHeaderName), OAuth::kClientHeaderValue) << grant.what;
        const bool provisioning = grant.url.ends_with(OAuth::kUsersPath);
        EXPECT_EQ(Last().Header(OAuth::kAuthorizationHeader), provisioning ? clientAuthorization : "<absent>") << grant.what;
    }
    client->ProvisionGuest(TokenRecorder(), FailureRecorder());
    EXPECT_EQ(Last().body, std::string(OAuth::kPlaceholderField) + "=");
    EXPECT_EQ(Last().Header(OAuth::kAuthorizationHeader), clientAuthorization);
}

TEST_F(OAuth2ClientTest, TokenRequestsCarryTheSchemeAroundTheRawToken)
{
    const Ref<AccessToken> token = AccessToken::New(String("raw+token/="));
    client->PerformTokenRequest(Game::UserInfoRequest::New(), token, ObjectRecorder(), FailureRecorder());
    EXPECT_EQ(Last().method, "GET");
    EXPECT_EQ(Last().url, std::string(kBase) + "/" + OAuth::kUsersPath + "?") << "the separator and an empty query";
    EXPECT_EQ(Last().Header(OAuth::kAuthorizationHeader), "Bearer raw+token/=");
    EXPECT_EQ(Last().Header(OAuth::kContentTypeHeader), OAuth::kContentTypeValue);
    EXPECT_EQ(Last().Header(OAuth::kClientHeaderName), OAuth::kClientHeaderValue);

    Ref<Game::QueryParameters> parameters = Game::QueryParameters::New();
    parameters->set_Item(String("text 1"), String("a&b"));
    parameters->set_Item(String("email"), String("x@y"));
    const Ref<Game::UserUpdateRequest> update = Game::UserUpdateRequest::New(parameters);
    EXPECT_EQ(update->RequestTimeout, 10);
    client->PerformTokenRequest(update, token, ObjectRecorder(), FailureRecorder());
    EXPECT_EQ(Last().method, "POST");
    EXPECT_EQ(Last().url, std::string(kBase) + "/" + OAuth::kUserUpdatePath);
    EXPECT_EQ(Last().body, Esc("text 1") + "=" + Esc("a&b") + "&email=" + Esc("x@y"));
}

// [SECTION] What comes back
TEST_F(OAuth2ClientTest, AGrantSucceedsOnlyWithAnObjectWithoutTheErrorMember)
{
    const struct
    {
        int status;
        std::string body;
        std::string event;
    } replies[] = {
        {200, R"({"access_token":"a1","refresh_token":"r1","expires_in":90000000})", "token:a1|r1"},
        {200, R"({"access_token":"a1","error":"slow_down"})", "failure:200"},
        {200, "", "failure:200"},
        {200, "<html>oops</html>", "failure:200"},
        {200, "[1]", "failure:200"},
        {401, R"({"access_token":"a1"})", "failure:401"},
        {200, R"({"access_token":"a1","expires_in":"soon"})", "failure:200"}, // a lifetime that is no integer
    };
    for (const auto& reply : replies)
    {
        events.clear();
        client->RefreshToken(String("r"), TokenRecorder(), FailureRecorder());
        Answer(reply.status, reply.body);
        EXPECT_EQ(events, std::vector<std::string>{reply.event}) << reply.body;
    }
    events.clear();
    client->RefreshToken(String("r"), TokenRecorder(), FailureRecorder());
    Transport().Fail(Transport().Count() - 1, 7, "Couldn't connect to server");
    loop->Frame();
    EXPECT_EQ(events, std::vector<std::string>{"failure:503"}) << "no response at all";
}

TEST_F(OAuth2ClientTest, AGrantWithoutLifetimeGivesATokenExpiredAtOnce)
{
    client->LoginUser(String("ann"), String("pw"), TokenRecorder(), FailureRecorder());
    Answer(200, R"({"access_token":7})");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_TRUE(tokens[0]->Token.IsNull()) << "a member of another kind is null";
    EXPECT_EQ(tokens[0]->RefreshToken.ToUTF8(), "") << "an absent member is empty";
    EXPECT_TRUE(tokens[0]->get_IsExpired());
}

TEST_F(OAuth2ClientTest, ATokenRequestTakesAnyObjectEvenWithAnErrorStatus)
{
    const Ref<AccessToken> token = AccessToken::New(String("t"));
    client->PerformTokenRequest(Game::UserInfoRequest::New(), token, ObjectRecorder(), FailureRecorder());
    Answer(401, R"({"error":"invalid_token"})");
    client->PerformTokenRequest(Game::UserInfoRequest::New(), token, ObjectRecorder(), FailureRecorder());
    Answer(200, "<html></html>");
    EXPECT_EQ(events, (std::vector<std::string>{R"(object:{"error":"invalid_token"})", "failure:200"}));
}

TEST_F(OAuth2ClientTest, WithoutAFailureCallbackTheErrorPopupShowsWithTheUIUnlocked)
{
    Game::UIMgr::get_Instance()->set_IsUILocked(true);
    client->ProvisionGuest(TokenRecorder(), nullptr);
    Answer(500, "");
    const Ref<Game::ErrorPanel> popup = Game::UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(events.empty());
}

TEST_F(OAuth2ClientTest, TheReplyHelpersTellAbsentFromAnotherKind)
{
    const Game::Json::Value reply = Game::Json::Read(
        R"({"s":"text","n":12,"f":2.5,"g":3.5,"t":" -9 ","b":true,"z":null,"o":{"k":1},"l":[1],"bad":"x1","huge":1e30})");
    const Game::Json::ArrayDict& object = *reply.AsDict();
    EXPECT_EQ(OAuth2Client::GetString("s", object).ToUTF8(), "text");
    EXPECT_TRUE(OAuth2Client::GetString("n", object).IsNull());
    EXPECT_FALSE(OAuth2Client::GetString("absent", object).IsNull());
    EXPECT_EQ(OAuth2Client::GetString("absent", object).ToUTF8(), "");

    const std::pair<const char*, int64_t> integers[] = {{"n", 12}, {"f", 2}, {"g", 4}, {"t", -9}, {"b", 1}, {"z", 0}, {"absent", 0}};
    for (const auto& [key, value] : integers)
        EXPECT_EQ(OAuth2Client::GetInteger(key, object), value) << key;
    const std::pair<const char*, const char*> refused[] = {
        {"bad", "System.FormatException"}, {"huge", "System.OverflowException"}, {"o", "System.InvalidCastException"}};
    for (const auto& [key, exception] : refused)
        EXPECT_EQ(scripttest::Raised([&, name = key] { OAuth2Client::GetInteger(name, object); }).first, exception) << key;

    EXPECT_TRUE(OAuth2Client::GetTable("o", object).IsDict());
    EXPECT_TRUE(OAuth2Client::GetTable("l", object).IsNull());
    EXPECT_EQ(OAuth2Client::GetTable("absent", object).AsDict()->get_Count(), 0);
    EXPECT_TRUE(OAuth2Client::FromBase64(String("%%")).IsNull());
    EXPECT_EQ(OAuth2Client::FromBase64(String("w6k=")).ToUTF8(), "\xC3\xA9");
}
}
}
