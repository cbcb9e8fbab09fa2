// Calling script methods from engine code: argument kinds, count adjustment, exceptions kept and
// logged, the typed results, boundaries, locks released by a raise, and the shadow stack.

#include "tests/Runtime/Scripting/ScriptingBridgeTestSupport.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/BuildInfo.h"

#include <cstring>
#include <future>
#include <stdexcept>

using namespace BridgeTests;

namespace
{
class InvocationTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        m_Probe = ScriptRuntime::New<Probe>();
    }
    void TearDown() override
    {
        m_Probe = nullptr;
        BridgeTest::TearDown();
    }
    Ref<Probe> m_Probe;
};

// The invocation is not copyable; build it in place.
#define KORVO_PROBE_INVOCATION(var, name)                                   \
    ScriptingInvocation var(ScriptRuntime::ClassOf<Probe>(), name);         \
    var.targetObject = m_Probe.Get()
}

TEST_F(InvocationTest, EveryArgumentKindReachesItsParameter)
{
    KORVO_PROBE_INVOCATION(invocation, "TakeAll");
    Extent extent{3.5f, 4.0f};
    Ref<ScriptingArray> array(ScriptingArray::New(ScriptRuntime::ClassOf<int32_t>(), 2));
    int marker = 0;
    ScriptingArguments& a = invocation.arguments;
    a.AddBoolean(true);
    a.AddInt(-42);
    a.AddFloat(0.25f);
    a.AddString("h\xC3\xA9llo");
    a.AddObject(m_Probe.Get());
    a.AddStruct(&extent);
    a.AddArray(array.Get());
    a.AddEnum(2);
    a.AddInt64(0x123456789LL);
    a.AddIntPtr(&marker);
    ASSERT_EQ(10, a.GetCount());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i, a.GetKind(i));
    EXPECT_TRUE(invocation.Check());

    ScriptingException* exception = nullptr;
    EXPECT_EQ(nullptr, invocation.Invoke(&exception));
    ASSERT_EQ(nullptr, exception);
    const ProbeRecord& r = LastProbe();
    EXPECT_EQ(1, r.calls);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(-42, r.number);
    EXPECT_EQ(0.25f, r.ratio);
    EXPECT_EQ("h\xC3\xA9llo", r.text);
    EXPECT_EQ(m_Probe.Get(), r.object);
    EXPECT_EQ(3.5f, r.extent.width);
    EXPECT_EQ(array.Get(), r.array);
    EXPECT_EQ(Mood::kSleepy, r.mood);
    EXPECT_EQ(0x123456789LL, r.big);
    EXPECT_EQ(&marker, r.pointer);
}

TEST_F(InvocationTest, AnEnumPassesLikeAnIntWithItsOwnKind)
{
    ScriptingArguments asEnum, asInt;
    asEnum.AddEnum(3);
    asInt.AddInt(3);
    EXPECT_EQ(ScriptingArguments::kEnum, asEnum.GetKind(0));
    EXPECT_EQ(ScriptingArguments::kInt, asInt.GetKind(0));
    EXPECT_EQ(*static_cast<int32_t*>(asEnum.GetArguments()[0]), *static_cast<int32_t*>(asInt.GetArguments()[0]));

    ScriptingArguments none;
    EXPECT_EQ(0, none.GetCount());
}

TEST_F(InvocationTest, AnEleventhArgumentIsRefusedWithAnError)
{
    LogCapture log;
    ScriptingArguments arguments;
    for (int i = 0; i < 10; ++i)
        arguments.AddInt(i);
    if (!korvotest::EngineOptimized())
    {
        EXPECT_DEATH(arguments.AddInt(10), "at most ten arguments");
        GTEST_SKIP() << "an unoptimised build asserts on the eleventh argument";
    }
    arguments.AddInt(10);
    arguments.AddString("eleven");
    EXPECT_EQ(10, arguments.GetCount());
    EXPECT_EQ(9, *static_cast<int32_t*>(arguments.GetArguments()[9]));
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
}

TEST_F(InvocationTest, SurplusArgumentsAreDroppedToTheParameterCount)
{
    {
        KORVO_PROBE_INVOCATION(invocation, "One");
        invocation.arguments.AddInt(7);
        invocation.arguments.AddInt(8);
        invocation.arguments.AddInt(9);
        EXPECT_FALSE(invocation.Check());
        EXPECT_EQ(nullptr, invocation.InvokeChecked());
        EXPECT_EQ(0, LastProbe().calls);
        invocation.AdjustArgumentsToMatchMethod();
        EXPECT_EQ(1, invocation.arguments.GetCount());
        EXPECT_TRUE(invocation.Check());
        invocation.Invoke();
        EXPECT_EQ(1, LastProbe().calls);
        EXPECT_EQ(7, LastProbe().number);
    }
    // A method that is not found: nothing to adjust to, the check fails, nothing is called.
    KORVO_PROBE_INVOCATION(missing, "NoSuchMethod");
    missing.arguments.AddInt(1);
    missing.AdjustArgumentsToMatchMethod();
    EXPECT_EQ(1, missing.arguments.GetCount());
    EXPECT_FALSE(missing.Check());
    EXPECT_EQ(nullptr, missing.InvokeChecked());

    KORVO_PROBE_INVOCATION(five, "Five");
    five.arguments.AddInt(1);
    five.arguments.AddInt(2);
    five.arguments.AddInt(3);
    five.AdjustArgumentsToMatchMethod();
    EXPECT_EQ(3, five.arguments.GetCount());
}

