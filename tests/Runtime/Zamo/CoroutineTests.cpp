// Coroutines and delayed invokes of script components on the real player loop: each resumption
// records the frame and the pass it ran in ("fixed", "update" = after Update, "late" = after
// LateUpdate, "end" = the end-of-frame pass).
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/Zamo/ZamoInternalCalls.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/ScriptApi/Attributes.h"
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
    IEnumeratorRef Mixed(float waitOnChild);
    IEnumeratorRef EndsOwnStep(float how);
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

KORVO_COROUTINE IEnumeratorRef Coro::Mixed(float waitOnChild)
{
    if (waitOnChild != 0.0f)
    {
        ScriptRuntime::Ref<ScriptingObject> child(NativeOf(this)->StartCoroutineManaged("Forever", nullptr));
        co_yield child;
    }
    else
        co_yield nullptr;
    At("mixed resumed");
}

// How EndsOwnStep ends (or only disables) itself in its second step, before a safe point.
enum EndInStep
{
    kStopByName,
    kStopAll,
    kDeactivateOwner,
    kDestroyOwner,
    kDisableOwner,
};
KORVO_COROUTINE IEnumeratorRef Coro::EndsOwnStep(float how)
{
    CountedLocal local;
    co_yield nullptr;
    ::ViroZizuvadez* native = NativeOf(this);
    switch (EndInStep(how))
    {
    case kStopByName: native->StopCoroutine("EndsOwnStep"); break;
    case kStopAll: native->StopAllCoroutines(); break;
    case kDeactivateOwner: native->GetGameObjectPtr()->Deactivate(kNormalDeactivate); break;
    case kDestroyOwner: DestroyObjectHighLevel(native->GetGameObjectPtr()); break;
    case kDisableOwner: native->SetEnabled(false); break;
    }
    ScriptRuntime::SafePoint();
    At("after");
    co_yield nullptr;
    At("next step");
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
        .Method<&Coro::Mixed>("Mixed")
        .Method<&Coro::EndsOwnStep>("EndsOwnStep")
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
#define KORVO_REGISTER_ZAMO_ICALL(Id, className, methodName, parameters, thunk) Register_##Id();
        KORVO_ICALLS_ZAMO(KORVO_REGISTER_ZAMO_ICALL)
#undef KORVO_REGISTER_ZAMO_ICALL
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
        // Coroutine handles are finalized through an internal call, which the runtime's reset
        // clears first: the owners go and their handles are freed while the call is registered.
        for (int id : objectIDs)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object);
        objectIDs.clear();
        ScriptRuntime::SafePoint();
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

ZamoCoroutine* RecordOf(ScriptingObject* handle)
{
    return static_cast<ZamoCoroutine*>(static_cast<Coroutine*>(handle)->m_Ptr);
}
ScriptingObject* BoxFloat(float value)
{
    return scripting_value_box(ScriptRuntime::ClassOf<float>(), &value);
}

TEST_F(CoroutineTest, FinishedWithoutYieldingGivesNullAndLeavesNothing)
{
    EXPECT_EQ(nullptr, behaviour->StartCoroutine("NoYield", nullptr));
    EXPECT_EQ(nullptr, behaviour->StartCoroutineManaged("NoYield", nullptr));
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    EXPECT_EQ(2u, Calls().size());
}

TEST_F(CoroutineTest, ParentResumesInThePassTheChildFinishesAndAFinishedChildContinuesAtOnce)
{
    script->startInUpdate = "Parent";
    loop->Frames(3);
    EXPECT_EQ((Lines{"parent A f1 update", "child A f1 update", "child B f2 update", "parent B f2 update"}), Calls());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());

    Calls().clear();
    ScriptRuntime::Ref<ScriptingObject> finished(behaviour->StartCoroutineManaged("Child", nullptr));
    loop->Frames(2);
    ASSERT_TRUE(RecordOf(finished.Get())->IsDone());
    script->yielded = finished;
    EXPECT_EQ(nullptr, behaviour->StartCoroutine("Yielder", nullptr));
    ASSERT_EQ(4u, Calls().size());
    EXPECT_EQ("yielder A f5 end", Calls()[2]);
    EXPECT_EQ("yielder B f5 end", Calls()[3]);
}

