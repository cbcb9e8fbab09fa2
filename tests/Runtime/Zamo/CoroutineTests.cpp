// Coroutines and delayed invokes of script components on the real player loop: each resumption
// records the frame and the pass it ran in ("fixed", "update" = after Update, "late" = after
// LateUpdate, "end" = the end-of-frame pass).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/Zamo/ZamoCoroutine.h"
#include "Runtime/Zamo/ZamoInvoke.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <stdexcept>

namespace CoroutineTests
{
using namespace ScriptComponentTests;
using ReravUveruv::Coroutine;
using ReravUveruv::WaitForSeconds;

std::string& Pass()
{
    static std::string s_Pass;
    return s_Pass;
}
void EndMarker(::Object*, void*) { Pass() = "end"; }
// Frames are counted from this one (frame 1 is the first after it).
int& BaseFrame()
{
    static int s_Base = 0;
    return s_Base;
}
void At(const std::string& what)
{
    Record(what + " f" + std::to_string(GetTimeManager().GetFrameCount() - BaseFrame()) + " " + Pass());
}
int& LiveLocals()
{
    static int s_Live = 0;
    return s_Live;
}
struct CountedLocal
{
    CountedLocal() { ++LiveLocals(); }
    ~CountedLocal() { --LiveLocals(); }
};

// Marks the passes of the frame for the records.
class Probe : public VZ
{
    KORVO_SCRIPT_CLASS(Probe, VZ)
public:
    void FixedUpdate() { Pass() = "fixed"; }
    void Update() { Pass() = "update"; }
    void LateUpdate()
    {
        Pass() = "late";
        GetDelayedCallManager().CallDelayed(&EndMarker, PPtr<::Object>(NativeOf(this)), -1000.0f, nullptr, 0.0f, nullptr,
                                            DelayedCallManager::kCallAtFrameEnd);
    }
};

class AlreadyDone : public ReravUveruv::CustomYieldInstruction
{
    KORVO_SCRIPT_CLASS(AlreadyDone, ReravUveruv::CustomYieldInstruction)
public:
    bool keepWaiting() override { return false; }
};

// A native operation the test completes.
class FakeOperation : public AsyncOperation
{
public:
    bool done = false;
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
};

// A web request the test completes; recognised through the coroutine's web-request hooks.
class FakeRequest : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FakeRequest, ScriptingObject)
public:
    bool done;
    bool hasRequest;
};

class Coro : public Probe
{
    KORVO_SCRIPT_CLASS(Coro, Probe)
public:
    ScriptRuntime::Ref<ScriptingObject> yielded; // what Yielder yields
    IEnumeratorRef YieldNull();
    IEnumeratorRef Seconds(float seconds);
    IEnumeratorRef Fixed();
    IEnumeratorRef EndOfFrame();
    IEnumeratorRef Custom();
    IEnumeratorRef NoYield();
    IEnumeratorRef Child();
    IEnumeratorRef Parent();
    IEnumeratorRef Yielder();
    IEnumeratorRef Forever();
    IEnumeratorRef WaitsOnChild();
    IEnumeratorRef Throws();
    IEnumeratorRef ParentOfThrower();
    IEnumeratorRef WithLocal();
    void Ping() { At("Ping"); }
    void Again() { At("Again"); }
    // Starts the named coroutine from the next Update (with a float argument when it takes one).
    void Update()
    {
        Probe::Update();
        if (const char* name = startInUpdate)
        {
            startInUpdate = nullptr;
            float value = startArgument;
            ScriptRuntime::Ref<ScriptingObject> argument(scripting_value_box(ScriptRuntime::ClassOf<float>(), &value));
            NativeOf(this)->StartCoroutine(name, argument.Get());
        }
    }
    const char* startInUpdate;
    float startArgument;
};

