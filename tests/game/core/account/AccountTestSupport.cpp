#include "tests/game/core/account/AccountTestSupport.h"

#include "game/core/net/WebRequestUtil.h"
#include "game/core/json/JsonReader.h"
#include "tests/Shared/TestPaths.h"

namespace GameTests
{
void AccountWorld::SetUp()
{
    GameWorld::SetUp();
    SetWallTime(kNow, 0);
    Game::CredentialStore::Install(&secure, &cloud);
}

void AccountWorld::TearDown()
{
    Game::CredentialStore::Install(nullptr, nullptr);
    tokens.clear();
    failures.clear();
    GameWorld::TearDown();
}

void AccountWorld::UseFiles()
{
    folder = korvotest::MakeTempDir("account");
    Restart();
}

void AccountWorld::Restart()
{
    secureFile.reset(new SecureStore::FileStore(folder + "/credentials.store"));
    cloudFolder.reset(new CloudSave::Storage(folder + "/cloud"));
    Game::CredentialStore::Install(secureFile.get(), cloudFolder.get());
    AccessToken::TokenInstance = nullptr;
}

OAuth2Client::CallbackDelegate AccountWorld::TokenRecorder()
{
    return OAuth2Client::CallbackDelegate::From([this](Ref<AccessToken> token) {
        events.push_back("token:" + token->Token.ToUTF8() + "|" + token->RefreshToken.ToUTF8());
        tokens.push_back(token);
    });
}

OAuth2Client::FailureCallback AccountWorld::FailureRecorder()
{
    return OAuth2Client::FailureCallback::From([this](Ref<Game::NetMsgResponse> response) {
        events.push_back("failure:" + std::to_string(Game::WebRequestUtil::GetStatusCode(response->www)));
        failures.push_back(response);
    });
}

OAuth2Client::RequestCallback AccountWorld::ObjectRecorder()
{
    return [this](const Game::Json::Value& reply) { events.push_back("object:" + Game::Json::Write(reply)); };
}
}