TEST_F(CoroutineTest, SecondWaiterOnACoroutineLogsAndNeverResumes)
{
    ConsoleCapture console;
    ScriptRuntime::Ref<ScriptingObject> forever(behaviour->StartCoroutineManaged("Forever", nullptr));
    script->yielded = forever;
    EXPECT_NE(nullptr, behaviour->StartCoroutine("Yielder", nullptr));
    EXPECT_EQ(nullptr, behaviour->StartCoroutine("Yielder", nullptr));
    EXPECT_TRUE(console.Contains("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                                 "can wait for another coroutine!"));
    loop->Frames(3);
    EXPECT_EQ(2u, behaviour->GetActiveCoroutineCount());
    // Stopping the child releases its waiter without resuming it.
    behaviour->StopCoroutineManaged(RecordOf(forever.Get()));
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    loop->Frames(2);
    EXPECT_EQ((Lines{"yielder A f0 end", "yielder A f0 end"}), Calls());
}

TEST_F(CoroutineTest, AsynchronousOperationResumesOnCompletionAndASecondYieldIsRefused)
{
    ConsoleCapture console;
    auto* operation = new FakeOperation();
    ScriptRuntime::Ref<ReravUveruv::AsyncOperation> handle = ScriptRuntime::New<ReravUveruv::AsyncOperation>();
    handle->m_Ptr = operation;
    script->yielded = handle;
    EXPECT_NE(nullptr, behaviour->StartCoroutine("Yielder", nullptr));
    EXPECT_EQ(2, operation->GetRetainCount());
    EXPECT_NE(nullptr, behaviour->StartCoroutine("Yielder", nullptr));
    EXPECT_TRUE(console.Contains("This asynchronous operation is already being yielded from another coroutine. An "
                                 "asynchronous operation can only be yielded once."));
    loop->Frames(2);
    EXPECT_EQ((Lines{"yielder A f0 end", "yielder A f0 end", "yielder B f1 update"}), Calls());
    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ("yielder B f2 end", Calls().back());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    EXPECT_EQ(1, operation->GetRetainCount());
    operation->Release();
}

TEST_F(CoroutineTest, WebRequestResumesInTheFrameItCompletesAndAStoppedOneLogsContinueFailure)
{
    ConsoleCapture console;
    ScriptRuntime::Ref<FakeRequest> request = ScriptRuntime::New<FakeRequest>();
    request->hasRequest = true;
    script->yielded = request;
    behaviour->StartCoroutine("Yielder", nullptr);
    loop->Frames(2);
    request->done = true;
    loop->Frame();
    EXPECT_EQ((Lines{"yielder A f0 end", "yielder B f3 update"}), Calls());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());

    request->done = false;
    behaviour->StartCoroutine("Yielder", nullptr);
    behaviour->StopCoroutine("Yielder");
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    request->done = true;
    loop->Frame();
    EXPECT_TRUE(console.Contains("Coroutine continue failure"));
    EXPECT_EQ(3u, Calls().size());

    // Stopping all cancels the completion call: nothing is logged.
    console.Clear();
    request->done = false;
    behaviour->StartCoroutine("Yielder", nullptr);
    behaviour->StopAllCoroutines();
    request->done = true;
    loop->Frame();
    EXPECT_FALSE(console.Contains("Coroutine continue failure"));
    EXPECT_EQ(0u, loop->delayedCalls->GetPendingCount()) << "no completion call left";
}

TEST_F(CoroutineTest, StopByNameCancelsEveryFrameWaitButStopsOnlyTheOldestOtherWaiter)
{
    ScriptRuntime::Ref<ScriptingObject> onChild(BoxFloat(1.0f));
    ScriptRuntime::Ref<ScriptingObject> onFrame(BoxFloat(0.0f));
    behaviour->StartCoroutine("Mixed", onChild.Get()); // + its child
    behaviour->StartCoroutine("Mixed", onFrame.Get());
    behaviour->StartCoroutine("Mixed", onChild.Get()); // + its child
    behaviour->StartCoroutine("Mixed", onFrame.Get());
    ASSERT_EQ(6u, behaviour->GetActiveCoroutineCount());
    behaviour->StopCoroutine("Mixed");
    // Both frame waiters and the oldest child waiter are gone; two children and one waiter stay.
    EXPECT_EQ(3u, behaviour->GetActiveCoroutineCount());
    behaviour->StopCoroutine("Missing");
    behaviour->StopCoroutine("mixed"); // names compare exactly
    EXPECT_EQ(3u, behaviour->GetActiveCoroutineCount());
    loop->Frames(3);
    EXPECT_TRUE(Calls().empty());
    behaviour->StopCoroutine("Mixed");
    EXPECT_EQ(2u, behaviour->GetActiveCoroutineCount());
    behaviour->StopAllCoroutines();
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
}

TEST_F(CoroutineTest, StopByEnumeratorAndByHandleAndAStoppedHandleStaysYieldable)
{
    IEnumeratorRef enumerator = script->Forever();
    ScriptRuntime::Ref<ScriptingObject> byEnumerator(behaviour->StartCoroutineManaged2(enumerator.Get()));
    ASSERT_NE(nullptr, byEnumerator);
    behaviour->StopCoroutine("Forever"); // started from an enumerator: no creating method
    EXPECT_EQ(1u, behaviour->GetActiveCoroutineCount());
    // What unloading unused assets walks from: the running coroutines' enumerators.
    std::vector<ScriptingObject*> held;
    behaviour->GetCoroutineEnumerators(held);
    EXPECT_EQ(held, std::vector<ScriptingObject*>{enumerator.Get()});
    behaviour->StopCoroutineFromEnumeratorManaged(enumerator.Get());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    held.clear();
    behaviour->GetCoroutineEnumerators(held);
    EXPECT_TRUE(held.empty());

    ScriptRuntime::Ref<ScriptingObject> handle(behaviour->StartCoroutineManaged("Forever", nullptr));
    behaviour->StopCoroutineManaged(RecordOf(handle.Get()));
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    EXPECT_TRUE(RecordOf(handle.Get())->IsDone());
    script->yielded = handle;
    EXPECT_EQ(nullptr, behaviour->StartCoroutine("Yielder", nullptr));
    EXPECT_EQ((Lines{"yielder A f0 end", "yielder B f0 end"}), Calls());
}

TEST_F(CoroutineTest, StopByTheHandleOfAnotherBehavioursCoroutineStopsIt)
{
    ::ViroZizuvadez* other = AddScript<Coro>(*MakeGameObject("Other"));
    ScriptRuntime::Ref<ScriptingObject> handle(other->StartCoroutineManaged("Child", nullptr));
    ASSERT_NE(nullptr, handle);
    ConsoleCapture console;
    behaviour->StopCoroutineManaged(RecordOf(handle.Get()));
    EXPECT_EQ(0u, other->GetActiveCoroutineCount());
    EXPECT_TRUE(RecordOf(handle.Get())->IsDone());
    loop->Frames(2);
    EXPECT_EQ((Lines{"child A f0 end"}), Calls());
    EXPECT_EQ("", console.Text());
    behaviour->StopCoroutineManaged(RecordOf(handle.Get())); // stopped already: nothing
}

TEST_F(CoroutineTest, DestroyingOrDeactivatingTheOwnerEndsItsCoroutinesDisablingDoesNot)
{
    behaviour->StartCoroutine("Forever", nullptr);
    behaviour->SetEnabled(false);
    loop->Frames(2);
    EXPECT_EQ(1u, behaviour->GetActiveCoroutineCount());
    behaviour->SetEnabled(true);
    go->Deactivate(kNormalDeactivate);
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    go->Activate();

    behaviour->StartCoroutine("WithLocal", nullptr);
    EXPECT_EQ(1, LiveLocals());
    DestroyObjectHighLevel(go);
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, LiveLocals());
    loop->Frames(2);
    EXPECT_TRUE(Calls().empty());
}

