#include "game/automation/framework/AutoConsole.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/automation/framework/LinkText.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"
#include "game/core/protocol/AutomationRunProtocol.h"
#include "game/debug/console/ConsoleCommands.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <utility>

namespace Game
{
namespace
{
namespace ConsoleTexts = Protocol::AutomationRun::Console;
using ReravUveruv::LogType;

struct ConsoleState
{
    std::string persistencePath;
    bool paused = false;
    MessageLevel filterLevel = MessageLevel::Verbose;
    std::deque<EngineLog> engineLog;
    uint64_t exceptions = 0;
    std::string lastException;
    std::vector<AutoConsoleMessage> messages;
    std::vector<AutoConsoleMessage> held;
    ReravUveruv::LogCallback listener;
};
ConsoleState& ConsoleStateOf()
{
    static ConsoleState s_State;
    return s_State;
}
void StopListening()
{
    ConsoleState& state = ConsoleStateOf();
    if (!state.listener.IsNull())
        ReravUveruv::Application::remove_logMessageReceived(state.listener);
    state = ConsoleState();
}
[[maybe_unused]] const bool s_ConsoleReset = (ScriptRuntime::RegisterResetHook("AutoConsole", &StopListening), true);

void HandleEngineLog(ScriptRuntime::String message, ScriptRuntime::String stackTrace, LogType type)
{
    AutoConsole::GetLog(message.ToUTF8(), stackTrace.ToUTF8(), type);
}

const char* LogTypeName(LogType type)
{
    switch (type)
    {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    return "Log";
}

const std::string& PersistencePath()
{
    ConsoleState& state = ConsoleStateOf();
    if (state.persistencePath.empty())
        state.persistencePath = FillFormat(ConsoleTexts::kPersistenceFormat, {FileBroker::UnboundBaseDirectory(),
                                                                      ConfigReader::GetString(FrameworkConfigNames::kConsoleFileKey),
                                                                      ConsoleTexts::kPersistenceExtension});
    return state.persistencePath;
}
}

AutoConsoleMessage::AutoConsoleMessage(std::string text, MessageLevel level_, ConsoleMessageType type, std::string test)
    : message(std::move(text)), level(level_), messageType(type), timestamp(AutomationUtcNow()), testMethod(std::move(test))
{
}

// [SECTION] Posting
void AutoConsole::PostMessage(const std::string& message, MessageLevel level)
{
    PostMessage(AutoConsoleMessage(message, level, ConsoleMessageType::Standard, std::string()));
}
void AutoConsole::PostMessage(const std::string& message, ConsoleMessageType type)
{
    PostMessage(AutoConsoleMessage(message, MessageLevel::Abridged, type, std::string()));
}
void AutoConsole::PostMessage(const std::string& message, MessageLevel level, ConsoleMessageType type, const std::string& testMethod)
{
    PostMessage(AutoConsoleMessage(message, level, type, testMethod));
}

void AutoConsole::PostMessage(AutoConsoleMessage message)
{
    ConsoleState& state = ConsoleStateOf();
    const std::string text = message.message;
    (state.paused ? state.held : state.messages).push_back(std::move(message));
    if (!ReravUveruv::Application::get_isPlaying())
        return;
    if (Ref<Arbiter> arbiter = ReravUveruv::As<Arbiter>(AutomationMaster::get_Arbiter().Get()))
        arbiter->SendCommunication(text);
}

bool AutoConsole::get_Paused() { return ConsoleStateOf().paused; }
void AutoConsole::set_Paused(bool value)
{
    ConsoleStateOf().paused = value;
    PauseValueChanged();
}
void AutoConsole::PauseValueChanged()
{
    ConsoleState& state = ConsoleStateOf();
    if (state.paused)
        return;
    std::vector<AutoConsoleMessage> held = std::move(state.held);
    state.held = {};
    for (AutoConsoleMessage& message : held)
        state.messages.push_back(std::move(message));
}
MessageLevel AutoConsole::get_FilterLevel() { return ConsoleStateOf().filterLevel; }
void AutoConsole::set_FilterLevel(MessageLevel value) { ConsoleStateOf().filterLevel = value; }

std::array<uint8_t, 4> AutoConsole::MessageColor(ConsoleMessageType type)
{
    switch (type)
    {
    case ConsoleMessageType::Failure: return {255, 0, 0, 255};
    case ConsoleMessageType::Success: return {0, 140, 20, 255};
    case ConsoleMessageType::Neutral: return {0, 210, 225, 255};
    case ConsoleMessageType::Warning: return {225, 180, 0, 255};
    case ConsoleMessageType::Highlight: return {50, 200, 255, 255};
    default: return {0, 0, 255, 255};
    }
}

// [SECTION] Engine log capture
void AutoConsole::ListenToEngineLog()
{
    ConsoleState& state = ConsoleStateOf();
    if (!state.listener.IsNull())
        return;
    state.listener = ReravUveruv::LogCallback::From(&HandleEngineLog);
    ReravUveruv::Application::add_logMessageReceived(state.listener);
}

void AutoConsole::StopListeningToEngineLog()
{
    ConsoleState& state = ConsoleStateOf();
    if (state.listener.IsNull())
        return;
    ReravUveruv::Application::remove_logMessageReceived(state.listener);
    state.listener = ReravUveruv::LogCallback();
}

void AutoConsole::GetLog(const std::string& message, const std::string& stackTrace, LogType type)
{
    std::deque<EngineLog>& log = ConsoleStateOf().engineLog;
    log.push_back({message, stackTrace, type});
    while (log.size() > size_t(ConsoleTexts::kEngineLogCapacity))
        log.pop_front();
    if (type != LogType::Exception)
        return;
    ++ConsoleStateOf().exceptions;
    ConsoleStateOf().lastException = message;
    const bool fatal = message.find(ConsoleTexts::kFatalMarker) != std::string::npos && message.find(ConsoleTexts::kFatalSecondMarker) != std::string::npos;
    if (!fatal)
    {
        AutomationState().TestRunContext->gameExceptions.Add(message, stackTrace);
        return;
    }
    std::string detail = FillFormat(ConsoleTexts::kFatalDetailFormat, {message, stackTrace});
    if (detail.size() > size_t(ConsoleTexts::kFatalDetailLimit))
        detail = CutText(detail, ConsoleTexts::kFatalDetailCut);
    if (Ref<Arbiter> arbiter = ReravUveruv::As<Arbiter>(AutomationMaster::get_Arbiter().Get()))
    {
        arbiter->SendCommunication(ConsoleTexts::kFatalNotice);
        if (ReravUveruv::Object::IsNativeObjectAlive(arbiter.Get()))
            arbiter->SendCommunication(detail);
    }
    if (Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent())
        runner->StopAllCoroutines();
    AutomationReport::ReportUnhandledException(message, stackTrace);
}

uint64_t AutoConsole::ExceptionsReceived() { return ConsoleStateOf().exceptions; }

const std::string& AutoConsole::LastExceptionReceived() { return ConsoleStateOf().lastException; }

std::string AutoConsole::ReturnLatestLogs(int32_t count)
{
    std::deque<EngineLog>& log = ConsoleStateOf().engineLog;
    std::vector<EngineLog> taken;
    if (count >= int64_t(log.size()))
        taken.assign(log.begin(), log.end());
    else if (count > 0)
    {
        for (size_t i = log.size(); i > 0 && taken.size() < size_t(count); --i)
        {
            if (log[i - 1].message.empty())
                log.erase(log.begin() + std::ptrdiff_t(i - 1));
            else
                taken.push_back(log[i - 1]);
        }
    }
    std::string text;
    for (const EngineLog& entry : taken)
    {
        text += FillFormat(ConsoleTexts::kLogLineFormat, {entry.message, entry.stackTrace, LogTypeName(entry.type)});
        if (text.size() > size_t(ConsoleTexts::kLatestLogsLimit))
            break; // the rest would be cut away
    }
    return text.size() > size_t(ConsoleTexts::kLatestLogsLimit) ? CutText(text, ConsoleTexts::kLatestLogsLimit) : text;
}

// [SECTION] Persistence across play sessions (the editor's)
void AutoConsole::SaveConsoleMessagesForAppPlay()
{
    if (!ReravUveruv::Application::get_isEditor())
        return;
    std::string text;
    for (const AutoConsoleMessage& message : ConsoleStateOf().messages)
        text += message.message + "\n";
    FileBroker::SaveUnboundFile(PersistencePath(), text);
}

void AutoConsole::GetConsoleMessagesAfterAppPlay()
{
    if (!ReravUveruv::Application::get_isEditor())
        return;
    for (const std::string& line : FileBroker::ReadUnboundFile(PersistencePath()))
        PostMessage(AutoConsoleMessage(line, MessageLevel::Verbose, ConsoleMessageType::Standard, std::string()));
}

const std::vector<AutoConsoleMessage>& AutoConsole::Messages() { return ConsoleStateOf().messages; }
const std::vector<AutoConsoleMessage>& AutoConsole::HeldMessages() { return ConsoleStateOf().held; }
const std::deque<EngineLog>& AutoConsole::EngineLogEntries() { return ConsoleStateOf().engineLog; }

std::vector<std::pair<MessageLevel, std::string>> AutoConsole::Lines()
{
    std::vector<std::pair<MessageLevel, std::string>> lines;
    for (const AutoConsoleMessage& message : ConsoleStateOf().messages)
        lines.emplace_back(message.level, message.message);
    return lines;
}

// [SECTION] Debug console commands
std::string KorvoConsoleBroker::SendCommand(const std::string& command, const std::string& arguments)
{
    std::vector<ScriptRuntime::String> words;
    if (!arguments.empty())
    {
        size_t start = 0;
        for (;;)
        {
            const size_t blank = arguments.find(' ', start);
            words.emplace_back(arguments.substr(start, blank - start).c_str());
            if (blank == std::string::npos)
                break;
            start = blank + 1;
        }
    }
    return Console::ExecuteCommand(ScriptRuntime::String(command.c_str()), MakeConsoleArguments(words)).ToUTF8();
}

// [SECTION] Texts
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> values) { return LinkText::Fill(format, values); }

std::string LowerText(std::string text) { return LinkText::Lower(std::move(text)); }

std::string CutText(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    // Back off from a continuation byte to the start of its sequence when the sequence is cut.
    size_t start = end;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 3)
        --start;
    if (start < end && (static_cast<unsigned char>(text[start]) & 0xC0) == 0xC0)
        end = start;
    return text.substr(0, end);
}

void RegisterAutoConsoleClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<MessageLevel>(kAutomationNamespace, "MessageLevel");
    image.Enum<ConsoleMessageType>(kAutomationNamespace, "ConsoleMessageType");
}
}
