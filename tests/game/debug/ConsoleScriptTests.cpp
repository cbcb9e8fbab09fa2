// The console script interpreter on the frame loop: a fake text-resource folder, recording
// commands and one that raises the asynchronous-command flag.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/Rewards.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/ConsoleProtocol.h"
#include "game/debug/admin/TolvariCommands.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ScriptTexts = Protocol::Admin::Script;

class ConsoleScriptTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        account = FileAccount();
        const Ref<GameObject> host = GameObject::New(String("Admin"));
        commands = host->AddComponent<TolvariCommands>();
        loop->Frame();
        Record("rec");
        Record("other");
        ConsoleCommandsDatabase::RegisterCommand(String("req"), [this](const ConsoleArguments& args) {
            calls.push_back("req " + Join(args));
            TolvariCommands::set_AsynchCommandInProcess(true);
            return String("sent");
        });
        ConsoleCommandsDatabase::RegisterCommand(String("boom"), [](const ConsoleArguments&) -> String {
            Scripting::RaiseInvalidOperationException("handler failed");
        });
        Console::onConsoleLog += Console::OnConsoleLog::From([this](String text) { printed.push_back(text.ToUTF8()); });
    }
    void TearDown() override
    {
        commands = nullptr;
        account = nullptr;
        log->TakeAll(3);
        GameWorld::TearDown();
    }
    static std::string Join(const ConsoleArguments& args)
    {
        std::string joined;
        for (const String& word : *args)
            joined += (joined.empty() ? "[" : ",[") + word.ToUTF8() + "]";
        return joined;
    }
    void Record(const char* name)
    {
        const std::string label = name;
        ConsoleCommandsDatabase::RegisterCommand(String(name), [this, label](const ConsoleArguments& args) {
            calls.push_back(label + " " + Join(args));
            return String(label + " done");
        });
    }
    void Script(const std::string& name, const std::string& text) { AddTextResource(ScriptTexts::kFolderPrefix + name, text); }
    std::string Run(std::initializer_list<const char*> words)
    {
        std::vector<String> arguments;
        for (const char* word : words)
            arguments.emplace_back(word);
        return commands->RunScript(MakeConsoleArguments(arguments)).ToUTF8();
    }
    void Reply()
    {
        commands->StandardSuccess(nullptr);
        loop->Frame();
    }

    Ref<Account> account;
    Ref<TolvariCommands> commands;
    std::vector<std::string> calls, printed;
};

TEST_F(ConsoleScriptTest, OptionsComeBeforeTheNameAndASuffixIsDropped)
{
    Script("opts", "rec {0} {1} {2}");
    EXPECT_EQ(Run({"-VERBOSE", "opts.txt", "A", "-B"}), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"rec [A],[-B],[]"}));
    EXPECT_EQ(printed, (std::vector<std::string>{std::string(ScriptTexts::kLineEchoPrefix) + "rec {0} {1} {2}", "rec done",
                                                 ScriptTexts::kFinished}));
    EXPECT_FALSE(commands->scriptLines);

    EXPECT_EQ(Run({}), ScriptTexts::kNoScript);
    EXPECT_EQ(Run({"-verbose"}), ScriptTexts::kNoScript);
    EXPECT_EQ(Run({"missing"}), std::string(ScriptTexts::kNotFound) + ScriptTexts::kFolderPrefix + "missing");
}

TEST_F(ConsoleScriptTest, OnlyRealCommandLinesRunAndNoArgumentCarriesTheCarriageReturn)
{
    Script("lines", "// a comment\n\n   \t\nrec a b\r\n  // indented comment\nrec,x,,y\r");
    EXPECT_EQ(Run({"lines"}), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"rec [a],[b]", "rec [x],[],[y]"}));
    EXPECT_EQ(printed, (std::vector<std::string>{"rec done", "rec done"}));
}

TEST_F(ConsoleScriptTest, ArgumentsAndVariablesAreSubstitutedInWholeArguments)
{
    const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
    crew->symbol = String("ensign_a");
    crew->id = 77;
    if (!account->character)
        account->character = ScriptRuntime::New<Character>();
    if (!account->character->crew)
        account->character->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
    account->character->crew->Add(crew);
    Script("subst", ":n = 5\n:who = <ensign_a>\n:none=<<nobody>>\n:spaced = a b\n"
                    "rec {0} {1} {2} {x} {n} {who} {none} x{0}y {{1}} {spaced} {99999999999}\n{0}\n");
    EXPECT_EQ(Run({"subst", "A", "B"}), "");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "rec [A],[B],[],[x],[5],[77],[0],[x{0}y],[B],[a b],[99999999999]");
    EXPECT_EQ(printed.back(), ConsoleCommandsDatabase::UnknownCommandText(String("{0}")).ToUTF8());
}

