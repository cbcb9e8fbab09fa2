// Script logging end to end: Debug through the default logger and the internal calls into the
// engine log, the log preprocessor the script manager installs, the records of script exceptions
// and the unhandled-exception path.

#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/Logging/LogInternalCalls.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/StackTraceUtility.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <thread>

namespace ScriptLoggingTests
{
using ReravUveruv::Debug;
using ReravUveruv::DebugLogHandler;
using ReravUveruv::ILogger;
using ReravUveruv::ILogHandler;
using ReravUveruv::KorvoException;
using ReravUveruv::KorvoString;
using ReravUveruv::Logger;
using ReravUveruv::ObjectArray;
using ReravUveruv::StackTraceUtility;
using ReravUveruv::UnhandledExceptionHandler;
using ReravUveruv::kLogNullMessageText;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace StackTraceText = ReravUveruv::StackTraceText;
using ScriptLogType = ReravUveruv::LogType;
using ScriptObject = ReravUveruv::Object;
struct SeenEntry
{
    std::string message;
    int mode;
    int instanceID;
};
std::vector<SeenEntry> s_Seen;

// Records what DebugStringToFile hands the preprocessor.
void RecordingPreprocessor(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode,
                           int instanceID)
{
    s_Seen.push_back({message, mode, instanceID});
}

int s_ExitCalls = 0;
void RecordExit() { ++s_ExitCalls; }

Ref<ObjectArray> Args(std::initializer_list<const char*> texts)
{
    Ref<ObjectArray> args = ScriptRuntime::NewArray<Ref<ScriptingObject>>(texts.size());
    size_t i = 0;
    for (const char* text : texts)
        (*args)[i++] = Ref<ScriptingObject>(String(text).Get());
    return args;
}

Ref<ScriptingObject> Text(const char* text) { return Ref<ScriptingObject>(String(text).Get()); }

class ScriptLoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAssetsTest::InitializeScriptAssetsObjectModel();
        Thread::RecordMainThread();
        RegisterAllInternalCalls();
        s_Seen.clear();
        s_ExitCalls = 0;
        m_PreviousExit = SetNativeUnhandledExceptionExit(&RecordExit);
    }
    void TearDown() override
    {
        RegisterLogPreprocessor(nullptr);
        SetNativeUnhandledExceptionExit(m_PreviousExit);
        ScriptRuntime::SetUnhandledExceptionHandler(nullptr);
        for (int id : m_Made)
            if (Object* object = Object::IDToPointer(id))
                DestroySingleObject(object);
        EXPECT_EQ(0, ScriptRuntime::ResetForTests());
    }
    ZamoManager* AwakeManager()
    {
        ZamoManager* manager = ProduceObject<ZamoManager>();
        m_Made.push_back(manager->GetInstanceID());
        manager->SetAssemblyNames({kEngineAssemblyName});
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        return manager;
    }
    // Console text printed while body runs.
    template <class F>
    static std::string ConsoleOf(F&& body)
    {
        FILE* file = std::tmpfile();
        SetConsoleFile(file);
        body();
        SetConsoleFile(nullptr);
        std::string text(size_t(std::ftell(file)), '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        return text;
    }

    NativeUnhandledExceptionExit m_PreviousExit = nullptr;
    std::vector<int> m_Made;
};

