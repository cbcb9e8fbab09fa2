// The automation console: posting and holding, forwarding while playing, the engine log capture
// with its fatal exceptions, the latest logs' text and the debug console broker.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/automation/PlayMode.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/AutomationRunProtocol.h"
#include "game/debug/console/ConsoleCommands.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::LogType;
using ScriptRuntime::String;
namespace Texts = Protocol::AutomationRun::Console;

class AutoConsoleTest : public AutomationWorld
{
};

TEST_F(AutoConsoleTest, KindsHaveTheirColoursAndPostingFillsTheFields)
{
    EXPECT_EQ(int(MessageLevel::Verbose), 0);
    EXPECT_EQ(int(MessageLevel::Abridged), 1);
    const struct
    {
        int type;
        std::array<uint8_t, 4> colour;
    } cases[] = {{0, {255, 0, 0, 255}},   {1, {0, 140, 20, 255}},  {2, {0, 210, 225, 255}}, {3, {225, 180, 0, 255}},
                 {4, {50, 200, 255, 255}}, {5, {0, 0, 255, 255}}, {9, {0, 0, 255, 255}}};
    for (const auto& c : cases)
        EXPECT_EQ(AutoConsole::MessageColor(ConsoleMessageType(c.type)), c.colour) << c.type;

    SetWallTime(1798416000.0, 0);
    AutoConsole::PostMessage("detail", MessageLevel::Verbose);
    AutoConsole::PostMessage("summary", ConsoleMessageType::Success);
    AutoConsole::PostMessage("full", MessageLevel::Verbose, ConsoleMessageType::Warning, "Test_A");
    const auto& messages = AutoConsole::Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].messageType, ConsoleMessageType::Standard);
    EXPECT_EQ(messages[1].level, MessageLevel::Abridged);
    EXPECT_EQ(messages[2].testMethod, "Test_A");
    EXPECT_EQ(ReravUveruv::DateTimeTicks(messages[0].timestamp), ReravUveruv::kDateTimeTicksAtUnixEpoch + 1798416000LL * 10000000LL);
}

TEST_F(AutoConsoleTest, PausedLinesAreHeldAndFollowTheEarlierOnesAndPlayingForwardsEveryLine)
{
    PlayMode mode(false);
    Launch();
    AutoConsole::PostMessage("one", MessageLevel::Verbose);
    EXPECT_TRUE(sent.empty()) << "not playing: nothing is sent";
    mode.Set(true);
    AutoConsole::set_Paused(true);
    AutoConsole::PostMessage("held", MessageLevel::Verbose);
    AutoConsole::PostMessage("held too", MessageLevel::Abridged);
    EXPECT_EQ(AutoConsole::Messages().size(), 1u);
    EXPECT_EQ(AutoConsole::HeldMessages().size(), 2u);
    AutoConsole::set_Paused(false);
    AutoConsole::PostMessage("after", MessageLevel::Verbose);
    std::vector<std::string> texts;
    for (const auto& message : AutoConsole::Messages())
        texts.push_back(message.message);
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "held", "held too", "after"}));
    EXPECT_TRUE(AutoConsole::HeldMessages().empty());
    ASSERT_EQ(sent.size(), 3u) << "one generic message per line posted while playing, held or not";
    EXPECT_EQ(sent[0], (std::pair<std::string, std::string>{Protocol::Automation::kMessageKey, "held"}));
}

