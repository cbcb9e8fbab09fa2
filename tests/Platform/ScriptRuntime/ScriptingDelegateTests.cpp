// Multicast delegates: combine order, removal of the last equal entry, self-removal while invoking,
// member-pointer and by-name delegates comparing equal, destroyed targets skipped, lambdas, and the
// asynchronous invocation.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingContext.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using ScriptRuntime::Action;
using ScriptRuntime::New;
using ScriptRuntime::Ref;

std::vector<std::string> g_Calls;

// Stands for an engine object wrapper: null once its engine object is gone.
class Listener : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Listener, ScriptingObject)
    void* engineObject;
    ScriptRuntime::String label;

    bool IsScriptNull() const { return engineObject == nullptr; }
    void OnEvent(int32_t value) { g_Calls.push_back(label.ToUTF8() + ":" + std::to_string(value)); }
    void OnOther(int32_t value) { g_Calls.push_back(label.ToUTF8() + " other:" + std::to_string(value)); }
    void Unlisted(int32_t) {}
    static void Shout(int32_t value) { g_Calls.push_back("shout:" + std::to_string(value)); }
};

void RegisterDelegateClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Listener>("Game", "Listener")
        .Method<&Listener::OnEvent>("OnEvent")
        .Method<&Listener::OnOther>("OnOther")
        .Method<&Listener::Shout>("Shout");
}

int g_Alive = 1;

class DelegateTest : public RuntimeTests::ScriptRuntimeTest
{
protected:
    void SetUp() override
    {
        if (!ScriptRuntime::FindImage("Delegates.dll"))
            ScriptRuntime::RegisterImage("Delegates.dll", &RegisterDelegateClasses);
        ScriptRuntimeTest::SetUp();
        g_Calls.clear();
    }
    static Ref<Listener> MakeListener(const char* label)
    {
        Ref<Listener> listener = New<Listener>();
        listener->engineObject = &g_Alive;
        listener->label = label;
        return listener;
    }
};
}

TEST_F(DelegateTest, EntriesRunInCombineOrderAndRemoveTakesTheLastEqualOne)
{
    Ref<Listener> a = MakeListener("a"), b = MakeListener("b");
    using Event = Action<int32_t>;
    const Event onA = Event::Bind<&Listener::OnEvent>(a);
    Event event;
    event += onA;
    event += Event::Bind<&Listener::OnEvent>(b);
    event += onA; // twice: runs twice
    event += Event::Bind<&Listener::Shout>();
    event(7);
    EXPECT_EQ((std::vector<std::string>{"a:7", "b:7", "a:7", "shout:7"}), g_Calls);

    g_Calls.clear();
    event -= Event::Bind<&Listener::OnEvent>(a); // a new delegate, equal entry: the last a goes
    event(1);
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:1", "shout:1"}), g_Calls);

    g_Calls.clear();
    event -= Event::Bind<&Listener::OnOther>(a); // nothing equal: unchanged
    event -= Event::Bind<&Listener::OnEvent>(a);
    event -= Event::Bind<&Listener::OnEvent>(a);
    event(2);
    EXPECT_EQ((std::vector<std::string>{"b:2", "shout:2"}), g_Calls);
}

TEST_F(DelegateTest, AMemberPointerDelegateEqualsTheOneBoundByName)
{
    Ref<Listener> a = MakeListener("a");
    using Event = Action<int32_t>;
    ScriptingMethod byName = scripting_class_get_method_from_name(ScriptRuntime::ClassOf<Listener>(), "OnEvent", 1);
    const Event stored = Event::FromMethod(a.Get(), byName.method);
    const Event inCode = Event::Bind<&Listener::OnEvent>(a);
    EXPECT_TRUE(stored == inCode);
    EXPECT_FALSE(stored == Event::Bind<&Listener::OnOther>(a));
    EXPECT_FALSE(stored == Event::Bind<&Listener::OnEvent>(MakeListener("a")));

    Event event;
    event += stored;
    event -= inCode;
    EXPECT_TRUE(event.IsNull());

    EXPECT_THROW(Event::Bind<&Listener::Unlisted>(a), ScriptRuntime::ThrownScriptException);
    using Wrong = Action<float>;
    EXPECT_THROW(Wrong::FromMethod(a.Get(), byName.method), ScriptRuntime::ThrownScriptException);
}

TEST_F(DelegateTest, ListenersRemovingThemselvesOrOthersWhileInvokingNeitherSkipNorDangle)
{
    using Event = Action<>;
    Event event;
    std::vector<std::string> calls;
    Event first, second, third;
    first = Event::From([&] {
        calls.push_back("first");
        event -= first; // itself
        event -= third; // a later one: this invoke still runs it
    });
    second = Event::From([&] { calls.push_back("second"); });
    third = Event::From([&] { calls.push_back("third"); });
    event += first;
    event += second;
    event += third;
    event();
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), calls);
    calls.clear();
    event();
    EXPECT_EQ((std::vector<std::string>{"second"}), calls);

    // A lambda is removable only through its delegate.
    event -= Event::From([&] { calls.push_back("second"); });
    EXPECT_EQ(1u, event.Count());
    event -= second;
    EXPECT_TRUE(event.IsNull());
    first = second = third = nullptr; // the lambdas refer to the event
}

