// The crash-log client in the started player: its coroutines on the hidden host, the application's
// log event, pings through the networking stand-in's double (and one pair through the player's
// network manager over an answering socket), and web requests to the crash-log
// service double on 127.0.0.1. Frames run on a virtual clock of 0.25 s each, so game time is exact.

#include "ReravUveruv.CrashLog/CrashReporting.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"
#include "tests/Shared/crashlog/CrashLogServiceDouble.h"

#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/ScriptApi/Network.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
using namespace ReravUveruv::CrashLog;
using ReravUveruv::Application;
using ReravUveruv::LogType;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

VirtualClock s_Clock;
EngineCore* s_Core = nullptr;

class CrashReportingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetClock(&s_Clock);
        s_Core = &zamotest::StartPlayerWithGame(CrashLogText::kImageName, [] { RegisterCrashLogLibraryClasses(); });
    }
    static void TearDownTestSuite()
    {
        zamotest::StopPlayer(*s_Core);
        SetClock(nullptr);
    }
    void SetUp() override
    {
        NetworkManager::SetPingDoubleForTests(-1); // no answer unless a test says so
        service = std::make_unique<CrashLogServiceDouble>();
        ConfigService::configBase = String(service->Base());
    }
    void TearDown() override
    {
        CrashReporting::ResetForTests();
        Frames(1);
        service.reset();
        ConfigService::configBase = String();
        NetworkManager::SetPingDoubleForTests(NetworkManager::kRealPings);
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            s_Clock.Advance(0.25);
            PlayerLoop(true, true, nullptr);
        }
    }
    // Frames, 1 ms of real time apart, until the condition holds; false after 10 s.
    static bool FramesUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 10000 && !condition(); ++i)
        {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // An exception line on the main thread, as the log gives it to the application's log event.
    static void LogException(const char* message, const char* stack = "Game.Panel:Open()\n")
    {
        Application::CallLogCallback(String(message), String(stack), LogType::Exception, true);
    }
    static Ref<CrashHandler> Handler() { return CrashReporting::Handler(); }

    std::unique_ptr<CrashLogServiceDouble> service;
};

TEST_F(CrashReportingTest, InitRunsOnceAndASecondCallKeepsTheFirstClient)
{
    LogCapture log;
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    Ref<CrashHandler> first = Handler();
    ASSERT_TRUE(first);
    CrashReporting::Init(String("other"), String("r2"), String(""));
    EXPECT_EQ(Handler().Get(), first.Get());
    EXPECT_EQ(first->projectCode, String("proj"));
    bool logged = false;
    for (const auto& entry : log.Entries())
        logged |= entry.message.find(CrashLogText::kAlreadyStarted) != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(first->maxBatchSize, 10);
    EXPECT_EQ(first->secondsPerBatch, 5);
    EXPECT_EQ(first->maxEvents, 100);
}

TEST_F(CrashReportingTest, OnlyExceptionsAreCapturedAndRepeatsFold)
{
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    for (LogType type : {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log})
        Application::CallLogCallback(String("x"), String("s"), type, true);
    EXPECT_EQ(Handler()->QueuedCount(), 0);
    for (int i = 0; i < 50; ++i)
        LogException("NullReferenceException: boom");
    LogException("NullReferenceException: boom", "Other.Stack()\n");
    ASSERT_EQ(Handler()->QueuedCount(), 2);
    Ref<CrashLog> folded = Handler()->queue->Dequeue();
    EXPECT_EQ(folded->count, 50);
    EXPECT_EQ(Handler()->queue->Dequeue()->count, 1);
}

// Two reports whose hashes agree stay two reports.
TEST_F(CrashReportingTest, ReportsWithOneHashAreNotFolded)
{
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    Ref<CrashHandler> handler = Handler();
    const Ref<CrashLog> a = CrashLog::New(String("a"), String("s"), String("Exception"));
    // A clash made directly: the bucket of b's hash already holds a.
    handler->HandleLog(String("a"), String("s"), String("Exception"));
    handler->seen[CrashLog::New(String("b"), String("t"), String("Exception"))->GetHashCode()] =
        handler->seen[a->GetHashCode()];
    handler->HandleLog(String("b"), String("t"), String("Exception"));
    EXPECT_EQ(handler->QueuedCount(), 2);
}

