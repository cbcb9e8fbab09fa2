// Objects, lifetime, boxing, arrays, GC handles and the liveness walk.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"

#include <cstring>
#include <vector>

using namespace RuntimeTests;

TEST_F(ScriptRuntimeTest, NewZeroFillsAndTheDefaultConstructorRunsOnlyWhenAsked)
{
    ScriptingClass* creature = Class("Game.Creature");
    Ref<Creature> c(static_cast<Creature*>(scripting_object_new(creature)));
    EXPECT_EQ(0, c->health);
    EXPECT_TRUE(c->name.IsNull());
    EXPECT_EQ(creature, scripting_object_get_class(c.Get()));
    ScriptingException* exception = nullptr;
    scripting_object_invoke_default_constructor(c.Get(), &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(100, c->health);

    Ref<ScriptingObject> trap(scripting_object_new(Class("Game.Trap")));
    scripting_object_invoke_default_constructor(trap.Get(), &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("System.InvalidOperationException", ScriptRuntime::FullName(scripting_object_get_class(exception)));
    EXPECT_EQ("the trap springs", exception->message.ToUTF8());

    // Abstract classes, interfaces and generic definitions make no objects.
    EXPECT_THROW(scripting_object_new(Class("Game.IDamageable")), ScriptRuntime::ThrownScriptException);
}

TEST_F(ScriptRuntimeTest, AReleasedObjectLivesUntilTheNextSafePoint)
{
    ScriptingClass* creature = Class("Game.Creature");
    Creature* raw;
    {
        Ref<Creature> c = New<Creature>();
        raw = c.Get();
        c->health = 7;
    }
    EXPECT_EQ(1, ScriptRuntime::LiveObjectCount(creature));
    EXPECT_EQ(7, raw->health); // still valid, as under a collector
    {
        Ref<Creature> again(raw); // taken again before the safe point: it survives
        EXPECT_GE(ScriptRuntime::SafePoint(), 0u);
        EXPECT_EQ(1, ScriptRuntime::LiveObjectCount(creature));
    }
    scripting_gc_collect_unsafe(scripting_gc_maxgeneration());
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(creature));

    // Releasing a chain frees it link by link at one safe point.
    {
        Ref<Creature> head = New<Creature>();
        Creature* tail = head.Get();
        for (int i = 0; i < 10000; ++i)
        {
            tail->target = New<Creature>();
            tail = tail->target.Get();
        }
    }
    EXPECT_EQ(10001, ScriptRuntime::LiveObjectCount(creature));
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(creature));
}

TEST_F(ScriptRuntimeTest, TheCollectorCountsTheBytesOfLiveObjects)
{
    using ScriptRuntime::GC;
    const int64_t before = GC::GetTotalMemory(true);
    std::vector<Ref<Creature>> kept;
    for (int i = 0; i < 1000; ++i)
        kept.push_back(New<Creature>());
    const Ref<ScriptingArray> big(scripting_array_new(ScriptRuntime::CorlibClass("Byte"), 1, 100000));
    const int64_t held = GC::GetTotalMemory(true);
    EXPECT_GE(held - before, int64_t(1000 * sizeof(Creature) + 100000)) << "every allocation counts, sized ones too";
    kept.clear();
    EXPECT_EQ(GC::GetTotalMemory(false), held) << "released objects live until a collection";
    GC::Collect();
    GC::WaitForPendingFinalizers();
    EXPECT_LT(GC::GetTotalMemory(false), held - int64_t(1000 * sizeof(Creature)) + 1);
    EXPECT_GE(GC::GetTotalMemory(false), int64_t(100000)) << "the array is still held";
    const ScriptingMethodRecord* collect = nullptr;
    for (const ScriptingMethodRecord* method : ScriptRuntime::FindClassByName("System.GC")->methods)
        if (method->name == "GetTotalMemory")
            collect = method;
    EXPECT_NE(collect, nullptr) << "reachable by name in the class library";
}

TEST_F(ScriptRuntimeTest, WeakReferencesDoNotKeepTheirObjectAlive)
{
    ScriptRuntime::WeakRef<Creature> weak;
    {
        Ref<Creature> c = New<Creature>();
        weak = ScriptRuntime::WeakRef<Creature>(c);
        EXPECT_EQ(c.Get(), weak.Lock().Get());
    }
    EXPECT_NE(nullptr, weak.Lock().Get()); // not yet at a safe point
    ScriptRuntime::SafePoint();
    ScriptRuntime::SafePoint();
    EXPECT_EQ(nullptr, weak.Lock().Get());
}