TEST_F(DelegateTest, AnEntryWhoseTargetIsDestroyedIsSkipped)
{
    Ref<Listener> a = MakeListener("a"), b = MakeListener("b");
    using Event = Action<int32_t>;
    Event event = Event::Bind<&Listener::OnEvent>(a);
    event += Event::Bind<&Listener::OnEvent>(b);
    a->engineObject = nullptr; // the engine object went
    event(3);
    EXPECT_EQ((std::vector<std::string>{"b:3"}), g_Calls);
}

TEST_F(DelegateTest, AListenerExceptionReachesTheCaller)
{
    using Event = Action<>;
    Event event = Event::From([] { Scripting::RaiseInvalidOperationException("%s", "listener failed"); });
    int after = 0;
    event += Event::From([&] { ++after; });
    EXPECT_THROW(event(), ScriptRuntime::ThrownScriptException);
    EXPECT_EQ(0, after);
}

size_t RegisteredFreeQueues()
{
    ScriptRuntime::Context& context = ScriptRuntime::GetContext();
    std::lock_guard<std::mutex> guard(context.queuesLock);
    return context.queues.size();
}

TEST_F(DelegateTest, BeginInvokeRunsTheEntriesElsewhereWithCopiedArgumentsAndEndInvokeWaits)
{
    using Event = Action<int32_t, ScriptRuntime::String>;
    std::vector<std::string> calls;
    std::thread::id ranOn;
    Event event = Event::From([&](int32_t value, ScriptRuntime::String text) {
        ranOn = std::this_thread::get_id();
        calls.push_back("first:" + std::to_string(value) + text.ToUTF8());
    });
    event += Event::From([&](int32_t value, ScriptRuntime::String) { calls.push_back("second:" + std::to_string(value)); });

    ScriptRuntime::SafePoint(); // the main thread's own free queue exists from here on
    const size_t queuesBefore = RegisteredFreeQueues();
    int32_t value = 4;
    Ref<ScriptRuntime::AsyncResult> result;
    {
        ScriptRuntime::String text("!"); // only the boxed copy keeps it
        result = event.BeginInvoke(value, text);
    }
    value = 5;
    event += Event::From([&](int32_t, ScriptRuntime::String) { calls.push_back("added later"); });
    Event::EndInvoke(result.Get());
    EXPECT_TRUE(result->IsCompleted());
    EXPECT_EQ((std::vector<std::string>{"first:4!", "second:4"}), calls);
    EXPECT_NE(std::this_thread::get_id(), ranOn);
    // A call that has ended has let go of the free queue its thread made, before anyone waiting
    // is told, so a reset never meets that queue while the thread tears it down.
    ScriptRuntime::WaitForAsyncCalls();
    EXPECT_EQ(queuesBefore, RegisteredFreeQueues());

    EXPECT_THROW(Event::EndInvoke(result.Get()), ScriptRuntime::ThrownScriptException); // only once
    EXPECT_THROW(Event::EndInvoke(nullptr), ScriptRuntime::ThrownScriptException);
}

TEST_F(DelegateTest, EndInvokeRaisesWhatTheInvocationRaisedAndTheCallbackGetsTheResult)
{
    using Event = Action<>;
    Event event = Event::From([] { Scripting::RaiseInvalidOperationException("%s", "listener failed"); });
    int after = 0;
    event += Event::From([&] { ++after; });

    ScriptRuntime::String state("state");
    std::mutex lock;
    std::condition_variable called;
    ScriptingObject* seenState = nullptr;
    bool seenCompleted = false;
    using Callback = Action<Ref<ScriptRuntime::AsyncResult>>;
    const Callback callback = Callback::From([&](Ref<ScriptRuntime::AsyncResult> done) {
        std::lock_guard<std::mutex> guard(lock);
        seenState = done->asyncState.Get();
        seenCompleted = done->IsCompleted();
        called.notify_all();
    });
    Ref<ScriptRuntime::AsyncResult> result = event.BeginInvoke(callback, state.Get());
    try
    {
        Event::EndInvoke(result.Get());
        ADD_FAILURE() << "EndInvoke did not raise";
    }
    catch (const ScriptRuntime::ThrownScriptException& raised)
    {
        EXPECT_EQ("System.InvalidOperationException", raised.GetTypeName());
        EXPECT_EQ("listener failed", raised.GetException()->message.ToUTF8());
    }
    EXPECT_EQ(0, after);
    {
        std::unique_lock<std::mutex> guard(lock);
        called.wait(guard, [&] { return seenState != nullptr; });
    }
    EXPECT_EQ(state.Get(), seenState);
    EXPECT_TRUE(seenCompleted);
}