TEST_F(CrashReportingTest, NothingIsPostedBeforeTheConfigurationAndAFalseReachabilityFetchesIt)
{
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    LogException("E: one");
    Frames(39); // 9.75 s: the first check is still waiting
    EXPECT_EQ(service->ConfigRequests(), 0);
    // The first check ends false after more than 10 s, which asks for the configuration.
    EXPECT_TRUE(FramesUntil([&] { return service->ConfigRequests() >= 1; }));
    EXPECT_TRUE(Handler()->postUrl.Length() > 0 || FramesUntil([&] { return Handler()->postUrl.Length() > 0; }));
    // The ping never answers: the report stays queued.
    Frames(100);
    EXPECT_TRUE(service->Posts().empty());
    EXPECT_EQ(Handler()->QueuedCount(), 1);
}

TEST_F(CrashReportingTest, ALoggedExceptionIsPostedWithTheDeviceFactsOnceConfigured)
{
    NetworkManager::SetPingDoubleForTests(0);
    CrashReporting::Init(String("proj"), String("r1"), String("extra"));
    EXPECT_TRUE(FramesUntil([&] { return Handler()->postUrl.Length() > 0; }));
    EXPECT_EQ(Handler()->postUrl, String(service->Base() + "/crashlog/projects/proj/reports"));
    for (int i = 0; i < 3; ++i)
        LogException("NullReferenceException: boom");
    EXPECT_TRUE(FramesUntil([&] { return service->Posts().size() == 1; }));
    const CrashLogServiceDouble::Post post = service->Posts()[0];
    EXPECT_EQ(post.path, "/crashlog/projects/proj/reports");
    EXPECT_EQ(post.contentType, CrashLogText::kContentType);
    EXPECT_EQ(post.accept, CrashLogText::kAcceptType);
    const JsonValue body = Json::Deserialize(ScriptRuntime::UTF8ToUTF16(post.body.data(), post.body.size()));
    ASSERT_EQ(body.kind(), JsonValue::Kind::Map);
    ASSERT_EQ(body.Map().size(), 10u);
    size_t i = 0;
    for (const JsonMap::Member& member : body.Map())
    {
        EXPECT_EQ(ScriptRuntime::UTF16ToUTF8(member.first.data(), member.first.size()), CrashLogText::kMembers[i++]);
        EXPECT_EQ(member.second.kind(), JsonValue::Kind::Text);
    }
    auto text = [&](const char* name) {
        const std::u16string& t = body.Map().Find(ScriptRuntime::UTF8ToUTF16(name, strlen(name)))->Text();
        return ScriptRuntime::UTF16ToUTF8(t.data(), t.size());
    };
    EXPECT_EQ(text("extra"), "extra");
    EXPECT_EQ(text("message"), "NullReferenceException: boom");
    EXPECT_EQ(text("logType"), "Exception");
    EXPECT_EQ(text("count"), "3");
    EXPECT_EQ(text("buildRevision"), "r1");
    EXPECT_EQ(text("os"), ReravUveruv::SystemInfo::get_operatingSystem().ToUTF8());
    EXPECT_EQ(text("deviceModel"), ReravUveruv::SystemInfo::get_deviceModel().ToUTF8());
    EXPECT_EQ(Handler()->postedCount, 1);
    // Logged again after the post: a new report.
    LogException("NullReferenceException: boom");
    ASSERT_EQ(Handler()->QueuedCount(), 1);
    EXPECT_EQ(Handler()->seen.begin()->second[0]->count, 1);
}