// A step that ends its own coroutine (or disables its owner) and reaches a safe point runs on to
// its yield; an ended one never steps again and its frame goes, a disabled one goes on.
TEST_F(CoroutineTest, AStepEndingItsOwnCoroutineAndReachingASafePointRunsToItsYield)
{
    struct Case
    {
        EndInStep how;
        Lines expected;
        size_t activeAfter;
    };
    const Case cases[] = {
        {kStopByName, {"after f1 update"}, 0},
        {kStopAll, {"after f1 update"}, 0},
        {kDeactivateOwner, {"after f1 update"}, 0},
        {kDestroyOwner, {"after f1 update"}, 0},
        {kDisableOwner, {"after f1 update", "next step f2 update"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.how));
        Korvo::GameObject* owner = MakeGameObject("Stepper");
        ::ViroZizuvadez* stepper = AddScript<Coro>(*owner);
        const int stepperID = stepper->GetInstanceID();
        Calls().clear();
        BaseFrame() = GetTimeManager().GetFrameCount();
        ScriptRuntime::Ref<ScriptingObject> how(BoxFloat(float(c.how)));
        ASSERT_NE(nullptr, stepper->StartCoroutine("EndsOwnStep", how.Get()));
        EXPECT_EQ(1, LiveLocals());
        loop->Frames(4);
        ScriptRuntime::SafePoint();
        EXPECT_EQ(c.expected, Calls());
        EXPECT_EQ(0, LiveLocals()) << "the frame went";
        if (Object::IDToPointer(stepperID) != nullptr)
            EXPECT_EQ(c.activeAfter, stepper->GetActiveCoroutineCount());
    }
}

