// The console's command registry and the Console facade, as one case table and the log path.
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/ConsoleProtocol.h"
#include "game/debug/console/ConsoleCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::String;
namespace Texts = Protocol::Console::Registry;

std::string Unknown(const std::string& upper) { return Texts::kUnknownPrefix + upper + Texts::kUnknownSuffix; }

// A handler that records its arguments (or that none came) and answers with the name given.
struct Recorder
{
    std::vector<std::vector<std::string>> calls;
    bool sawNull = false;
    ConsoleCommand::ConsoleCommandCallback Handler(const std::string& answer)
    {
        return [this, answer](const ConsoleArguments& args) {
            sawNull |= !args;
            std::vector<std::string> words;
            if (args)
                for (const String& word : *args)
                    words.push_back(word.ToUTF8());
            calls.push_back(words);
            return String(answer);
        };
    }
};

class ConsoleRegistryTest : public GameWorld
{
protected:
    Recorder recorder;
};

TEST_F(ConsoleRegistryTest, LookupIgnoresLetterCaseAndUnknownNamesComeBackUpperCased)
{
    ConsoleCommandsDatabase::RegisterCommand(String("give"), String("d"), String("u"), recorder.Handler("given"));
    const struct
    {
        const char* typed;
        std::string expected;
    } cases[] = {
        {"give", "given"}, {"GIVE", "given"}, {"Give", "given"}, {"gIvE", "given"}, {"foo", Unknown("FOO")}, {"Foo9", Unknown("FOO9")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConsoleCommandsDatabase::ExecuteCommand(String(c.typed)).ToUTF8(), c.expected) << c.typed;
    EXPECT_TRUE(ConsoleCommandsDatabase::HasCommand(String("GiVe")));
    EXPECT_FALSE(ConsoleCommandsDatabase::HasCommand(String("gives")));
    ScriptRuntime::Ref<ConsoleCommand> found;
    EXPECT_TRUE(ConsoleCommandsDatabase::TryGetCommand(String("GIVE"), found));
    EXPECT_EQ(found->get_description().ToUTF8(), "d");
    EXPECT_FALSE(ConsoleCommandsDatabase::TryGetCommand(String("nope"), found));
    EXPECT_FALSE(found);
    EXPECT_EQ(Console::ExecuteCommand(String("GIVE")).ToUTF8(), "given");
}

TEST_F(ConsoleRegistryTest, SeveralNamesMakeOneEntryEachAndADuplicateStopsTheArrayThere)
{
    ConsoleCommandsDatabase::RegisterCommand({String("a"), String("b"), String("c")}, String("desc"), String("use"),
                                             recorder.Handler("abc"));
    const auto all = ConsoleCommandsDatabase::AllCommands();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0].Get(), all[1].Get());
    for (const auto& command : all)
    {
        EXPECT_EQ(command->get_description().ToUTF8(), "desc");
        EXPECT_EQ(command->get_usage().ToUTF8(), "use");
    }

    ConsoleCommandsDatabase::RegisterCommand(String("x"), String("old"), String("old"), recorder.Handler("old"));
    const auto raised = scripttest::Raised([&] {
        ConsoleCommandsDatabase::RegisterCommand({String("p"), String("X"), String("q")}, String("new"), String("new"),
                                                 recorder.Handler("new"));
    });
    EXPECT_EQ(raised.first, "System.ArgumentException");
    EXPECT_TRUE(ConsoleCommandsDatabase::HasCommand(String("p")));
    EXPECT_FALSE(ConsoleCommandsDatabase::HasCommand(String("q")));
    EXPECT_EQ(ConsoleCommandsDatabase::ExecuteCommand(String("x")).ToUTF8(), "old");
    EXPECT_EQ(ConsoleCommandsDatabase::GetCommand(String("X"))->get_description().ToUTF8(), "old");
    const std::vector<String> names = ConsoleCommandsDatabase::AllNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[3].ToUTF8(), "x");
    EXPECT_EQ(names[4].ToUTF8(), "p");
}