TEST_F(ScriptLoggingTest, TheFilterAndTheSwitchDecideWhatPasses)
{
    struct Case
    {
        ScriptLogType filter;
        bool enabled;
        std::vector<int> passed; // log types of the entries, in the order logged below
    };
    const Case cases[] = {
        {ScriptLogType::Log, true, {LogType_Error, LogType_Assert, LogType_Warning, LogType_Log, LogType_Exception}},
        {ScriptLogType::Warning, true, {LogType_Error, LogType_Assert, LogType_Warning, LogType_Exception}},
        {ScriptLogType::Error, true, {LogType_Error, LogType_Exception}},
        {ScriptLogType::Log, false, {}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Ref<ILogger> logger = Debug::get_logger();
        Logger& concrete = static_cast<Logger&>(*logger);
        concrete.set_filterLogType(c.filter);
        concrete.set_logEnabled(c.enabled);
        Debug::LogError(Text("e"));
        logger->Log(ScriptLogType::Assert, Text("a"));
        Debug::LogWarning(Text("w"));
        Debug::Log(Text("l"));
        Debug::LogException(Ref<ScriptingException>(ScriptRuntime::NewCorlibException("InvalidOperationException", "x")));
        std::vector<int> types;
        for (const LogCapture::Entry& entry : log.Entries())
            types.push_back(entry.type);
        EXPECT_EQ(types, c.passed) << "filter " << int(c.filter) << " enabled " << c.enabled;
        concrete.set_filterLogType(ScriptLogType::Log);
        concrete.set_logEnabled(true);
    }
}

TEST_F(ScriptLoggingTest, LogTypesBecomeModeFlagsAndTheContextItsInstanceID)
{
    LogCapture log;
    RegisterLogPreprocessor(&RecordingPreprocessor);
    Ref<ScriptObject> context = ScriptRuntime::New<ScriptObject>();
    Scripting::SetInstanceIDOnScriptingWrapper(context.Get(), 1234);
    const int expected[] = {0x4100, 0x204000, 0x4200, 0x4400, 0x24000, 0x204000};
    const int32_t types[] = {0, 1, 2, 3, 4, 7};
    for (int32_t type : types)
        DebugLogHandler::Internal_Log(ScriptLogType(type), String("m"), context);
    Debug::Log(Text("none"));
    ASSERT_EQ(s_Seen.size(), 7u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(s_Seen[i].mode, expected[i]) << "type " << types[i];
        EXPECT_EQ(s_Seen[i].instanceID, 1234);
    }
    EXPECT_EQ(s_Seen[6].instanceID, 0);
    EXPECT_EQ(s_Seen[6].mode, 0x4400);
}

TEST_F(ScriptLoggingTest, MessagesAreArgumentsAndABadFormatLogsNothing)
{
    LogCapture log;
    Debug::Log(Ref<ScriptingObject>());
    Debug::Log(Text("braces {0} and {{ stay }"));
    Debug::LogFormat(String("{0} of {1,4}|{1,-3}|{{x}}"), Args({"one", "two"}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kLogNullMessageText, "braces {0} and {{ stay }", "one of  two|two|{x}"}));

    log.Clear();
    try
    {
        Debug::LogWarningFormat(String("{0} and {1}"), Args({"only"}));
        ADD_FAILURE() << "no format error";
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        EXPECT_EQ(e.GetTypeName(), "System.FormatException");
    }
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_THROW(KorvoString::Format(String("{"), Args({})), ScriptRuntime::ThrownScriptException);
    EXPECT_THROW(KorvoString::Format(String("}"), Args({})), ScriptRuntime::ThrownScriptException);
    EXPECT_EQ(KorvoString::Format(String("{0}"), Args({"a"})).ToUTF8(), "a");
}

TEST_F(ScriptLoggingTest, ANullHandlerIsANullReferenceAndIsDebugBuildReadsTheSettings)
{
    Ref<ILogger> logger = Debug::get_logger();
    Logger& concrete = static_cast<Logger&>(*logger);
    Ref<ILogHandler> handler = concrete.get_logHandler();
    concrete.set_logHandler(Ref<ILogHandler>());
    EXPECT_THROW(Debug::Log(Text("x")), ScriptRuntime::ThrownScriptException);
    concrete.set_logHandler(handler);
    // No build settings loaded: not a debug build.
    EXPECT_FALSE(Debug::get_isDebugBuild());
}

void LogFromAMarkedFrame(int mode, std::string& stripped, std::string& full)
{
    KORVO_SCRIPT_FRAME();
    std::string file = "Player.cpp";
    int line = 17;
    ExtractStacktrace("m", stripped, full, 0, file, &line, mode, 0);
}

TEST_F(ScriptLoggingTest, ThePreprocessorAddsTheScriptStackOnAttachedThreadsOnly)
{
    AwakeManager();
    EXPECT_EQ(GetLogPreprocessor(), &ExtractStacktrace);
    ScriptingThread* thread = scripting_thread_attach(scripting_domain_get());
    ASSERT_NE(thread, nullptr);

    std::string stripped, full;
    LogFromAMarkedFrame(0x4100 & ~0x4000, stripped, full);
    EXPECT_EQ(full.rfind("ScriptLoggingTests:LogFromAMarkedFrame(int,string,string) (at ", 0), 0u) << full;
    EXPECT_EQ(full.substr(full.size() - 22), "\n\n[Player.cpp line 17]") << full;
    EXPECT_EQ(stripped.rfind("ScriptLoggingTests:LogFromAMarkedFrame(int,string,string) (at ", 0), 0u) << stripped;
    EXPECT_EQ(stripped.substr(stripped.size() - 23), ")\n[Player.cpp line 17]\n") << stripped;

    stripped.clear(), full.clear();
    LogFromAMarkedFrame(0x4100, stripped, full);
    EXPECT_EQ(full.find("[Player.cpp line"), std::string::npos) << full;
    EXPECT_FALSE(stripped.empty());

    stripped.clear(), full.clear();
    LogFromAMarkedFrame(0x40000 | 0x4100, stripped, full);
    EXPECT_TRUE(full.empty() && stripped.empty());

    // Nothing on the stack: no suffix, no post-processing.
    std::string file = "f.cpp";
    int line = 1;
    ExtractStacktrace("m", stripped, full, 0, file, &line, 0x1, 0);
    EXPECT_TRUE(full.empty() && stripped.empty());

    // An unattached thread gets nothing.
    std::thread other([&] { LogFromAMarkedFrame(0x4100, stripped, full); });
    other.join();
    EXPECT_TRUE(full.empty() && stripped.empty());
}

