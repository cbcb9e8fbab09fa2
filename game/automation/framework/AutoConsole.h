#pragma once
// AutoConsole: the framework's own log. Every posted line is kept with its level and kind and, while
// the application plays, goes to the automation server; the console also keeps the newest engine
// log entries for failure reports, records the game's exceptions and ends the run on a fatal one.
// KorvoConsoleBroker types debug console commands for the tests.

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game
{
enum class MessageLevel : int32_t
{
    Verbose = 0,
    Abridged = 1,
};

enum class ConsoleMessageType : int32_t
{
    Failure = 0,
    Success = 1,
    Neutral = 2,
    Warning = 3,
    Highlight = 4,
    Standard = 5,
};

struct AutoConsoleMessage
{
    AutoConsoleMessage() = default;
    AutoConsoleMessage(std::string text, MessageLevel level, ConsoleMessageType type, std::string test);

    std::string message;
    MessageLevel level = MessageLevel::Verbose;
    ConsoleMessageType messageType = ConsoleMessageType::Standard;
    ScriptRuntime::DateTime timestamp{};
    std::string testMethod;
};

// One engine log entry.
struct EngineLog
{
    std::string message;
    std::string stackTrace;
    ReravUveruv::LogType type = ReravUveruv::LogType::Log;
};

class AutoConsole
{
public:
    static void PostMessage(const std::string& message, MessageLevel level);
    static void PostMessage(const std::string& message, ConsoleMessageType type);
    static void PostMessage(const std::string& message, MessageLevel level, ConsoleMessageType type, const std::string& testMethod);
    // Appends (held while paused); while playing, the server link sends the text as one message.
    static void PostMessage(AutoConsoleMessage message);
    // Shorthand of PostMessage(text, level).
    static void Log(MessageLevel level, const std::string& text) { PostMessage(text, level); }

    static bool get_Paused();
    static void set_Paused(bool value);
    // Not paused: the held messages follow the others, in order.
    static void PauseValueChanged();
    static MessageLevel get_FilterLevel();
    static void set_FilterLevel(MessageLevel value);
    // Red, green, blue, alpha.
    static std::array<uint8_t, 4> MessageColor(ConsoleMessageType type);

    // The engine log callback: keeps the newest entries; an exception is a game exception of the
    // run, or ends the run when it carries both fatal markers.
    static void GetLog(const std::string& message, const std::string& stackTrace, ReravUveruv::LogType type);
    // Registers GetLog with the engine's main-thread log event, once.
    static void ListenToEngineLog();
    // Removes it from the event again (the entries kept stay).
    static void StopListeningToEngineLog();
    // How many exception entries the log callback has received, and the last one's message.
    static uint64_t ExceptionsReceived();
    static const std::string& LastExceptionReceived();
    // The newest entries as text, at most 2000 characters (a count past the entries takes them all; entries without a message met on the way are dropped).
    static std::string ReturnLatestLogs(int32_t count);

    static void SaveConsoleMessagesForAppPlay();
    static void GetConsoleMessagesAfterAppPlay();
    static void SaveLogEntry() {}

    static const std::vector<AutoConsoleMessage>& Messages();
    static const std::vector<AutoConsoleMessage>& HeldMessages();
    static const std::deque<EngineLog>& EngineLogEntries();
    // The posted messages' levels and texts, in order.
    static std::vector<std::pair<MessageLevel, std::string>> Lines();
};

class KorvoConsoleBroker
{
public:
    // The debug console's answer: no arguments for an empty text, else the text split at every
    // blank (empty pieces kept).
    static std::string SendCommand(const std::string& command, const std::string& arguments);
};

// A fixed format with its "{n}" places filled; the values are data, never read as formats.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> values);
// ASCII letters in lower case.
std::string LowerText(std::string text);
// The first `limit` bytes of the text, cut back to a whole UTF-8 sequence.
std::string CutText(const std::string& text, size_t limit);

void RegisterAutoConsoleClasses(ScriptRuntime::ImageBuilder& image);
}
