#pragma once
// What the quest screens' tests share: the UI harness against the loopback game server with the
// signed-in captain, the conversation screen built by its builder, the error panel and the
// confirmation popup, and the calls the server received.
#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/MissionScreens.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GameTests
{
class QuestScreensTest : public GameUITests::GameUITest
{
protected:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;
    using String = ScriptRuntime::String;

    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken("tok");
        UseGameServer(resources, server.BaseUrl(), "tok");
        captain = FileAccount()->character;
        built = Game::Screens::BuildMissionResponsePanel(Game::Screens::ScreenStyle());
        panel = built.root->GetComponent<Game::MissionResponsePanel>();
        errorPanel = MakePanel<Game::ErrorPanel>("Error");
        confirmation = MakePanel<Game::ConfirmationPopupPanel>("Confirmation");
        RunFrames(2);
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        panel = nullptr;
        errorPanel = nullptr;
        confirmation = nullptr;
        built = Game::Screens::BuiltScreen();
        captain = nullptr;
        Game::NetMsg::Reset();
        RunFrames(1);
        Game::AccessToken::TokenInstance = nullptr;
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    template <class T>
    static void Load(T& record, const std::string& json)
    {
        Game::LoadStream stream(Game::Json::Read(json), 0);
        record.Serialize(stream);
    }
    // The calls of the path the server received, in order.
    std::vector<GameServerDouble::Call> CallsOf(const std::string& path) const
    {
        std::vector<GameServerDouble::Call> own;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == path)
                own.push_back(call);
        return own;
    }
    // The value of the query's first parameter of that name ("" without it).
    static std::string Param(const GameServerDouble::Call& call, const std::string& name)
    {
        for (const auto& [key, value] : call.query)
            if (key == name)
                return value;
        return "";
    }
    // How many times the server was told the animation quest's animation completed.
    size_t AnimationsCompleted(int id) const
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : CallsOf(Game::Protocol::MissionRequest::kCompleteAnimationPath))
            count += Param(call, Game::Protocol::MissionRequest::kIdParam) == std::to_string(id);
        return count;
    }
    // Frames with a little wall time for the loopback server's thread.
    void Settle(int frames = 20)
    {
        for (int i = 0; i < frames; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    GameServerDouble server;
    ResourceRegistry resources;
    Ref<Game::Character> captain;
    Game::Screens::BuiltScreen built;
    Ref<Game::MissionResponsePanel> panel;
    Ref<Game::ErrorPanel> errorPanel;
    Ref<Game::ConfirmationPopupPanel> confirmation;
};
} // namespace GameTests