TEST_F(AutoConsoleTest, TheLogKeepsTheNewest24AndNonFatalExceptionsBecomeGameExceptions)
{
    for (int i = 0; i < 30; ++i)
        AutoConsole::GetLog("entry " + std::to_string(i), "", LogType::Log);
    const auto& log = AutoConsole::EngineLogEntries();
    ASSERT_EQ(log.size(), 24u);
    EXPECT_EQ(log.front().message, "entry 6");
    EXPECT_EQ(log.back().message, "entry 29");

    AutomationState().CurrentTestContext->TestInitialize(nullptr);
    AutoConsole::GetLog("NullReferenceException: boom", "at Here", LogType::Exception);
    AutoConsole::GetLog("FATAL but one marker", "", LogType::Exception);
    AutoConsole::GetLog("FATAL [Automation] error type only", "", LogType::Error);
    const auto& exceptions = AutomationState().TestRunContext->gameExceptions.reported;
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[0].Error, "NullReferenceException: boom");
    EXPECT_EQ(exceptions[0].ErrorDetails, "at Here");
    EXPECT_FALSE(AutomationReport::get_UnhandledException());
}

TEST_F(AutoConsoleTest, AFatalExceptionSendsTheNoticeAndTheCutDetailStopsTheRunnerAndReportsIt)
{
    Launch();
    Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    ASSERT_TRUE(runner);
    runner->StartCoroutine(String("SendTestResultsReport"));
    const std::string message = std::string(Texts::kFatalMarker) + " " + Texts::kFatalSecondMarker + " out of memory";
    for (size_t stackLength : {size_t(100), size_t(5000)})
    {
        AutoConsole::GetLog(message, std::string(stackLength, 's'), LogType::Exception);
        // The notice and the detail, then the report's upload begins.
        const auto notice = std::find_if(sent.rbegin(), sent.rend(), [](const auto& pair) { return pair.second == Texts::kFatalNotice; });
        ASSERT_NE(notice, sent.rend());
        ASSERT_NE(notice, sent.rbegin());
        const std::string& detail = std::prev(notice)->second;
        EXPECT_EQ(detail.size(), stackLength > 4000 ? 3950u : FillFormat(Texts::kFatalDetailFormat, {message, std::string(stackLength, 's')}).size());
        EXPECT_EQ(detail.rfind("Fatal exception: ", 0), 0u);
    }
    EXPECT_TRUE(AutomationReport::get_UnhandledException());
    const TestContext& test = *AutomationState().CurrentTestContext;
    EXPECT_FALSE(test.IsSuccess);
    EXPECT_EQ(test.ErrorDetails, std::string(5000, 's'));
    const auto& fails = AutomationState().TestRunContext->fails.tests;
    ASSERT_EQ(fails.size(), 1u) << "the running test's failure";
    EXPECT_EQ(fails[0].second, (std::vector<std::string>{message, std::string(100, 's'), ""}));
    EXPECT_EQ(AutomationReport::get_EntryCounter(), 2) << "reported after each fatal exception";
    EXPECT_TRUE(AutomationState().TestRunContext->gameExceptions.reported.empty());
    const size_t lines = AutoConsole::Messages().size();
    loop->Frame();
    EXPECT_EQ(AutoConsole::Messages().size(), lines) << "the runner's coroutines were stopped";
}

TEST_F(AutoConsoleTest, LatestLogsTakeAllInOrderOrTheNewestSkippingAndRemovingEmptyOnes)
{
    for (const char* text : {"a", "b", "c"})
        AutoConsole::GetLog(text, "trace", LogType::Warning);
    EXPECT_EQ(AutoConsole::ReturnLatestLogs(5), "[Warning] a trace\n[Warning] b trace\n[Warning] c trace\n");
    EXPECT_EQ(AutoConsole::ReturnLatestLogs(3), AutoConsole::ReturnLatestLogs(5)) << "a count of the size takes all";

    for (const char* text : {"d", "", "e", "f", "", "g", "h"})
        AutoConsole::GetLog(text, "", LogType::Log);
    ASSERT_EQ(AutoConsole::EngineLogEntries().size(), 10u);
    EXPECT_EQ(AutoConsole::ReturnLatestLogs(5), "[Log] h \n[Log] g \n[Log] f \n[Log] e \n[Log] d \n");
    EXPECT_EQ(AutoConsole::EngineLogEntries().size(), 8u) << "the two empty entries the walk met are gone";
    EXPECT_EQ(AutoConsole::ReturnLatestLogs(0), "");
    EXPECT_EQ(AutoConsole::ReturnLatestLogs(-3), "");

    AutoConsole::GetLog(std::string(3000, 'x'), std::string(3000, 'y'), LogType::Error);
    EXPECT_EQ(AutoConsole::ReturnLatestLogs(1).size(), 2000u);
    AutoConsole::GetLog(std::string(1991, 'x') + "\xC3\xA9", "", LogType::Error); // "[Error] " first
    EXPECT_EQ(AutoConsole::ReturnLatestLogs(1).size(), 1999u) << "a cut never splits a character";
}

