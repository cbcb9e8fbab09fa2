// Cycles through wrappers the engine let go of: freed at the main thread's next safe point when
// nothing outside them holds them, kept (untouched) when anything else does.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <string>

using namespace RuntimeTests;

namespace
{
// A stand-in for an engine object's wrapper: null to scripts once "destroyed".
class Husk : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Husk, ScriptingObject)
public:
    bool destroyed;
    Ref<Husk> other;
    Ref<List<Ref<Husk>>> many;
    Ref<ScriptRuntime::Array<String>> names;
    Husk* plain; // a registered field that holds no count
    ScriptRuntime::Action<> onPoke; // a C++ member the class visits
    Ref<Husk> hidden; // a C++ member nothing visits

    bool IsScriptNull() const { return destroyed; }
    void Poke() {}
    void VisitReferences(ScriptingReferenceVisitor& visitor) const { visitor.Visit(onPoke.Get()); }
    void DropReferences() { onPoke = nullptr; }
};

void RegisterCycleImage()
{
    if (ScriptRuntime::FindImage("CycleTests.dll"))
        return;
    ScriptRuntime::RegisterImage("CycleTests.dll", [](ScriptRuntime::ImageBuilder& image) {
        image.Class<Husk>("Cycles", "Husk")
            .Field("other", &Husk::other)
            .Field("many", &Husk::many)
            .Field("names", &Husk::names)
            .Field("plain", &Husk::plain)
            .Method<&Husk::Poke>("Poke")
            .NativeReferences<&Husk::VisitReferences, &Husk::DropReferences>();
    });
}

class ScriptCycleTest : public ScriptRuntimeTest
{
protected:
    void SetUp() override
    {
        RegisterCycleImage();
        ScriptRuntimeTest::SetUp();
    }
    // A wrapper linked to its "engine object": held by a GC handle.
    static Ref<Husk> NewLinked(uint32_t& handle)
    {
        Ref<Husk> husk = New<Husk>();
        handle = scripting_gchandle_new(husk.Get());
        return husk;
    }
    // A wrapper no engine object stands behind (made by script code): null to scripts.
    static Ref<Husk> NewUnlinked()
    {
        Ref<Husk> husk = New<Husk>();
        husk->destroyed = true;
        return husk;
    }
    // The engine object goes: the wrapper turns null and its handle is freed.
    static void Destroy(Husk* husk, uint32_t handle)
    {
        husk->destroyed = true;
        scripting_gchandle_free(handle);
    }
    static int64_t Husks() { return ScriptRuntime::LiveObjectCount(ScriptRuntime::ClassOf<Husk>()); }
};
} // namespace

TEST_F(ScriptCycleTest, ACycleOnlyItsOwnReferencesHoldGoesAtTheNextSafePoint)
{
    uint32_t a = 0, b = 0, c = 0;
    {
        // Through a field to itself.
        Ref<Husk> self = NewLinked(a);
        self->other = self;
        // Through a list and a delegate's target, across two wrappers.
        Ref<Husk> first = NewLinked(b);
        Ref<Husk> second = NewLinked(c);
        first->many = New<List<Ref<Husk>>>();
        first->many->Add(second);
        second->onPoke = ScriptRuntime::Action<>::Bind<&Husk::Poke>(first);
        Destroy(self.Get(), a);
        Destroy(first.Get(), b);
        Destroy(second.Get(), c);
    }
    EXPECT_EQ(3, Husks());
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, Husks());
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount());
}

// Strings and other objects that reference nothing are in no cycle: however many a cycle holds,
// they take no place in the walk's limit.
TEST_F(ScriptCycleTest, ACycleHoldingMoreLeavesThanTheWalkLimitGoes)
{
    uint32_t a = 0;
    {
        Ref<Husk> self = NewLinked(a);
        self->other = self;
        constexpr size_t kNames = 70000; // past the walk's 65536 objects
        self->names = ScriptRuntime::NewArray<String>(kNames);
        for (size_t i = 0; i < kNames; ++i)
            (*self->names)[i] = String(std::to_string(i));
        Destroy(self.Get(), a);
    }
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, Husks());
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount());
}