KORVO_COROUTINE IEnumeratorRef Coro::YieldNull()
{
    At("A");
    co_yield nullptr;
    At("B");
}
KORVO_COROUTINE IEnumeratorRef Coro::Seconds(float seconds)
{
    At("A");
    co_yield WaitForSeconds::Create(seconds);
    At("B");
}
KORVO_COROUTINE IEnumeratorRef Coro::Fixed()
{
    At("A");
    co_yield ScriptRuntime::New<ReravUveruv::WaitForFixedUpdate>();
    At("B");
}
KORVO_COROUTINE IEnumeratorRef Coro::EndOfFrame()
{
    At("A");
    co_yield ScriptRuntime::New<ReravUveruv::WaitForEndOfFrame>();
    At("B");
}
KORVO_COROUTINE IEnumeratorRef Coro::Custom()
{
    At("A");
    co_yield ScriptRuntime::New<AlreadyDone>();
    At("B");
}
KORVO_COROUTINE IEnumeratorRef Coro::NoYield()
{
    At("A");
    co_return;
}
KORVO_COROUTINE IEnumeratorRef Coro::Child()
{
    At("child A");
    co_yield nullptr;
    At("child B");
}
KORVO_COROUTINE IEnumeratorRef Coro::Parent()
{
    At("parent A");
    ScriptRuntime::Ref<ScriptingObject> child(NativeOf(this)->StartCoroutineManaged("Child", nullptr));
    co_yield child;
    At("parent B");
}
KORVO_COROUTINE IEnumeratorRef Coro::Yielder()
{
    At("yielder A");
    co_yield yielded;
    At("yielder B");
}
KORVO_COROUTINE IEnumeratorRef Coro::Forever()
{
    while (true)
        co_yield nullptr;
}
KORVO_COROUTINE IEnumeratorRef Coro::WaitsOnChild()
{
    ScriptRuntime::Ref<ScriptingObject> child(NativeOf(this)->StartCoroutineManaged("Forever", nullptr));
    co_yield child;
    At("waiter resumed");
}
KORVO_COROUTINE IEnumeratorRef Coro::Throws()
{
    co_yield nullptr;
    throw std::runtime_error("step failed");
}
KORVO_COROUTINE IEnumeratorRef Coro::ParentOfThrower()
{
    ScriptRuntime::Ref<ScriptingObject> child(NativeOf(this)->StartCoroutineManaged("Throws", nullptr));
    co_yield child;
    At("parent of thrower resumed");
}
KORVO_COROUTINE IEnumeratorRef Coro::WithLocal()
{
    CountedLocal local;
    co_yield nullptr;
    At("after yield");
}

void RegisterCoroutineClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Probe>("", "Probe").Messages();
    image.Class<AlreadyDone>("", "AlreadyDone");
    image.Class<FakeRequest>("", "FakeRequest");
    image.Class<Coro>("", "Coro")
        .Messages()
        .Method<&Coro::YieldNull>("YieldNull")
        .Method<&Coro::Seconds>("Seconds")
        .Method<&Coro::Fixed>("Fixed")
        .Method<&Coro::EndOfFrame>("EndOfFrame")
        .Method<&Coro::Custom>("Custom")
        .Method<&Coro::NoYield>("NoYield")
        .Method<&Coro::Child>("Child")
        .Method<&Coro::Parent>("Parent")
        .Method<&Coro::Yielder>("Yielder")
        .Method<&Coro::Forever>("Forever")
        .Method<&Coro::WaitsOnChild>("WaitsOnChild")
        .Method<&Coro::Throws>("Throws")
        .Method<&Coro::ParentOfThrower>("ParentOfThrower")
        .Method<&Coro::WithLocal>("WithLocal")
        .Method<&Coro::Ping>("Ping")
        .Method<&Coro::Again>("Again");
}

