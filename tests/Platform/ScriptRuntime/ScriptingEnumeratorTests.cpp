// Enumerators over coroutines: yielded values through Current, exceptions from MoveNext, frames
// destroyed with their enumerator, stopping mid-way, the owner kept alive, hand-written enumerators,
// and an ended enumerator taken over by the next coroutine of its only holder.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <string>
#include <vector>

namespace
{
using ScriptRuntime::CoroutineEnumerator;
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::New;
using ScriptRuntime::Ref;

// Counts the coroutine locals destroyed and the steps run after a yield.
struct CoroutineTrace
{
    int localsDestroyed = 0;
    int stepsAfterYield = 0;
};
CoroutineTrace g_Trace;

struct TracedLocal
{
    ~TracedLocal() { ++g_Trace.localsDestroyed; }
};

class Walker : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Walker, ScriptingObject)
    int32_t steps;

    KORVO_COROUTINE IEnumeratorRef Walk(int32_t count)
    {
        TracedLocal local;
        for (int32_t i = 0; i < count; ++i)
        {
            co_yield nullptr;
            ++steps;
            ++g_Trace.stepsAfterYield;
        }
    }
};

// A hand-written enumerator counting 1, 2, 3 as boxed integers.
class CountToThree final : public IEnumerator
{
    KORVO_SCRIPT_CLASS(CountToThree, ScriptingObject)
    int32_t next;
    Ref<ScriptingObject> current;

    bool MoveNext() override
    {
        if (next >= 3)
            return false;
        ++next;
        current = scripting_value_box(ScriptRuntime::ClassOf<int32_t>(), &next);
        return true;
    }
    ScriptingObject* Current() override { return current.Get(); }
};

void RegisterEnumeratorClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Walker>("Game", "Walker").Field("steps", &Walker::steps).Method<&Walker::Walk>("Walk");
    image.Class<CountToThree>("Game", "CountToThree").Implements<IEnumerator>();
}

KORVO_COROUTINE IEnumeratorRef YieldMixed(Ref<ScriptingObject> object, IEnumeratorRef nested)
{
    co_yield nullptr;
    co_yield object;
    co_yield nested;
}

KORVO_COROUTINE IEnumeratorRef FailAfterOneStep()
{
    TracedLocal local;
    co_yield nullptr;
    Scripting::RaiseInvalidOperationException("%s", "step two failed");
}

Ref<CoroutineEnumerator> g_StopsItself;
KORVO_COROUTINE IEnumeratorRef StopsItself()
{
    TracedLocal local;
    g_StopsItself->Stop();
    co_yield nullptr;
    ++g_Trace.stepsAfterYield;
}

class EnumeratorTest : public RuntimeTests::ScriptRuntimeTest
{
protected:
    void SetUp() override
    {
        if (!ScriptRuntime::FindImage("Enumerators.dll"))
            ScriptRuntime::RegisterImage("Enumerators.dll", &RegisterEnumeratorClasses);
        ScriptRuntimeTest::SetUp();
        g_Trace = CoroutineTrace();
    }
};
}

TEST_F(EnumeratorTest, YieldedValuesComeBackThroughCurrent)
{
    Ref<Walker> object = New<Walker>();
    Ref<IEnumerator> nested = New<CountToThree>();
    IEnumeratorRef mixed = YieldMixed(object, nested);
    EXPECT_EQ(ScriptRuntime::ClassOf<CoroutineEnumerator>(), scripting_object_get_class(mixed.Get()));
    EXPECT_TRUE(scripting_class_is_subclass_of(scripting_object_get_class(mixed.Get()), ScriptRuntime::ClassOf<IEnumerator>()));

    std::vector<ScriptingObject*> seen;
    while (mixed->MoveNext())
        seen.push_back(mixed->Current());
    EXPECT_EQ((std::vector<ScriptingObject*>{nullptr, object.Get(), nested.Get()}), seen);
    EXPECT_EQ(nullptr, mixed->Current());
    EXPECT_FALSE(mixed->MoveNext());

    std::vector<int32_t> counted;
    while (nested->MoveNext())
        counted.push_back(*static_cast<int32_t*>(scripting_object_unbox(nested->Current())));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), counted);
    EXPECT_THROW(nested->Reset(), ScriptRuntime::ThrownScriptException);
}