// Two reports queued together go out one queue check apart, 5 game seconds (20 frames); posts that
// fail still count and are not made again.
TEST_F(CrashReportingTest, TheQueueIsCheckedEveryFiveSecondsAndFailedPostsAreNotRetried)
{
    service->SetConfigBody("{\"crashlog_url\": \"http://127.0.0.1:" + std::to_string(LoopbackServer::RefusedPort()) +
                           "/crashlog\", \"max_events\": \"100\"}");
    NetworkManager::SetPingDoubleForTests(0);
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    EXPECT_TRUE(FramesUntil([&] { return Handler()->postUrl.Length() > 0; }));
    LogException("E: first");
    LogException("E: second");
    int frames = 0;
    while (Handler()->postedCount < 1 && frames < 100)
    {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(Handler()->postedCount, 1);
    Frames(19);
    EXPECT_EQ(Handler()->postedCount, 1);
    Frames(1);
    EXPECT_EQ(Handler()->postedCount, 2);
    EXPECT_EQ(Handler()->QueuedCount(), 0);
    Frames(100);
    EXPECT_EQ(Handler()->postedCount, 2);
    EXPECT_TRUE(service->Posts().empty());
}

// Each queue check ends by starting the next one; the coroutine manager keeps only the coroutines
// that have not ended, so their count stays flat however many checks run.
TEST_F(CrashReportingTest, TheCoroutineCountStaysFlatOverAThousandQueueChecks)
{
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    auto* coroutines = dynamic_cast<KorvoCoroutineManager*>(Handler()->coroutineManager.Get());
    ASSERT_NE(coroutines, nullptr);
    // The first check (5 s), the first reachability check (10 s) and the configuration it fetched
    // are over.
    ASSERT_TRUE(FramesUntil([&] { return Handler()->postUrl.Length() > 0; }));
    Handler()->secondsPerBatch = 1; // from the next check on: one every 4 frames
    Frames(24);
    const size_t settled = coroutines->StartedCount();
    EXPECT_GE(settled, 1u) << "the next check waits";
    Frames(4 * 1000);
    EXPECT_EQ(coroutines->StartedCount(), settled);
}

TEST_F(CrashReportingTest, AfterMaxEventsNothingIsCapturedOrPosted)
{
    NetworkManager::SetPingDoubleForTests(0);
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    EXPECT_TRUE(FramesUntil([&] { return Handler()->postUrl.Length() > 0; }));
    Handler()->maxEvents = 2;
    LogException("E: 1");
    LogException("E: 2");
    LogException("E: 3");
    EXPECT_TRUE(FramesUntil([&] { return service->Posts().size() == 2; }));
    EXPECT_FALSE(Handler()->get_LoggingAllowed());
    LogException("E: 4");
    Frames(100);
    EXPECT_EQ(service->Posts().size(), 2u);
    EXPECT_EQ(Handler()->QueuedCount(), 1); // E: 3 stays, E: 4 was never captured
}

TEST_F(CrashReportingTest, TheConfigurationAnswerIsReadForgivingly)
{
    struct Case
    {
        std::string body;
        bool configured;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"not json", false}, {"[1, 2]", false}, {"{\"crashlog_url\": \"x", false}, {"{}", false}, {deep, false},
        {"{\"crashlog_url\": 5}", true}, // a number is stored as null
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body.substr(0, 40));
        LogCapture log;
        service->SetConfigBody(c.body);
        NetworkManager::SetPingDoubleForTests(0);
        CrashReporting::Init(String("proj"), String("r1"), String(""));
        Ref<CrashHandler> handler = Handler();
        Ref<ConfigService> config(static_cast<ConfigService*>(handler->configService.Get()));
        EXPECT_TRUE(FramesUntil([&] { return service->ConfigRequests() >= 1; }));
        Frames(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Frames(20);
        EXPECT_EQ(!config->values.empty(), c.configured);
        if (!c.configured)
        {
            EXPECT_FALSE(config->pending.empty());
            EXPECT_TRUE(handler->postUrl.IsEmpty());
        }
        else
        {
            // The null address leaves only the suffix; the three settings are missing keys.
            EXPECT_EQ(handler->postUrl, String("/projects/proj/reports"));
            int missing = 0;
            for (const auto& entry : log.Entries())
                missing += entry.message.find(CrashLogText::kMissingKey) != std::string::npos;
            EXPECT_EQ(missing, 3);
        }
        CrashReporting::ResetForTests();
        Frames(1);
    }
}

TEST_F(CrashReportingTest, ASettingThatIsNoIntegerStopsTheSettingsAfterIt)
{
    service->SetConfigBody("{\"crashlog_url\": \"" + service->Base() + "/crashlog\", \"max_batch_size\": \"7\", "
                           "\"seconds_per_batch\": \"soon\", \"max_events\": \"3\"}");
    NetworkManager::SetPingDoubleForTests(0);
    LogCapture log;
    CrashReporting::Init(String("proj"), String("r1"), String(""));
    EXPECT_TRUE(FramesUntil([&] { return Handler()->postUrl.Length() > 0; }));
    Frames(4);
    EXPECT_EQ(Handler()->maxBatchSize, 7);
    EXPECT_EQ(Handler()->secondsPerBatch, 5);
    EXPECT_EQ(Handler()->maxEvents, 100);
}
}