TEST_F(ScriptRuntimeTest, BoxingRoundTripsValues)
{
    const Point p{1.5f, -2.0f};
    ScriptingObject* box = scripting_value_box(Class("Game.Point"), &p);
    EXPECT_EQ(Class("Game.Point"), scripting_object_get_class(box));
    EXPECT_EQ(static_cast<void*>(reinterpret_cast<char*>(box) + kObjectHeaderSize), scripting_object_unbox(box));
    EXPECT_EQ(0, std::memcmp(&p, scripting_object_unbox(box), sizeof p));
    // A field read at "offset less header" from the raw value.
    ScriptingField* y = scripting_class_get_field_from_name(Class("Game.Point"), "y");
    float readY;
    std::memcpy(&readY, static_cast<char*>(scripting_object_unbox(box)) + scripting_field_get_offset(y) - kObjectHeaderSize,
                sizeof readY);
    EXPECT_EQ(-2.0f, readY);

    const int64_t big = -1234567890123LL;
    ScriptingObject* boxed = scripting_value_box(ScriptRuntime::ClassOf<int64_t>(), &big);
    EXPECT_EQ(big, *static_cast<int64_t*>(scripting_object_unbox(boxed)));
    // scripting_object_new of a value type is a zeroed box.
    EXPECT_EQ(0, *static_cast<int32_t*>(scripting_object_unbox(scripting_object_new(ScriptRuntime::ClassOf<int32_t>()))));
}

TEST_F(ScriptRuntimeTest, ArrayElementsFollowTheHeaderAndReferenceSlotsCount)
{
    EXPECT_EQ(0u, GetScriptingArraySize(nullptr));

    ScriptingClass* point = Class("Game.Point");
    ScriptingArray* points = scripting_array_new(point, 0, 3);
    EXPECT_EQ(3u, scripting_array_length(points));
    EXPECT_EQ(int(sizeof(Point)), scripting_class_array_element_size(point));
    EXPECT_EQ(int(sizeof(Point)), scripting_array_element_size(scripting_array_class_get(point, 1)));
    EXPECT_EQ(scripting_array_class_get(point, 1), scripting_object_get_class(points));
    EXPECT_EQ(reinterpret_cast<char*>(points) + kArrayHeaderSize + 2 * sizeof(Point),
              scripting_array_element_ptr(points, 2, sizeof(Point)));
    EXPECT_EQ(0.0f, static_cast<Point*>(scripting_array_element_ptr(points, 2, sizeof(Point)))->y);

    ScriptingClass* creature = Class("Game.Creature");
    EXPECT_EQ(int(sizeof(void*)), scripting_class_array_element_size(creature));
    Ref<ScriptingArray> creatures(scripting_array_new(creature, 0, 2));
    {
        Ref<Creature> c = New<Creature>();
        Scripting::SetScriptingArrayObjectElementImpl(creatures.Get(), 1, c.Get());
        EXPECT_EQ(2, c->GetReferenceCount());
    }
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1, ScriptRuntime::LiveObjectCount(creature)); // the slot keeps it
    EXPECT_EQ(nullptr, Scripting::GetScriptingArrayObjectElementNoRefImpl(creatures.Get(), 0));
    Scripting::SetScriptingArrayObjectElementImpl(creatures.Get(), 1, nullptr);
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(creature));

    // Typed arrays and lists.
    Ref<Array<String>> names = ScriptRuntime::NewArray<String>(2);
    (*names)[0] = String("a");
    EXPECT_EQ("a", (*names)[0].ToUTF8());
    EXPECT_TRUE((*names)[1].IsNull());
    Ref<List<int32_t>> list = New<List<int32_t>>();
    for (int32_t i = 0; i < 10; ++i)
        list->Add(i * i);
    EXPECT_EQ(10, list->Count());
    EXPECT_EQ(81, (*list)[9]);

    // A list over an empty array, as an empty list loads: adding grows it.
    Ref<List<Ref<Creature>>> loaded = New<List<Ref<Creature>>>();
    loaded->_items = ScriptRuntime::NewArray<Ref<Creature>>(0);
    for (int32_t i = 0; i < 5; ++i)
        loaded->Add(New<Creature>());
    EXPECT_EQ(5, loaded->Count());
    EXPECT_GE(loaded->GetCapacity(), 5);
    EXPECT_TRUE((*loaded)[4]);
}

TEST_F(ScriptRuntimeTest, AGCHandleKeepsItsObjectUntilFreed)
{
    ScriptingClass* creature = Class("Game.Creature");
    uint32_t handle;
    {
        Ref<Creature> c = New<Creature>();
        handle = scripting_gchandle_new(c.Get());
        EXPECT_EQ(c.Get(), scripting_gchandle_get_target(handle));
    }
    ScriptRuntime::SafePoint();
    EXPECT_EQ(1, ScriptRuntime::LiveObjectCount(creature));
    scripting_gchandle_free(handle);
    EXPECT_EQ(1, ScriptRuntime::LiveObjectCount(creature)); // not before the safe point
    EXPECT_EQ(nullptr, scripting_gchandle_get_target(handle));
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(creature));
    EXPECT_EQ(nullptr, scripting_gchandle_get_target(0));
    scripting_gchandle_free(12345); // unknown handles are ignored
}

