// The log hook behind Application's log events: registered once however often it is asked for, a
// line of the main thread reaches the main-thread handlers and then the threaded ones at once, and
// a line of another thread waits for the next frame, which delivers it on the main thread, in
// order, to the threaded handlers only.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Export/Application/ApplicationInternalCalls.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace LogHookTests
{
using namespace ReravUveruv;
using ScriptRuntime::String;
using ScriptLogCallback = ReravUveruv::LogCallback;

struct SeenLine
{
    std::string handler;
    std::string condition;
    int type;
    bool onMainThread;
};
std::vector<SeenLine> s_SeenLines;

ScriptLogCallback Recorder(const char* name)
{
    return ScriptLogCallback::From([name](String condition, String, ReravUveruv::LogType type) {
        s_SeenLines.push_back({name, condition.ToUTF8(), int(type), Thread::CurrentThreadIsMainThread()});
    });
}

int HookRegistrations()
{
    const auto& list = GlobalCallbacks::Get().logMessage;
    int count = 0;
    for (unsigned i = 0; i < list.Count(); ++i)
        count += list[i] == &LogCallbackImplementation;
    return count;
}

class LogHookTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        ObjectApiTest::SetUp();
        Thread::RecordMainThread();
        s_SeenLines.clear();
        m_Quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(m_Quiet);
    }
    void TearDown() override
    {
        Application::SetLogCallbackDefined(false);
        SetConsoleFile(nullptr);
        std::fclose(m_Quiet);
        ObjectApiTest::TearDown();
    }
    FILE* m_Quiet = nullptr;
};

TEST_F(LogHookTest, TheHookIsRegisteredOnceAndOneRemovalTakesItOut)
{
    Application::SetLogCallbackDefined(true);
    Application::SetLogCallbackDefined(true);
    EXPECT_EQ(HookRegistrations(), 1);
    Application::SetLogCallbackDefined(false);
    EXPECT_EQ(HookRegistrations(), 0);

    // Removing a handler leaves the hook in place.
    ScriptLogCallback handler = Recorder("main");
    Application::add_logMessageReceived(handler);
    Application::add_logMessageReceivedThreaded(Recorder("threaded"));
    EXPECT_EQ(HookRegistrations(), 1);
    Application::remove_logMessageReceived(handler);
    EXPECT_EQ(HookRegistrations(), 1);
}

TEST_F(LogHookTest, AMainThreadLineReachesBothEventsAtOnceMainThreadHandlersFirst)
{
    Application::add_logMessageReceivedThreaded(Recorder("threaded"));
    Application::add_logMessageReceived(Recorder("main"));
    WarningString("careful");
    ASSERT_EQ(s_SeenLines.size(), 2u);
    EXPECT_EQ(s_SeenLines[0].handler, "main");
    EXPECT_EQ(s_SeenLines[1].handler, "threaded");
    for (const SeenLine& line : s_SeenLines)
    {
        EXPECT_EQ(line.condition, "careful");
        EXPECT_EQ(line.type, LogType_Warning);
    }
    EXPECT_EQ(GetQueuedScriptLogCallbackCount(), 0u);
}

TEST_F(LogHookTest, OtherThreadsLinesWaitForTheNextFrameAndReachOnlyTheThreadedHandlers)
{
    Application::add_logMessageReceived(Recorder("main"));
    Application::add_logMessageReceivedThreaded(Recorder("threaded"));
    std::thread worker([] {
        ErrorString("first from a worker");
        LogString("second from a worker");
    });
    worker.join();
    EXPECT_TRUE(s_SeenLines.empty()) << "no script handler runs on the worker";
    EXPECT_EQ(GetQueuedScriptLogCallbackCount(), 2u);

    loop->Frame();
    ASSERT_EQ(s_SeenLines.size(), 2u);
    EXPECT_EQ(s_SeenLines[0].condition, "first from a worker");
    EXPECT_EQ(s_SeenLines[0].type, LogType_Error);
    EXPECT_EQ(s_SeenLines[1].condition, "second from a worker");
    for (const SeenLine& line : s_SeenLines)
    {
        EXPECT_EQ(line.handler, "threaded");
        EXPECT_TRUE(line.onMainThread) << "delivered on the main thread";
    }
    EXPECT_EQ(GetQueuedScriptLogCallbackCount(), 0u);
    s_SeenLines.clear();
    loop->Frame();
    EXPECT_TRUE(s_SeenLines.empty());
}