TEST_F(ScriptLoggingTest, AFailedPostprocessingPrintsAndKeepsTheOutput)
{
    AwakeManager();
    std::string out;
    PostprocessStacktrace("Game.A:B()\n", out); // sets the project folder once
    EXPECT_EQ(out, "Game.A:B()\n");
    EXPECT_EQ(StackTraceUtility::GetProjectFolder(), kScriptProjectFolderPlaceholder);
    StackTraceUtility::SetProjectFolder(String(""));
    out = "kept";
    const std::string console = ConsoleOf([&] { PostprocessStacktrace("Game.A:B()\n", out); });
    EXPECT_EQ(console, "Failed to postprocess stacktrace\n");
    EXPECT_EQ(out, "kept");
    StackTraceUtility::SetProjectFolder(String(kScriptProjectFolderPlaceholder));
}

ScriptingException* MakeFromFrame()
{
    KORVO_SCRIPT_FRAME();
    return ScriptRuntime::NewCorlibException("InvalidOperationException", "the trap springs");
}

TEST_F(ScriptLoggingTest, ExceptionRecordsCarryTheScriptTextAndAFailureChangesNothing)
{
    AwakeManager();
    Ref<ScriptingException> exception(MakeFromFrame());
    StackTraceInfo info;
    scripting_stack_trace_info_for(exception.Get(), info);
    EXPECT_EQ(info.condition, "InvalidOperationException: the trap springs");
    EXPECT_NE(info.stackTrace.find("ScriptLoggingTests:MakeFromFrame() (at "), std::string::npos) << info.stackTrace;
    EXPECT_NE(info.strippedStackTrace.find("ScriptLoggingTests:MakeFromFrame() (at "), std::string::npos);
    EXPECT_EQ(info.errorNum, 0);
    EXPECT_EQ(info.file, "currently not available on this runtime");
    EXPECT_EQ(info.line, -1);

    LogCapture log;
    StackTraceInfo untouched;
    untouched.condition = "as it was";
    untouched.line = 5;
    scripting_stack_trace_info_for(nullptr, untouched); // the extraction raises ArgumentException
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Couldn't extract exception string from exception (another exception "
                                                        "of class 'ArgumentException' was thrown while processing the stack trace)"}));
    EXPECT_EQ(untouched.condition, "as it was");
    EXPECT_EQ(untouched.line, 5);
    EXPECT_TRUE(untouched.file.empty());

    // LogException logs the record.
    log.Clear();
    Scripting::LogException(exception.Get(), 0, "Prefix ");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Prefix InvalidOperationException: the trap springs");
}

TEST_F(ScriptLoggingTest, AnUnhandledExceptionIsPrintedWithItsInnerOnesThenTheHookRuns)
{
    AwakeManager(); // installs the catcher
    LogCapture log;
    Ref<ScriptingException> inner(ScriptRuntime::NewCorlibException("ArgumentException", "inner cause"));
    Ref<KorvoException> outer = KorvoException::New(String("outer failure"), inner);
    UnhandledExceptionHandler::HandleUnhandledException(Ref<ScriptingObject>(), Ref<ScriptingObject>(outer.Get()));
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(log.Entries()[0].message.rfind(std::string(StackTraceText::kUnhandledExceptionTitle) +
                                                 "ReravUveruv.KorvoException: outer failure ---> System.ArgumentException: inner cause", 0),
              0u)
        << log.Entries()[0].message;
    EXPECT_EQ(log.Entries()[1].message, std::string(StackTraceText::kInnerExceptionTitle) + "System.ArgumentException: inner cause");
    EXPECT_EQ(s_ExitCalls, 1);

    // Not an exception: nothing printed, the hook still runs.
    log.Clear();
    UnhandledExceptionHandler::HandleUnhandledException(Ref<ScriptingObject>(), Text("not an exception"));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(s_ExitCalls, 2);

    // The runtime's unhandled-exception entry reaches the handler.
    std::thread other([] { UnhandledExceptionHandler::NativeUnhandledExceptionHandler(); });
    other.join();
    EXPECT_EQ(s_ExitCalls, 2) << "another thread returns without effect";
}
}
