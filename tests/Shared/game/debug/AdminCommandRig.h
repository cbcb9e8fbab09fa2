#pragma once
// The admin command set for handler tests over the scripted transport: a filed account holding the
// admin right, a captain, the command component started, the console's printed lines, and the
// requests decoded.
//
//     const String text = commands->Give(Args({"tritanium", "5"}));
//     EXPECT_EQ(Requests().size(), 1u);

#include "tests/Shared/game/debug/AdminRight.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/game/core/net/NetMsgTestSupport.h"

#include <gtest/gtest.h>

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/store/Entitlements.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
// One request a handler is expected to send: its path and ordered key/value pairs.
struct SentRequest
{
    std::string path;
    std::vector<std::pair<std::string, std::string>> pairs;
};

// One row of a handler's case table: the arguments, the returned text ("" : not checked; kHelp:
// a usage text), the requests sent and the flag before the reply.
struct HandlerCase
{
    const char* what;
    Game::TolvariCommands::Handler handler;
    std::vector<const char*> args;
    std::string returned;
    std::vector<SentRequest> sent;
    bool flag;
};

inline constexpr char kHelp[] = "<help>";

// A call that must raise (a strict number) before anything is sent.
using RaisingCase = std::pair<Game::TolvariCommands::Handler, std::vector<const char*>>;

class AdminCommandRig : public NetMsgWorld
{
protected:
    void SetUp() override
    {
        NetMsgWorld::SetUp();
        ScriptedTransport::Get().Clear();
        account = FileAccount();
        GiveAdminRight(*account);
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

    // Runs each case on a fresh transport and a lowered flag, then answers its requests with 200:
    // the reply lowers the flag.
    void CheckCases(const std::vector<HandlerCase>& cases)
    {
        for (const HandlerCase& c : cases)
        {
            ScriptedTransport::Get().Clear();
            commands->asyncCommandInProcess = false;
            const std::string returned = ((*commands).*c.handler)(Words(c.args)).ToUTF8();
            if (c.returned == kHelp)
                EXPECT_NE(returned.find("Usage: "), std::string::npos) << c.what << ": " << returned;
            else if (!c.returned.empty())
                EXPECT_EQ(returned, c.returned) << c.what;
            const std::vector<ScriptedTransport::Captured> requests = Requests();
            ASSERT_EQ(requests.size(), c.sent.size()) << c.what;
            for (size_t i = 0; i < requests.size(); ++i)
            {
                EXPECT_EQ(requests[i].path, c.sent[i].path) << c.what;
                EXPECT_EQ(requests[i].pairs, c.sent[i].pairs) << c.what;
            }
            EXPECT_EQ(commands->asyncCommandInProcess, c.flag) << c.what;
            AnswerAll(200);
            EXPECT_FALSE(commands->asyncCommandInProcess) << c.what << ": the reply lowers the flag";
        }
    }
    void CheckRaisesBeforeSending(const std::vector<RaisingCase>& cases)
    {
        for (const auto& [handler, words] : cases)
        {
            ScriptedTransport::Get().Clear();
            commands->asyncCommandInProcess = false;
            EXPECT_ANY_THROW(((*commands).*handler)(Words(words))) << words[0];
            EXPECT_EQ(ScriptedTransport::Get().Count(), 0u) << words[0];
            EXPECT_FALSE(commands->asyncCommandInProcess) << words[0];
        }
    }
    // Arguments of any words, for a table's rows.
    static Game::ConsoleArguments Words(const std::vector<const char*>& words)
    {
        const Game::ConsoleArguments arguments = ScriptRuntime::NewArray<String>(words.size());
        for (size_t i = 0; i < words.size(); ++i)
            (*arguments)[i] = String(words[i]);
        return arguments;
    }

    Ref<Game::Account> account;
    Ref<Game::Character> captain;
    Ref<ReravUveruv::GameObject> host;
    Ref<Game::TolvariCommands> commands;
    std::vector<std::string> printed;
};
}