TEST_F(CoroutineTest, ANullYieldingCoroutineHoldsOnlyItsPendingStepsReferenceBetweenFrames)
{
    DelayedCallManager& delayed = GetDelayedCallManager();
    const size_t pendingBefore = delayed.GetPendingCount();
    ScriptRuntime::Ref<ScriptingObject> handle(behaviour->StartCoroutineManaged("Forever", nullptr));
    ZamoCoroutine* record = RecordOf(handle.Get());
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(1, record->GetReferenceCount());
        EXPECT_EQ(pendingBefore + 1, delayed.GetPendingCount());
        loop->Frame();
    }
    EXPECT_FALSE(record->IsDone());
    behaviour->StopCoroutineManaged(record);
    EXPECT_TRUE(record->IsDone());
    EXPECT_EQ(0, record->GetReferenceCount());
    EXPECT_EQ(pendingBefore, delayed.GetPendingCount());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
}

TEST_F(CoroutineTest, ExceptionInAStepEndsItAndReleasesItsParentWithoutResuming)
{
    ConsoleCapture console;
    EXPECT_NE(nullptr, behaviour->StartCoroutine("ParentOfThrower", nullptr));
    EXPECT_EQ(2u, behaviour->GetActiveCoroutineCount());
    loop->Frames(2);
    EXPECT_TRUE(console.Contains("step failed"));
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CoroutineTest, StartingIsRefusedOnAnInactiveObjectAndForAMissingMethodOrANonEnumerator)
{
    ConsoleCapture console;
    Korvo::GameObject* idle = MakeGameObject("Idle", false);
    ::ViroZizuvadez* inactive = AddScript<Coro>(*idle);
    EXPECT_EQ(nullptr, inactive->StartCoroutine("Forever", nullptr));
    EXPECT_TRUE(console.Contains("Coroutine 'Forever' couldn't be started because the the game object 'Idle' is inactive!"));
    IEnumeratorRef enumerator = script->Forever();
    EXPECT_EQ(nullptr, inactive->StartCoroutineManaged2(enumerator.Get()));
    EXPECT_TRUE(console.Contains("Coroutine couldn't be started because the the game object 'Idle' is inactive!"));
    EXPECT_EQ(0u, inactive->GetActiveCoroutineCount());

    EXPECT_EQ(nullptr, behaviour->StartCoroutine("Nope%s%n", nullptr));
    EXPECT_TRUE(console.Contains("Coroutine 'Nope%s%n' couldn't be started!"));
    EXPECT_EQ(nullptr, behaviour->StartCoroutine("Ping", nullptr)); // simply called
    EXPECT_EQ(1u, Calls().size());
    ScriptRuntime::Ref<FakeRequest> notAnEnumerator = ScriptRuntime::New<FakeRequest>();
    EXPECT_EQ(nullptr, behaviour->CreateCoroutine(notAnEnumerator.Get(), behaviour->FindMethod("Ping")));
    EXPECT_TRUE(console.Contains("Coroutine 'Ping' couldn't be started!"));
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
}