TEST_F(EnumeratorTest, AnExceptionOfTheBodySurfacesFromMoveNext)
{
    IEnumeratorRef failing = FailAfterOneStep();
    EXPECT_TRUE(failing->MoveNext());
    try
    {
        failing->MoveNext();
        ADD_FAILURE() << "MoveNext did not throw";
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        EXPECT_EQ("System.InvalidOperationException", e.GetTypeName());
    }
    EXPECT_EQ(1, g_Trace.localsDestroyed) << "the body unwound";
    EXPECT_FALSE(failing->MoveNext());
}

TEST_F(EnumeratorTest, AnEnumeratorFreedMidWayRunsItsDestructorsAndNothingAfterTheYield)
{
    {
        Ref<Walker> walker = New<Walker>();
        IEnumeratorRef walk = walker->Walk(5);
        EXPECT_TRUE(walk->MoveNext());
        EXPECT_TRUE(walk->MoveNext());
        EXPECT_EQ(1, walker->steps);
    }
    EXPECT_EQ(0, g_Trace.localsDestroyed) << "freed at the safe point, not before";
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1, g_Trace.localsDestroyed);
    EXPECT_EQ(1, g_Trace.stepsAfterYield);
}

TEST_F(EnumeratorTest, ACoroutineStoppedInsideItsOwnStepNeverRunsOn)
{
    IEnumeratorRef stops = StopsItself();
    g_StopsItself = ScriptRuntime::StaticRefCast<CoroutineEnumerator>(stops);
    EXPECT_FALSE(stops->MoveNext());
    EXPECT_EQ(1, g_Trace.localsDestroyed) << "the frame went when the step reached its yield";
    EXPECT_TRUE(g_StopsItself->IsFinished());
    EXPECT_FALSE(stops->MoveNext());
    EXPECT_EQ(0, g_Trace.stepsAfterYield);
    g_StopsItself = nullptr;
}

Ref<CoroutineEnumerator> g_Reenters;
KORVO_COROUTINE IEnumeratorRef ReentersItself()
{
    co_yield nullptr;
    g_Reenters->MoveNextHeld(); // throws: the step is running
}

// A step taken by a caller that holds the enumerator gives what MoveNext gives: the values, the
// end, the body's exception, a stop inside the step and a re-entered step.
TEST_F(EnumeratorTest, AStepWithoutItsOwnReferenceGoesAsMoveNext)
{
    using Maker = IEnumeratorRef (*)();
    const Maker makers[] = {
        [] { return YieldMixed(New<Walker>(), New<CountToThree>()); },
        [] { return FailAfterOneStep(); },
        [] { return StopsItself(); },
        [] { return ReentersItself(); },
    };
    for (Maker make : makers)
    {
        std::vector<std::string> trace[2];
        for (int held = 0; held < 2; ++held)
        {
            g_Trace = CoroutineTrace();
            IEnumeratorRef enumerator = make();
            g_StopsItself = g_Reenters = ScriptRuntime::StaticRefCast<CoroutineEnumerator>(enumerator);
            for (int step = 0; step < 5; ++step)
            {
                try
                {
                    const bool more = held != 0 ? g_Reenters->MoveNextHeld() : enumerator->MoveNext();
                    trace[held].push_back(std::string(more ? "more " : "end ") +
                                          (enumerator->Current() != nullptr ? "value" : "null"));
                }
                catch (const ScriptRuntime::ThrownScriptException& e)
                {
                    trace[held].push_back(e.GetTypeName());
                }
                trace[held].push_back("locals " + std::to_string(g_Trace.localsDestroyed));
            }
            g_StopsItself = g_Reenters = nullptr;
        }
        EXPECT_EQ(trace[0], trace[1]);
    }
}

TEST_F(EnumeratorTest, TheOwnerLivesUntilItsEnumeratorIsFreed)
{
    ScriptingClass* walkerClass = ScriptRuntime::ClassOf<Walker>();
    IEnumeratorRef walk;
    {
        Ref<Walker> walker = New<Walker>();
        walk = walker->Walk(1);
    }
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1, ScriptRuntime::LiveObjectCount(walkerClass));
    EXPECT_TRUE(walk->MoveNext());
    EXPECT_FALSE(walk->MoveNext()); // finished: the frame still holds the owner
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1, ScriptRuntime::LiveObjectCount(walkerClass));
    walk = nullptr;
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(walkerClass));
}