TEST_F(LogHookTest, AHandlersExceptionGoesNoFurtherAndTheLegacyHandlerIsReplaced)
{
    const ScriptLogCallback failing = ScriptLogCallback::From([](String, String, ReravUveruv::LogType) {
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", "handler failed");
    });
    Application::add_logMessageReceived(failing);
    EXPECT_NO_THROW(LogString("goes on"));
    Application::remove_logMessageReceived(failing);

    Application::RegisterLogCallback(Recorder("a"));
    Application::RegisterLogCallback(Recorder("b"));
    LogString("one");
    Application::RegisterLogCallback(ScriptLogCallback());
    LogString("two");
    ASSERT_EQ(s_SeenLines.size(), 1u);
    EXPECT_EQ(s_SeenLines[0].handler, "b");
    EXPECT_EQ(s_SeenLines[0].condition, "one");
}

TEST_F(LogHookTest, WithoutTheHookOtherThreadsLinesAreNotKept)
{
    Application::add_logMessageReceivedThreaded(Recorder("threaded"));
    std::thread worker([] { LogString("dropped"); });
    worker.join();
    EXPECT_EQ(GetQueuedScriptLogCallbackCount(), 1u);
    Application::SetLogCallbackDefined(false);
    EXPECT_EQ(GetQueuedScriptLogCallbackCount(), 0u);
    loop->Frame();
    EXPECT_TRUE(s_SeenLines.empty());
}

void IgnoreLogLine(const std::string&, const std::string&, int, bool) {}

// A full callback list refuses the hook with the engine's error; lines then reach no script handler,
// and the hook goes in once there is room.
TEST_F(LogHookTest, AFullCallbackListRefusesTheHookAndScriptsHearNothing)
{
    LogCapture log; // takes one entry of the list itself
    auto& list = GlobalCallbacks::Get().logMessage;
    const unsigned before = list.Count();
    while (list.Count() < kMaxCallback)
        ASSERT_TRUE(list.Register(&IgnoreLogLine));
    Application::add_logMessageReceived(Recorder("main"));
    EXPECT_EQ(HookRegistrations(), 0);
    EXPECT_TRUE(log.Contains("Callback registration failed. Increase kMaxCallback."));
    LogString("unheard");
    EXPECT_TRUE(s_SeenLines.empty());

    list.Unregister(&IgnoreLogLine);
    Application::add_logMessageReceivedThreaded(Recorder("threaded"));
    EXPECT_EQ(HookRegistrations(), 1);
    LogString("heard");
    ASSERT_EQ(s_SeenLines.size(), 2u);
    EXPECT_EQ(s_SeenLines[0].handler, "main");
    EXPECT_EQ(s_SeenLines[1].handler, "threaded");
    while (list.Count() > before + 1)
        list.Unregister(&IgnoreLogLine);
}

// Removing every handler, and the legacy replacement, never take the hook out.
TEST_F(LogHookTest, TheHookStaysThroughEveryRemoval)
{
    const ScriptLogCallback a = Recorder("a");
    const ScriptLogCallback b = Recorder("b");
    Application::add_logMessageReceived(a);
    Application::add_logMessageReceivedThreaded(b);
    Application::remove_logMessageReceived(a);
    Application::remove_logMessageReceivedThreaded(b);
    Application::RegisterLogCallback(a, true);
    Application::RegisterLogCallback(ScriptLogCallback());
    EXPECT_EQ(HookRegistrations(), 1);
    LogString("nobody listens");
    EXPECT_TRUE(s_SeenLines.empty());
}
}