// The fake request's completion: a repeating check in each after-update pass, as a request does.
struct FakeRequestWait
{
    ScriptRuntime::Ref<FakeRequest> request;
    void (*callback)(Object*, void*);
    void* userData;
    void (*cleanup)(void*);
};
void CheckFakeRequest(Object* behaviour, void* data)
{
    auto* wait = static_cast<FakeRequestWait*>(data);
    if (!wait->request->done)
        return;
    wait->callback(behaviour, wait->userData);
    GetDelayedCallManager().CancelCallDelayed(PPtr<Object>(behaviour), &CheckFakeRequest,
                                              [](void* a, void* b) { return a == b; }, wait);
}
void CleanupFakeRequest(void* data)
{
    auto* wait = static_cast<FakeRequestWait*>(data);
    wait->cleanup(wait->userData);
    delete wait;
}
CoroutineWebRequestHooks FakeRequestHooks()
{
    CoroutineWebRequestHooks hooks;
    hooks.isWebRequest = [](ScriptingObject* object, bool* hasRequest) {
        auto* request = dynamic_cast<FakeRequest*>(object);
        if (request != nullptr)
            *hasRequest = request->hasRequest;
        return request != nullptr;
    };
    hooks.callWhenDone = [](ScriptingObject* request, void (*callback)(Object*, void*), Object* behaviour,
                            void* userData, void (*cleanup)(void*)) {
        auto* wait = new FakeRequestWait{ScriptRuntime::Ref<FakeRequest>(static_cast<FakeRequest*>(request)), callback,
                                         userData, cleanup};
        GetDelayedCallManager().CallDelayed(&CheckFakeRequest, PPtr<Object>(behaviour), 0.0f, wait, -1.0f,
                                            &CleanupFakeRequest, DelayedCallManager::kCallInFrame |
                                                                     DelayedCallManager::kCallNotThisFrame);
    };
    hooks.cancelAll = [](Object* behaviour) {
        GetDelayedCallManager().CancelCallDelayed(PPtr<Object>(behaviour), &CheckFakeRequest, nullptr, nullptr);
    };
    return hooks;
}

class CoroutineTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        loop->renderPass = true;
        if (!ScriptRuntime::FindImage("CoroutineGame.dll"))
            ScriptRuntime::RegisterImage("CoroutineGame.dll", &RegisterCoroutineClasses);
        SetCoroutineWebRequestHooks(FakeRequestHooks());
        Pass().clear();
        LiveLocals() = 0;
        go = MakeGameObject("Owner");
        behaviour = AddScript<Coro>(*go);
        script = static_cast<Coro*>(behaviour->GetInstance());
        loop->Frame(); // Start has run
        Calls().clear();
        BaseFrame() = GetTimeManager().GetFrameCount();
    }
    void TearDown() override
    {
        script = nullptr;
        ScriptComponentTest::TearDown();
        SetCoroutineWebRequestHooks(CoroutineWebRequestHooks());
    }
    Korvo::GameObject* go = nullptr;
    ::ViroZizuvadez* behaviour = nullptr;
    Coro* script = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(CoroutineTest, EachYieldKindResumesInItsPassAndFrame)
{
    struct Case
    {
        const char* method;
        float seconds;
        int frames;
        Lines expected;
    };
    const Case cases[] = {
        {"YieldNull", 0.0f, 3, {"A f1 update", "B f2 update"}},
        {"Seconds", 0.0f, 3, {"A f1 update", "B f2 update"}},
        {"Seconds", 0.5f, 30, {"A f1 update", "B f26 update"}},
        {"Fixed", 0.0f, 3, {"A f1 update", "B f2 fixed"}},
        {"EndOfFrame", 0.0f, 3, {"A f1 update", "B f1 end"}},
        {"Custom", 0.0f, 3, {"A f1 update", "B f2 update"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.seconds));
        Calls().clear();
        BaseFrame() = GetTimeManager().GetFrameCount();
        script->startInUpdate = c.method;
        script->startArgument = c.seconds;
        loop->Frames(c.frames);
        EXPECT_EQ(c.expected, Calls());
        EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    }
}
}
