#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/core/config/Config.h"

namespace GameTests
{
void NetMsgWorld::SetUp()
{
    GameWorld::SetUp();
    LoadConfig(kHost, false);
    Game::AccessToken::TokenInstance = Game::AccessToken::New(String(kToken));
}

void NetMsgWorld::TearDown()
{
    responses.clear();
    // Coroutines still waiting hold their requests: the host goes first.
    NetMsg::Reset();
    loop->Frame();
    GameWorld::TearDown();
}

void NetMsgWorld::LoadConfig(const std::string& host, bool record, const std::string& recordFile)
{
    namespace Key = Game::Protocol::ConfigKey;
    static int s_Loads = 0;
    const std::string path = "config/test" + std::to_string(++s_Loads); // each load its own resource
    AddTextResource(path, std::string("{\"") + Key::kGameServer + "\":\"" + host + "\",\"" + Key::kRequestRecording +
                              "\":" + (record ? "true" : "false") + ",\"" + Key::kRequestRecordingFile + "\":\"" +
                              recordFile + "\"}");
    Game::Config::Init(String(path));
}

CallbackDelegate NetMsgWorld::Recorder(const std::string& name)
{
    return CallbackDelegate::From([this, name](Ref<NetMsg::Response> response) {
        events.push_back(name + ":" + std::to_string(response ? response->responseData.size() : 0));
        responses.push_back(response);
    });
}
}