// [SECTION] Delayed invoke

int CountOf(const Lines& lines, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : lines)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

TEST_F(CoroutineTest, InvokeRunsOnceAfterItsDelayAndRepeatingWithRateZeroRunsOnce)
{
    InvokeDelayed(*behaviour, "Ping", 0.05f, 0.0f);
    EXPECT_TRUE(IsInvoking(*behaviour));
    EXPECT_TRUE(IsInvoking(*behaviour, "Ping"));
    EXPECT_FALSE(IsInvoking(*behaviour, "ping"));
    loop->Frames(2);
    EXPECT_TRUE(Calls().empty());
    loop->Frames(3);
    EXPECT_EQ((Lines{"Ping f3 fixed"}), Calls());
    EXPECT_FALSE(IsInvoking(*behaviour));

    Calls().clear();
    InvokeDelayed(*behaviour, "Again", 0.0f, 0.0f);
    loop->Frames(3);
    EXPECT_EQ(1, CountOf(Calls(), "Again"));
}

TEST_F(CoroutineTest, InvokeRepeatRateTooSmallRaisesAndSchedulesNothing)
{
    for (float rate : {0.000001f, 0.00001f, -1.0f})
    {
        SCOPED_TRACE(rate);
        try
        {
            InvokeDelayed(*behaviour, "Again", 0.0f, rate);
            ADD_FAILURE() << "no exception";
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            EXPECT_EQ("ReravUveruv.KorvoException", thrown.GetTypeName());
            EXPECT_EQ("Invoke repeat rate has to be larger than 0.00001F)", thrown.GetException()->message.ToUTF8());
        }
        EXPECT_FALSE(IsInvoking(*behaviour));
    }
}

TEST_F(CoroutineTest, InvokeWithNegativeTimeRunsAtTheNextPassAndDeactivationDoesNotCancel)
{
    InvokeDelayed(*behaviour, "Ping", -1.0f, 0.0f);
    go->Deactivate(kNormalDeactivate);
    loop->Frame();
    // Inactive, so no probe marks the passes: it ran in frame 1, before any later pass.
    EXPECT_EQ((Lines{"Ping f1 end"}), Calls());
    go->Activate();

    CancelInvoke(*behaviour);
    EXPECT_FALSE(IsInvoking(*behaviour));
}

TEST_F(CoroutineTest, RepeatingFasterThanTheFrameRunsInEveryPassUntilCancelledByName)
{
    InvokeDelayed(*behaviour, "Again", 0.0f, 0.005f);
    InvokeDelayed(*behaviour, "Ping", 10.0f, 0.0f);
    loop->Frames(2);
    // The delayed-call manager re-queues a repeating call for a later pass, never the running one,
    // so a rate shorter than the frame runs once in each pass that takes it.
    EXPECT_EQ((Lines{"Again f1 fixed", "Again f1 update", "Again f1 late", "Again f2 fixed", "Again f2 update",
                     "Again f2 late"}),
              Calls());
    CancelInvoke(*behaviour, "Again");
    EXPECT_FALSE(IsInvoking(*behaviour, "Again"));
    EXPECT_TRUE(IsInvoking(*behaviour, "Ping"));
    const size_t before = Calls().size();
    loop->Frames(2);
    EXPECT_EQ(before, Calls().size());
    CancelInvoke(*behaviour);
    EXPECT_FALSE(IsInvoking(*behaviour));
}