TEST_F(ConsoleScriptTest, AssigningAgainStopsTheScriptUntilTheClearDirective)
{
    Script("again", ":n = 5\n:n = 6\nrec never");
    Run({"again"});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log->Take(4, "same key"));
    EXPECT_NE(commands->lastExceptionMessage.ToUTF8().find("same key"), std::string::npos);
    ASSERT_TRUE(commands->scriptLines);
    EXPECT_EQ(commands->scriptLineIndex, 2);

    Script("cleared", "::clear\n:n = 6\nrec {n}\n:clearer\n");
    Run({"cleared"});
    EXPECT_EQ(calls, (std::vector<std::string>{"rec [6]"}));
    EXPECT_EQ(printed.back(), ConsoleCommandsDatabase::UnknownCommandText(String(":clearer")).ToUTF8());
}

TEST_F(ConsoleScriptTest, UnknownCommandsGoOnAndAHandlerErrorStopsTheScript)
{
    Script("errors", "nosuch 1\nrec a\nboom\nrec b\n");
    Run({"errors"});
    EXPECT_EQ(calls, (std::vector<std::string>{"rec [a]"}));
    EXPECT_EQ(printed.front(), ConsoleCommandsDatabase::UnknownCommandText(String("nosuch")).ToUTF8());
    EXPECT_TRUE(log->Take(4, "handler failed"));
    ASSERT_TRUE(commands->scriptLines);
    EXPECT_EQ(commands->scriptLines->GetLength(), 5u);

    Script("negative", "rec {-1}\nrec after");
    Run({"negative", "A"});
    EXPECT_TRUE(log->Take(4, "IndexOutOfRange"));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ConsoleScriptTest, RequestFreeLinesRunInOneFrameAndARequestHoldsTheNextLine)
{
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += "rec " + std::to_string(i) + "\n";
    Script("ten", ten);
    EXPECT_EQ(Run({"ten"}), "");
    EXPECT_EQ(calls.size(), 10u);
    EXPECT_FALSE(commands->scriptLines);

    calls.clear();
    printed.clear();
    Script("wait", "req 1\nrec after\n");
    Run({"wait"});
    EXPECT_EQ(calls, (std::vector<std::string>{"req [1]"}));
    for (int i = 0; i < 3; ++i)
        loop->Frame();
    EXPECT_EQ(calls.size(), 1u);
    Reply();
    EXPECT_EQ(calls, (std::vector<std::string>{"req [1]", "rec [after]"}));
    EXPECT_EQ(printed, (std::vector<std::string>{"sent", Protocol::Admin::kRequestSucceeded, "rec done"}));
}

TEST_F(ConsoleScriptTest, ASecondScriptReplacesTheLinesAndTheWaitingRunAlternatesWithIt)
{
    Script("first", "req first\nrec first-2\nrec first-3\n");
    Script("second", "other s1\nreq s2\nother s3\nother s4\n");
    Run({"first"});
    ASSERT_EQ(calls, (std::vector<std::string>{"req [first]"}));
    // The second run starts while the first waits, replacing the line list and position; the
    // flag is still raised, so it waits after its first line too.
    Run({"second"});
    EXPECT_EQ(calls, (std::vector<std::string>{"req [first]", "other [s1]"}));
    // The reply lowers the flag: the first run goes on in the second script and raises it again.
    Reply();
    EXPECT_EQ(calls, (std::vector<std::string>{"req [first]", "other [s1]", "req [s2]"}));
    ASSERT_TRUE(commands->scriptLines);
    EXPECT_EQ(commands->scriptLineIndex, 2);
    Reply();
    EXPECT_EQ(calls, (std::vector<std::string>{"req [first]", "other [s1]", "req [s2]", "other [s3]", "other [s4]"}));
    EXPECT_FALSE(commands->scriptLines);
}

TEST_F(ConsoleScriptTest, AnyScriptBytesRunOrStopWithALoggedError)
{
    const std::string cases[] = {"{", "<", ":", "=", "{-1}", ":=", "::", ":a==", "rec {", "rec }{", "rec <>", ":x = <>",
                                 std::string(1 << 20, 'x'), std::string("\xff\xfe\x00\x01rec", 7), "rec ,,,\t\t"};
    int i = 0;
    for (const std::string& text : cases)
    {
        const std::string name = "bytes" + std::to_string(i++);
        Script(name, text);
        commands->scriptVariables->Clear();
        Run({name.c_str()});
    }
    log->TakeAll(4);
    EXPECT_FALSE(commands->asyncCommandInProcess);
}
}
}
