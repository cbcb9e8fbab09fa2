#pragma once
// The admin command set for handler tests over the scripted transport: a filed account holding the
// admin right, a captain, the command component started, the console's printed lines, and the
// requests decoded.
//
//     const String text = commands->Give(Args({"tritanium", "5"}));
//     EXPECT_EQ(Requests().size(), 1u);

#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/store/Entitlements.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace GameTests
{
class AdminCommandRig : public NetMsgWorld
{
protected:
    void SetUp() override
    {
        NetMsgWorld::SetUp();
        ScriptedTransport::Get().Clear();
        account = FileAccount();
        account->entitlements = ScriptRuntime::New<Game::EntitlementInfo>();
        account->entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Entitlement>>>();
        account->entitlements->claimed = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Entitlement>>>();
        const Ref<Game::Entitlement> right = ScriptRuntime::New<Game::Entitlement>();
        right->symbol = String(Game::Protocol::AccountMember::kAdminEntitlement);
        account->entitlements->claimed->Add(right);
        captain = account->character ? account->character : ScriptRuntime::New<Game::Character>();
        account->character = captain;
        host = ReravUveruv::GameObject::New(String("Admin"));
        commands = host->AddComponent<Game::TolvariCommands>();
        loop->Frame();
        log->TakeAll(3);
        Game::Console::onConsoleLog += Game::Console::OnConsoleLog::From([this](String text) { printed.push_back(text.ToUTF8()); });
    }
    void TearDown() override
    {
        Game::Console::onConsoleLog = Game::Console::OnConsoleLog();
        commands = nullptr;
        host = nullptr;
        captain = nullptr;
        account = nullptr;
        NetMsgWorld::TearDown();
    }
    static Game::ConsoleArguments Args(std::initializer_list<const char*> words)
    {
        const Game::ConsoleArguments arguments = ScriptRuntime::NewArray<String>(words.size());
        size_t i = 0;
        for (const char* word : words)
            (*arguments)[i++] = String(word);
        return arguments;
    }
    // The handler's text for the typed words.
    std::string Run(Game::TolvariCommands::Handler handler, const std::vector<const char*>& words)
    {
        const Game::ConsoleArguments arguments = ScriptRuntime::NewArray<String>(words.size());
        for (size_t i = 0; i < words.size(); ++i)
            (*arguments)[i] = String(words[i]);
        return ((*commands).*handler)(arguments).ToUTF8();
    }
    // Every request sent since the last Clear, decoded.
    static std::vector<ScriptedTransport::Captured> Requests() { return ScriptedTransport::Get().Captures(); }
    // Answers every request not answered yet with the status, then runs a frame.
    void AnswerAll(int status, const std::string& body = R"({"action":"plain"})")
    {
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
            if (!ScriptedTransport::Get().At(i).answered)
                ScriptedTransport::Get().Reply(i, status, body);
        loop->Frame();
    }

    Ref<Game::Account> account;
    Ref<Game::Character> captain;
    Ref<ReravUveruv::GameObject> host;
    Ref<Game::TolvariCommands> commands;
    std::vector<std::string> printed;
};
}