// A released scene's objects that reference others can number more than 65536 (the game's panels
// scene does): a ring of that many goes as a small one does.
TEST_F(ScriptCycleTest, ARingOfMoreThan65536ObjectsThatReferenceOthersGoes)
{
    uint32_t a = 0;
    {
        Ref<Husk> head = NewLinked(a);
        Ref<Husk> last = head;
        for (int i = 0; i < 100000; ++i)
        {
            Ref<Husk> next = NewUnlinked();
            last->other = next;
            last = next;
        }
        last->other = head;
        Destroy(head.Get(), a);
    }
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, Husks());
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount());
}

TEST_F(ScriptCycleTest, AnythingHeldFromOutsideIsKeptWithAllItReaches)
{
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    Ref<Husk> onStack, pointedAt, throughHidden, live;
    {
        // A Ref outside the cycle.
        onStack = NewLinked(a);
        onStack->other = NewUnlinked();
        onStack->other->other = onStack;
        Destroy(onStack.Get(), a);

        // A plain pointer back to the wrapper holds no count: taking it off would free what the
        // Ref above holds.
        pointedAt = NewLinked(b);
        pointedAt->other = NewUnlinked();
        pointedAt->other->plain = pointedAt.Get();
        Destroy(pointedAt.Get(), b);

        // A cycle through a member nothing visits is kept: its count comes from outside the walk.
        Ref<Husk> hidden = NewLinked(c);
        hidden->hidden = NewUnlinked();
        hidden->hidden->other = hidden;
        throughHidden = hidden->hidden;
        Destroy(hidden.Get(), c);

        // A wrapper whose engine object lives stops the walk and keeps what it reaches.
        live = NewLinked(d);
        Ref<Husk> gone = NewLinked(e);
        gone->other = live;
        live->other = gone;
        Destroy(gone.Get(), e);
    }
    ScriptRuntime::SafePoint();
    ASSERT_EQ(8, Husks());
    EXPECT_EQ(onStack.Get(), onStack->other->other.Get()) << "a kept cycle keeps its references";
    ASSERT_NE(nullptr, pointedAt->other.Get());
    EXPECT_EQ(pointedAt.Get(), pointedAt->other->plain);
    EXPECT_EQ(live.Get(), live->other->other.Get());
    EXPECT_TRUE(throughHidden->other->destroyed);

    // Break what the test made so the reset frees everything.
    onStack->other->other = nullptr;
    throughHidden->other = nullptr;
    live->other->other = nullptr;
    scripting_gchandle_free(d);
}

TEST_F(ScriptCycleTest, AKeptCycleIsWalkedAgainOnceWhatHeldItLetsGo)
{
    uint32_t a = 0, b = 0;
    // Held by a Ref outside the cycle; the Ref goes after the first walk kept it.
    Ref<Husk> holder;
    {
        Ref<Husk> wrapper = NewLinked(a);
        wrapper->other = NewUnlinked();
        wrapper->other->other = wrapper;
        holder = wrapper->other;
        Destroy(wrapper.Get(), a);
    }
    ScriptRuntime::SafePoint();
    ASSERT_EQ(2, Husks());
    for (int i = 0; i < 3; ++i)
        ScriptRuntime::SafePoint();
    EXPECT_EQ(2, Husks()) << "a holder that keeps its count keeps the cycle";
    holder = nullptr;
    ScriptRuntime::SafePoint();
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, Husks());

    // Held through a GC handle (as a scheduler holds an enumerator) until the reset drops it.
    {
        Ref<Husk> wrapper = NewLinked(b);
        wrapper->other = NewUnlinked();
        wrapper->other->other = wrapper;
        scripting_gchandle_new(wrapper->other.Get());
        Destroy(wrapper.Get(), b);
    }
    ScriptRuntime::SafePoint();
    ASSERT_EQ(2, Husks());
    EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "the reset walks the kept cycle again";
}