TEST_F(AutoConsoleTest, TheBrokerSplitsAtEveryBlankAndPassesTheConsolesAnswers)
{
    std::vector<std::vector<std::string>> calls;
    ConsoleCommandsDatabase::RegisterCommand(String("GiveThings"), [&](const ConsoleArguments& arguments) {
        std::vector<std::string> words;
        for (size_t i = 0; i < arguments->GetLength(); ++i)
            words.push_back((*arguments)[i].ToUTF8());
        calls.push_back(words);
        return String("given");
    });
    EXPECT_EQ(KorvoConsoleBroker::SendCommand("givethings", "a  b"), "given") << "names match ignoring case";
    EXPECT_EQ(KorvoConsoleBroker::SendCommand("GiveThings", ""), "given");
    EXPECT_EQ(KorvoConsoleBroker::SendCommand("GiveThings", " "), "given");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(calls[1].empty());
    EXPECT_EQ(calls[2], (std::vector<std::string>{"", ""}));
    EXPECT_EQ(KorvoConsoleBroker::SendCommand("NoSuchThing", "x"), ConsoleCommandsDatabase::UnknownCommandText(String("NoSuchThing")).ToUTF8());
    ConsoleCommandsDatabase::ClearAll();
}

TEST_F(AutoConsoleTest, TheRunnerListensToTheEngineLogOnce)
{
    Launch();
    AutoConsole::ListenToEngineLog();
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String("engine line").Get()));
    log->TakeAll(2);
    ASSERT_EQ(AutoConsole::EngineLogEntries().size(), 1u);
    EXPECT_EQ(AutoConsole::EngineLogEntries()[0].message, "engine line");
    EXPECT_EQ(AutoConsole::EngineLogEntries()[0].type, LogType::Warning);
}

TEST_F(AutoConsoleTest, InTheEditorTheRunnerTakesBackTheLinesOfTheLastPlaySession)
{
    const std::string dir = korvotest::MakeTempDir("automation-console");
    AddTextResource(FrameworkConfigNames::kResource, "heading\nconsole_file_name=" + dir + "/console\n");
    ConfigReader::Set();
    std::ofstream(dir + "/console" + Texts::kPersistenceExtension) << "first line\nsecond line\n";
    PlayMode mode(true, true);
    Launch();
    const std::vector<std::pair<MessageLevel, std::string>> lines = AutoConsole::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<MessageLevel, std::string>{MessageLevel::Verbose, "first line"}));
    EXPECT_EQ(AutoConsole::Messages()[1].messageType, ConsoleMessageType::Standard);
    AutoConsole::SaveConsoleMessagesForAppPlay(); // writing belongs to the editor host: nothing here
    mode.Set(true, false);
    AutoConsole::GetConsoleMessagesAfterAppPlay();
    EXPECT_EQ(AutoConsole::Lines().size(), 2u) << "a device reads nothing back";
    std::filesystem::remove_all(dir);
}

TEST_F(AutoConsoleTest, FormatsTakeTheirValuesAsData)
{
    EXPECT_EQ(FillFormat("{0} and {1}, {0}", {"a{1}%s", "b"}), "a{1}%s and b, a{1}%s");
    EXPECT_EQ(FillFormat("{2}{9}", {"x"}), "") << "a missing value is empty";
}
}
}