// [SECTION] Reachability on the virtual clock
namespace
{
class ReachabilityTest : public CrashReportingTest
{
protected:
    Ref<Rest> MakeRest()
    {
        CrashReporting::Init(String("proj"), String("r1"), String(""));
        return Rest::New(Handler()->coroutineManager, Ref<IWWWFactory>(ScriptRuntime::New<WWWFactory>().Get()));
    }
};

TEST_F(ReachabilityTest, ThePingIsTestedBeforeTheClock)
{
    struct Case
    {
        int pollsUntilDone;
        int framesUntilAnswer;
        bool result;
    } cases[] = {
        {1, 0, true},   // done at the first try
        {41, 40, true}, // done at exactly 10.0 s
        {42, 41, true}, // not done at exactly 10.0 s: one more frame, where it is
        {43, 41, false}, // more than 10.0 s
        {-1, 41, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pollsUntilDone);
        NetworkManager::SetPingDoubleForTests(c.pollsUntilDone);
        Ref<Rest> rest = MakeRest();
        int calls = 0;
        bool result = !c.result;
        rest->InternetConnected(Delegate<void(bool)>::From([&](bool connected) {
            ++calls;
            result = connected;
        }));
        if (c.framesUntilAnswer > 0)
        {
            Frames(c.framesUntilAnswer - 1);
            EXPECT_EQ(calls, 0);
            Frames(1);
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, c.result);
        CrashReporting::ResetForTests();
        Frames(1);
    }
}

TEST_F(ReachabilityTest, TheFirstCheckToEndCallsEveryCollectedCallbackAndTheLaterNone)
{
    NetworkManager::SetPingDoubleForTests(3);
    Ref<Rest> rest = MakeRest();
    std::vector<std::string> calls;
    rest->InternetConnected(Delegate<void(bool)>::From([&](bool) { calls.push_back("a"); }));
    Frames(1);
    rest->InternetConnected(Delegate<void(bool)>::From([&](bool) { calls.push_back("b"); }));
    Frames(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST(CrashLogQueueTest, LimitsKeepTheOldestOrRefuse)
{
    LimitedQueue<int32_t> queue;
    EXPECT_FALSE(queue.Limited());
    queue.Limit = 2;
    for (int i = 1; i <= 3; ++i)
        queue.Enqueue(i);
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.Dequeue(), 1);
    queue.Enqueue(4);
    queue.Strict = true;
    try
    {
        queue.Enqueue(5);
        ADD_FAILURE() << "a strict full queue took an item";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_NE(std::string(thrown.what()).find(CrashLogText::kQueueFull), std::string::npos);
        EXPECT_EQ(thrown.GetTypeName(), "System.InvalidOperationException");
    }
    EXPECT_EQ(queue.Dequeue(), 2);
    EXPECT_EQ(queue.Dequeue(), 4);
}
}

namespace
{
// Every echo answered at once.
class AnsweringSocket : public PingSocket
{
public:
    int Open() override { return 0; }
    int SetReceiveTimeout(int) override { return 0; }
    int Connect(const sockaddr_in&) override { return 0; }
    ssize_t Send(const void*, size_t length) override { return ssize_t(length); }
    ssize_t Receive(void*, size_t length) override { return ssize_t(length); }
    int Close() override { return 0; }
};
std::unique_ptr<PingSocket> NewAnsweringSocket() { return std::make_unique<AnsweringSocket>(); }
}

// The bundled global managers hold the network manager, so a script ping really runs: on its
// thread, the next one started by the player loop's network update.
TEST_F(CrashReportingTest, ThePlayersNetworkManagerRunsTheScriptPings)
{
    ASSERT_NE(GetNetworkManagerPtr(), nullptr);
    NetworkManager::SetPingDoubleForTests(NetworkManager::kRealPings);
    SetPingSocketFactoryForTests(&NewAnsweringSocket);
    Ref<ReravUveruv::Ping> first = ReravUveruv::Ping::New(String("192.0.2.1"));
    Ref<ReravUveruv::Ping> second = ReravUveruv::Ping::New(String("192.0.2.2"));
    EXPECT_TRUE(FramesUntil([&] { return first->get_isDone() && second->get_isDone(); }));
    first->DestroyPing();
    second->DestroyPing();
    Frames(1);
    SetPingSocketFactoryForTests(nullptr);
}