// [SECTION] Internal calls

template <class F>
std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        return thrown.GetTypeName() + ": " + thrown.GetException()->message.ToUTF8();
    }
    return "nothing raised";
}

TEST_F(CoroutineTest, InternalCallsRefuseOtherReceiversAndNullArguments)
{
    // A wrapper fronting the game object's Transform.
    ScriptRuntime::Ref<ReravUveruv::Component> notAComponent = ScriptRuntime::New<ReravUveruv::Component>();
    Scripting::ConnectScriptingWrapperToObject(notAComponent.Get(), go->QueryComponentTransform());
    IEnumeratorRef enumerator = script->Forever();
    EXPECT_EQ("System.ArgumentException: Coroutines can only be started from a ViroZizuvadez",
              RaisedBy([&] { ViroZizuvadez_CUSTOM_StartCoroutine_Auto(notAComponent.Get(), enumerator.Get()); }));
    EXPECT_EQ("System.ArgumentException: Coroutines can only be stopped on a ViroZizuvadez",
              RaisedBy([&] { ViroZizuvadez_CUSTOM_StopCoroutineViaEnumerator_Auto(notAComponent.Get(), enumerator.Get()); }));
    EXPECT_EQ("System.ArgumentException: Coroutines can only be stopped on a ViroZizuvadez",
              RaisedBy([&] { ViroZizuvadez_CUSTOM_StopAllCoroutines(notAComponent.Get()); }));
    EXPECT_NE(std::string::npos, RaisedBy([&] { ViroZizuvadez_CUSTOM_StartCoroutine_Auto(script, nullptr); })
                                     .find("System.NullReferenceException"));
    EXPECT_NE(std::string::npos, RaisedBy([&] { ViroZizuvadez_CUSTOM_StartCoroutine(script, nullptr, nullptr); })
                                     .find("System.NullReferenceException"));
    EXPECT_NE(std::string::npos, RaisedBy([&] { ViroZizuvadez_CUSTOM_StopCoroutine_Auto(script, nullptr); })
                                     .find("System.NullReferenceException"));
    EXPECT_NE(std::string::npos,
              RaisedBy([&] { ViroZizuvadez_CUSTOM_Invoke(nullptr, ScriptRuntime::String("Ping").Get(), 0.0f); })
                  .find("System.NullReferenceException"));
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
}

TEST_F(CoroutineTest, InvokeMoveNextWithAZeroAddressRaisesBeforeTheStep)
{
    IEnumeratorRef enumerator = script->Child();
    EXPECT_EQ(std::string("System.ArgumentException: ") + ReravUveruv::SetupCoroutine::kInvokeMoveNextZeroAddressMessage,
              RaisedBy([&] { ReravUveruv::SetupCoroutine::InvokeMoveNext(enumerator, nullptr); }));
    EXPECT_TRUE(Calls().empty());
    bool more = false;
    EXPECT_TRUE(ReravUveruv::SetupCoroutine::InvokeMoveNext(enumerator, &more));
    EXPECT_TRUE(more);
    EXPECT_EQ((Lines{"child A f0 end"}), Calls());
}