TEST_F(EnumeratorTest, AnEnumeratorMadeThroughItsMethodRecordsIt)
{
    Ref<Walker> walker = New<Walker>();
    ScriptingMethod walk = scripting_class_get_method_from_name(ScriptRuntime::ClassOf<Walker>(), "Walk", 1);
    ASSERT_FALSE(walk.IsNull());
    EXPECT_EQ(ScriptRuntime::ClassOf<IEnumerator>(), scripting_method_get_returntype(walk)->klass);
    int32_t count = 2;
    void* args[] = {&count};
    ScriptingException* exception = nullptr;
    Ref<IEnumerator> made(static_cast<IEnumerator*>(scripting_method_invoke(walk, walker.Get(), args, 1, &exception)));
    ASSERT_TRUE(made);
    EXPECT_EQ(walk.method, made->GetMethod());
    EXPECT_EQ(nullptr, walker->Walk(1)->GetMethod()) << "made directly in C++: unknown";
}

namespace
{
// Yields `count` times, each step after a yield counted, and holds a traced local meanwhile.
KORVO_COROUTINE IEnumeratorRef Counted(ScriptRuntime::ReuseEnumerator, int32_t count)
{
    TracedLocal local;
    for (int32_t i = 0; i < count; ++i)
    {
        co_yield nullptr;
        ++g_Trace.stepsAfterYield;
    }
}

int Steps(const IEnumeratorRef& enumerator)
{
    int steps = 0;
    while (enumerator->MoveNext())
        ++steps;
    return steps;
}
}

// The holder's enumerator comes back for the next coroutine when it ended (ran out or was stopped)
// and the holder alone has it; the new coroutine runs from its start with no new object. Anything
// else (still running, held elsewhere, weakly referenced, not a coroutine) gives a new enumerator
// and leaves the old one as it was.
TEST_F(EnumeratorTest, AnEndedEnumeratorItsHolderAloneHasServesTheNextCoroutine)
{
    enum class Old
    {
        Finished,
        Stopped,
        MidWay,
        HeldElsewhere,
        WeaklyReferenced,
        HandWritten,
        None,
    };
    const struct
    {
        Old old;
        bool reused;
    } cases[] = {{Old::Finished, true},       {Old::Stopped, true},           {Old::MidWay, false},
                 {Old::HeldElsewhere, false}, {Old::WeaklyReferenced, false}, {Old::HandWritten, false},
                 {Old::None, false}};
    for (const auto& c : cases)
    {
        const int kase = int(c.old);
        IEnumeratorRef held = c.old == Old::HandWritten ? IEnumeratorRef(New<CountToThree>())
                              : c.old == Old::None      ? IEnumeratorRef()
                                                        : Counted(ScriptRuntime::ReuseEnumerator(IEnumeratorRef()), 2);
        if (c.old == Old::Finished)
            EXPECT_EQ(Steps(held), 2);
        else if (c.old == Old::Stopped || c.old == Old::MidWay)
            EXPECT_TRUE(held->MoveNext());
        if (c.old == Old::Stopped)
            ScriptRuntime::StaticRefCast<CoroutineEnumerator>(held)->Stop();
        const IEnumeratorRef elsewhere = c.old == Old::HeldElsewhere ? held : IEnumeratorRef();
        if (c.old == Old::HeldElsewhere)
            EXPECT_EQ(Steps(held), 2);
        const ScriptRuntime::WeakRef<IEnumerator> weak(c.old == Old::WeaklyReferenced ? held : IEnumeratorRef());
        if (c.old == Old::WeaklyReferenced)
            EXPECT_EQ(Steps(held), 2);
        ScriptingObject* const oldObject = held.Get();
        g_Trace = CoroutineTrace();

        ScriptRuntime::SetAllocationCounting(true);
        const IEnumeratorRef next = Counted(ScriptRuntime::ReuseEnumerator(held), 3);
        ScriptRuntime::SetAllocationCounting(false);
        EXPECT_EQ(next.Get() == oldObject, c.reused) << kase;
        EXPECT_EQ(ScriptRuntime::CountedAllocations(), c.reused ? 0u : 1u) << kase;
        EXPECT_EQ(nullptr, next->GetMethod()) << kase;
        EXPECT_EQ(Steps(next), 3) << kase;
        EXPECT_EQ(3, g_Trace.stepsAfterYield) << kase;
        EXPECT_EQ(1, g_Trace.localsDestroyed) << "the old frame's locals went when it ended: " << kase;
        if (c.old == Old::MidWay)
        {
            // The one left running is untouched: it takes its last step.
            EXPECT_TRUE(held->MoveNext());
            EXPECT_EQ(4, g_Trace.stepsAfterYield);
        }
        held = nullptr;
        if (elsewhere)
            EXPECT_TRUE(ScriptRuntime::StaticRefCast<CoroutineEnumerator>(elsewhere)->IsFinished()) << kase;
    }
    ScriptRuntime::SafePoint();
}