TEST_F(ConsoleRegistryTest, BlankTextsBecomeTheDefaultsOnlyInTheConstructor)
{
    ConsoleCommandsDatabase::RegisterCommand(String("blank"), String(" \t "), String(""), recorder.Handler(""));
    ConsoleCommandsDatabase::RegisterCommand(String("word"), String("  word "), String(" u "), recorder.Handler(""));
    ConsoleCommandsDatabase::RegisterCommand(String("bare"), recorder.Handler(""));
    const auto blank = ConsoleCommandsDatabase::GetCommand(String("blank"));
    EXPECT_EQ(blank->get_description().ToUTF8(), Texts::kDefaultDescription);
    EXPECT_EQ(blank->get_usage().ToUTF8(), Texts::kDefaultUsage);
    EXPECT_EQ(ConsoleCommandsDatabase::GetCommand(String("word"))->get_description().ToUTF8(), "  word ");
    EXPECT_EQ(ConsoleCommandsDatabase::GetCommand(String("word"))->get_usage().ToUTF8(), " u ");
    EXPECT_EQ(ConsoleCommandsDatabase::GetCommand(String("bare"))->get_description().ToUTF8(), Texts::kDefaultDescription);
    EXPECT_EQ(ConsoleCommandsDatabase::GetCommand(String("bare"))->get_usage().ToUTF8(), Texts::kDefaultUsage);

    blank->set_description(String("  "));
    blank->set_usage(String(""));
    EXPECT_EQ(blank->get_description().ToUTF8(), "  ");
    EXPECT_EQ(blank->get_usage().ToUTF8(), "");
}

TEST_F(ConsoleRegistryTest, ClearAllEmptiesTheTableAndTheSameSetRegistersAgain)
{
    const auto registerSet = [&] {
        ConsoleCommandsDatabase::RegisterCommand({String("one"), String("two")}, String(""), String(""), recorder.Handler("r"));
        ConsoleCommandsDatabase::RegisterCommand(String("three"), recorder.Handler("r"));
    };
    registerSet();
    ConsoleCommandsDatabase::ClearAll();
    EXPECT_TRUE(ConsoleCommandsDatabase::AllCommands().empty());
    for (const char* name : {"one", "two", "three"})
        EXPECT_EQ(ConsoleCommandsDatabase::ExecuteCommand(String(name)).ToUTF8(), Unknown(ConsoleUpper(String(name)).ToUTF8()));
    EXPECT_EQ(scripttest::Raised([] { ConsoleCommandsDatabase::GetCommand(String("one")); }).first, "System.Collections.Generic.KeyNotFoundException");
    EXPECT_EQ(scripttest::Raised(registerSet).first, "nothing");
    EXPECT_EQ(ConsoleCommandsDatabase::AllCommands().size(), 3u);
}

TEST_F(ConsoleRegistryTest, HandlersGetTheArgumentsAsGivenAndTheirErrorsReachTheCaller)
{
    ConsoleCommandsDatabase::RegisterCommand(String("rec"), recorder.Handler("ok"));
    ConsoleCommandsDatabase::ExecuteCommand(String("rec"));
    ConsoleCommandsDatabase::ExecuteCommand(String("rec"), ConsoleArguments());
    ConsoleCommandsDatabase::ExecuteCommand(String("REC"), {String("a"), String(""), String("b")});
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_FALSE(recorder.sawNull);
    EXPECT_TRUE(recorder.calls[0].empty());
    EXPECT_TRUE(recorder.calls[1].empty());
    EXPECT_EQ(recorder.calls[2], (std::vector<std::string>{"a", "", "b"}));

    ConsoleCommandsDatabase::RegisterCommand(String("boom"), [](const ConsoleArguments&) -> String {
        Scripting::RaiseInvalidOperationException("boom");
    });
    EXPECT_EQ(scripttest::Raised([] { ConsoleCommandsDatabase::ExecuteCommand(String("boom")); }),
              (std::pair<std::string, std::string>{"System.InvalidOperationException", "boom"}));
    // A handler may clear the table it was found in.
    ConsoleCommandsDatabase::RegisterCommand(String("wipe"), [](const ConsoleArguments&) {
        ConsoleCommandsDatabase::ClearAll();
        return String("wiped");
    });
    EXPECT_EQ(ConsoleCommandsDatabase::ExecuteCommand(String("wipe")).ToUTF8(), "wiped");
    EXPECT_TRUE(ConsoleCommandsDatabase::AllCommands().empty());
}

TEST_F(ConsoleRegistryTest, LogWritesOneInformationLineThenCallsTheListenersInOrder)
{
    Console::Log(String("alone"));
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].type, 3);
    EXPECT_EQ(log->Lines()[0].message, "alone");

    std::vector<std::string> heard;
    Console::onConsoleLog += Console::OnConsoleLog::From([&](String text) { heard.push_back("first " + text.ToUTF8()); });
    Console::onConsoleLog += Console::OnConsoleLog::From([&](String text) {
        heard.push_back("second " + text.ToUTF8() + " after " + std::to_string(log->Lines().size()) + " lines");
    });
    Console::Log(String("hi"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first hi", "second hi after 2 lines"}));
    EXPECT_EQ(log->Messages(3), (std::vector<std::string>{"alone", "hi"}));
}
}
}