TEST_F(CoroutineTest, HandleFromTheInternalCallReleasesItsRecordWhenFinalized)
{
    ScriptRuntime::Ref<ScriptingObject> handle(
        ViroZizuvadez_CUSTOM_StartCoroutine(script, ScriptRuntime::String("Forever").Get(), nullptr));
    ASSERT_NE(nullptr, handle);
    ZamoCoroutine* record = RecordOf(handle.Get());
    EXPECT_TRUE(record->IsReferencedByWrapper());
    ViroZizuvadez_CUSTOM_StopCoroutine_Auto(script, handle.Get());
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    EXPECT_TRUE(record->IsDone()); // kept for the handle
    handle = nullptr;
    ScriptRuntime::SafePoint(); // the finalizer frees the record (a leak shows under the address sanitizer)

    // A running coroutine whose handle is finalized keeps running and ends on its own.
    ScriptRuntime::Ref<ScriptingObject> running(
        ViroZizuvadez_CUSTOM_StartCoroutine(script, ScriptRuntime::String("Child").Get(), nullptr));
    running = nullptr;
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1u, behaviour->GetActiveCoroutineCount());
    loop->Frames(2);
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());

    ViroZizuvadez_CUSTOM_InvokeRepeating(script, ScriptRuntime::String("Again").Get(), 0.0f, 0.02f);
    EXPECT_TRUE(ViroZizuvadez_CUSTOM_Internal_IsInvokingAll(script));
    EXPECT_TRUE(ViroZizuvadez_CUSTOM_IsInvoking(script, ScriptRuntime::String("Again").Get()));
    ViroZizuvadez_CUSTOM_CancelInvoke(script, ScriptRuntime::String("Again").Get());
    EXPECT_FALSE(ViroZizuvadez_CUSTOM_Internal_IsInvokingAll(script));
}

TEST_F(CoroutineTest, ScriptSideMethodsReachTheEngineThroughTheInternalCalls)
{
    using ScriptRuntime::String;
    ScriptRuntime::Ref<Coroutine> handle = script->StartCoroutine(script->Child());
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(1u, behaviour->GetActiveCoroutineCount());
    script->StopCoroutine(handle);
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    EXPECT_NE(nullptr, script->StartCoroutine(String("Forever")));
    script->StopCoroutine(String("Forever"));
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    IEnumeratorRef enumerator = script->Forever();
    script->StartCoroutine(enumerator);
    script->StopCoroutine(enumerator);
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());
    script->StartCoroutine(String("Forever"));
    script->StopAllCoroutines();
    EXPECT_EQ(0u, behaviour->GetActiveCoroutineCount());

    script->Invoke(String("Ping"), 0.0f);
    EXPECT_TRUE(script->IsInvoking());
    EXPECT_TRUE(script->IsInvoking(String("Ping")));
    script->InvokeRepeating(String("Again"), 0.0f, 1.0f);
    script->CancelInvoke(String("Again"));
    EXPECT_FALSE(script->IsInvoking(String("Again")));
    loop->Frame();
    EXPECT_EQ((Lines{"child A f0 end", "Ping f1 fixed"}), Calls());
    script->InvokeRepeating(String("Again"), 5.0f, 1.0f);
    script->CancelInvoke();
    EXPECT_FALSE(script->IsInvoking());
}
TEST_F(CoroutineTest, PrintLogsThroughTheScriptLoggerAndUseGUILayoutReachesTheComponent)
{
#define KORVO_REGISTER_LOG_ICALL(Id, className, methodName, parameters, thunk) Register_##Id();
    KORVO_ICALLS_LOGGING(KORVO_REGISTER_LOG_ICALL)
#undef KORVO_REGISTER_LOG_ICALL
    LogCapture log;
    ReravUveruv::ViroZizuvadez::print(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String("printed").Get()));
    ASSERT_EQ(size_t(1), log.Entries().size());
    EXPECT_EQ("printed", log.Entries()[0].message);
    EXPECT_EQ(LogType_Log, log.Entries()[0].type);

    EXPECT_TRUE(script->get_useGUILayout());
    script->set_useGUILayout(false);
    EXPECT_FALSE(behaviour->GetUseGUILayout());
    EXPECT_FALSE(script->get_useGUILayout());
    script->set_useGUILayout(true);
    EXPECT_TRUE(behaviour->GetUseGUILayout());
}
}