TEST_F(InvocationTest, AThrowingMethodGivesNullAndOneExceptionEntry)
{
    LogCapture log;
    KORVO_PROBE_INVOCATION(invocation, "Throw");
    invocation.contextInstanceID = 1234;
    ScriptingException* exception = nullptr;
    EXPECT_EQ(nullptr, invocation.Invoke(&exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(exception, invocation.exception);
    EXPECT_EQ("ArgumentException", std::string(scripting_class_get_name(scripting_object_get_class(exception))));
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ(LogType_Exception, log.Entries()[0].type);
    EXPECT_EQ(LogType_Exception, LogTypeFromMode(kModeScriptException));
    EXPECT_EQ("ArgumentException: bad value 7", log.Entries()[0].message);

    log.Clear();
    KORVO_PROBE_INVOCATION(quiet, "Throw");
    quiet.reportExceptions = false;
    ScriptingException* kept = nullptr;
    EXPECT_EQ(nullptr, quiet.Invoke(&kept));
    EXPECT_NE(nullptr, kept);
    EXPECT_EQ(kept, quiet.exception);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(InvocationTest, TypedResultsAreFalseOrZeroAfterAnException)
{
    LogCapture log;
    ScriptingException* exception = nullptr;
    KORVO_PROBE_INVOCATION(yes, "Yes");
    EXPECT_TRUE(yes.Invoke<bool>(&exception));
    KORVO_PROBE_INVOCATION(add, "Add");
    add.arguments.AddInt(2);
    add.arguments.AddInt(40);
    EXPECT_EQ(42, add.Invoke<int>(&exception));
    EXPECT_EQ(nullptr, exception);

    KORVO_PROBE_INVOCATION(thrower, "ThrowInstead");
    EXPECT_FALSE(thrower.Invoke<bool>(&exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(1u, log.Entries().size());
}

TEST_F(InvocationTest, AStdExceptionOfGameCodeIsLoggedAsSystemExceptionAndNeverEscapes)
{
    LogCapture log;
    KORVO_PROBE_INVOCATION(invocation, "ThrowNative");
    ScriptingException* exception = nullptr;
    EXPECT_NO_THROW(invocation.Invoke(&exception));
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Exception: game code failed", log.Entries()[0].message);

    log.Clear();
    int steps = 0;
    EXPECT_FALSE(Scripting::RunAtEngineBoundary([&] {
        ++steps;
        throw std::out_of_range("index 9");
    }));
    EXPECT_TRUE(Scripting::RunAtEngineBoundary([&] { ++steps; }));
    EXPECT_EQ(2, steps);
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ(LogType_Exception, log.Entries()[0].type);
    EXPECT_EQ("Exception: index 9", log.Entries()[0].message);
}

TEST_F(InvocationTest, LogExceptionJoinsPrefixAndConditionAsTheyStand)
{
    LogCapture log;
    Ref<ScriptingException> exception(ScriptRuntime::NewCorlibException("InvalidOperationException", "broken"));
    Scripting::LogException(exception.Get(), 0, "Coroutine failed:");
    Scripting::LogException(exception.Get(), 0, "");
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_EQ("Coroutine failed:InvalidOperationException: broken", log.Entries()[0].message);
    EXPECT_EQ("InvalidOperationException: broken", log.Entries()[1].message);
}

TEST_F(InvocationTest, TheNoExceptionsModeReachesTheUnhandledExceptionHook)
{
    struct Unhandled
    {
        ScriptingException* exception;
    };
    LogCapture log;
    ScriptRuntime::SetNoExceptionsMode(true);
    ScriptRuntime::UnhandledExceptionHandler previous =
        ScriptRuntime::SetUnhandledExceptionHandler([](ScriptingException* e) { throw Unhandled{e}; });
    KORVO_PROBE_INVOCATION(invocation, "Throw");
    bool reached = false;
    try
    {
        invocation.Invoke();
    }
    catch (const Unhandled& unhandled)
    {
        reached = unhandled.exception == invocation.exception && unhandled.exception != nullptr;
    }
    ScriptRuntime::SetNoExceptionsMode(false);
    ScriptRuntime::SetUnhandledExceptionHandler(previous);
    EXPECT_TRUE(reached);
    EXPECT_EQ(1u, log.Entries().size()) << "logged before the hook";
}

TEST_F(InvocationTest, ARaiseInsideTheObjectCreationLockLeavesItUnlocked)
{
    LogCapture log;
    KORVO_PROBE_INVOCATION(invocation, "ThrowHoldingCreationLock");
    invocation.Invoke();
    ASSERT_NE(nullptr, invocation.exception);
    auto other = std::async(std::launch::async, [] {
        const bool taken = TryLockObjectCreation();
        if (taken)
            UnlockObjectCreation();
        return taken;
    });
    EXPECT_TRUE(other.get());
}

TEST_F(InvocationTest, AnExceptionCapturesTheShadowStackInnermostFirst)
{
    LogCapture log;
    ScriptingInvocation invocation(ScriptRuntime::ClassOf<Probe>(), "Outer");
    invocation.Invoke();
    ASSERT_NE(nullptr, invocation.exception);
    const std::vector<ScriptRuntime::StackFrame>& frames = invocation.exception->stackTrace;
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ(MethodOf("Inner").method, frames[0].method);
    EXPECT_EQ(nullptr, frames[1].method);
    EXPECT_NE(std::string::npos, std::string(frames[1].function).find("Probe::Outer"));
    EXPECT_NE(nullptr, std::strstr(frames[1].file, "ScriptingBridgeTestSupport.cpp"));
    EXPECT_EQ(MethodOf("Outer").method, frames[2].method);
    EXPECT_EQ(0, ScriptRuntime::StackDepth()) << "every frame was popped";

    const std::string text = ScriptRuntime::FormatStack(frames);
    EXPECT_EQ(0u, text.find("Bridge.Probe:Inner()\n"));
    EXPECT_NE(std::string::npos, text.find("\nBridge.Probe:Outer()\n"));
}