namespace
{
std::vector<ScriptingObject*> s_Reported;
int s_Stops, s_Starts;
void Report(ScriptingObject** objects, int count, void* userData)
{
    ++*static_cast<int*>(userData);
    s_Reported.insert(s_Reported.end(), objects, objects + count);
}
}

TEST_F(ScriptRuntimeTest, TheLivenessWalkReportsReachableObjectsOfTheFilterClass)
{
    ScriptingClass* player = Class("Game.Player");
    Ref<Player> leader = New<Player>();
    Ref<Player> follower = New<Player>();
    Ref<Creature> monster = New<Creature>();
    Ref<Player> unreachable = New<Player>();
    leader->target = monster;
    monster->target = follower;
    follower->target = leader; // a cycle is walked once
    Player::s_Leader = leader;
    Ref<Player> inArray = New<Player>();
    inArray->target = monster;
    Ref<Array<Ref<Player>>> players = ScriptRuntime::NewArray<Ref<Player>>(2);
    (*players)[0] = inArray;
    (*players)[1] = leader; // reported already

    s_Reported.clear();
    s_Stops = s_Starts = 0;
    int reports = 0;
    ScriptingLivenessState* state = scripting_liveness_calculation_begin(
        player, 1, &Report, &reports, [] { ++s_Starts; }, [] { ++s_Stops; });
    EXPECT_EQ(1, s_Stops);
    scripting_liveness_calculation_from_statics(state);
    EXPECT_EQ(2u, s_Reported.size()); // leader and follower, not the monster
    scripting_liveness_calculation_from_root(players.Get(), state);
    scripting_liveness_calculation_end(state);
    EXPECT_EQ(1, s_Starts);
    EXPECT_EQ(3u, s_Reported.size());
    EXPECT_EQ(3, reports); // capacity 1: one report per object
    EXPECT_EQ(std::count(s_Reported.begin(), s_Reported.end(), unreachable.Get()), 0);
    EXPECT_EQ(std::count(s_Reported.begin(), s_Reported.end(), inArray.Get()), 1);

    follower->target = nullptr; // break the cycle so the reset frees everything
}

TEST_F(ScriptRuntimeTest, ResetLeavesNoLiveObjectNoHandleAndNoCall)
{
    Ref<Creature> kept = New<Creature>();
    scripting_gchandle_new(kept.Get());
    Player::s_Leader = New<Player>();
    scripting_class_get_object(Class("Game.Player"));
    scripting_add_internal_call("Game.Test::Call", reinterpret_cast<const void*>(&ScriptRuntime::SafePoint));
    static Ref<Creature> s_Singleton;
    s_Singleton = New<Creature>();
    ScriptRuntime::RegisterResetHook("test singleton", [] { s_Singleton = nullptr; });
    kept = nullptr;

    EXPECT_EQ(0, ScriptRuntime::ResetForTests());
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount());
    EXPECT_EQ(nullptr, Player::s_Leader.Get());
    EXPECT_EQ(0, scripting_internal_call_count());
    EXPECT_EQ(nullptr, scripting_resolve_internal_call("Game.Test::Call"));
}

// The allocation counter counts instances, strings, arrays and boxes by class while it is on, and
// starts again from zero each time it is switched on.
TEST_F(ScriptRuntimeTest, TheAllocationCounterCountsEveryScriptObjectWhileOn)
{
    EXPECT_FALSE(ScriptRuntime::IsCountingAllocations());
    const Ref<Creature> before = New<Creature>();
    ScriptRuntime::SetAllocationCounting(true);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u);
    EXPECT_EQ(ScriptRuntime::DescribeCountedAllocations(), "");
    const Ref<Creature> a = New<Creature>(), b = New<Creature>();
    const String text("abc");
    const int32_t value = 5;
    scripting_value_box(ScriptRuntime::ClassOf<int32_t>(), &value);
    scripting_array_new(ScriptRuntime::ClassOf<int32_t>(), sizeof(int32_t), 3);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 5u);
    const std::string described = ScriptRuntime::DescribeCountedAllocations();
    EXPECT_EQ(described.rfind("Game.Creature 2, ", 0), 0u) << described;
    EXPECT_NE(described.find("System.String 1"), std::string::npos) << described;
    EXPECT_NE(described.find("System.Int32 1"), std::string::npos) << described;
    EXPECT_EQ(ScriptRuntime::CountedAllocations(ScriptRuntime::ClassOf<Creature>()), 2u);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(ScriptRuntime::ClassOf<ScriptingString>()), 1u);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(ScriptRuntime::ClassOf<float>()), 0u) << "none made";

    ScriptRuntime::SetAllocationCounting(false);
    const Ref<Creature> after = New<Creature>();
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 5u) << "kept for reading, nothing counted while off";
    ScriptRuntime::SetAllocationCounting(true);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u);
    ScriptRuntime::SetAllocationCounting(false);
}
