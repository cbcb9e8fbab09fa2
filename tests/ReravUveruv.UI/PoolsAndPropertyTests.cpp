// The small shared helpers of the UI library: the indexed set, the object and list pools, and the change
// test of property setters.

#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "ReravUveruv.UI/IndexedSet.h"
#include "ReravUveruv.UI/Misc.h"
#include "ReravUveruv.UI/ObjectPool.h"
#include "ReravUveruv.UI/SetPropertyUtility.h"

#include "Runtime/BaseClasses/GameManager.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::UI::ListPool;
using ReravUveruv::UI::ObjectPool;
using ReravUveruv::UI::SetPropertyUtility;
using ReravUveruv::UI::Collections::IndexedSet;

std::vector<std::string> PoolSetOrder(const IndexedSet<std::string>& set)
{
    std::vector<std::string> order;
    for (int32_t i = 0; i < set.Count(); ++i)
        order.push_back(set[i]);
    return order;
}

IndexedSet<std::string> PoolSetOf(std::initializer_list<const char*> items)
{
    IndexedSet<std::string> set;
    for (const char* item : items)
        set.Add(item);
    return set;
}

using PoolsAndPropertyTest = UILibraryTest;
} // namespace

TEST_F(PoolsAndPropertyTest, IndexedSetKeepsItsMapThroughRemovalSortAndReplacement)
{
    IndexedSet<std::string> set = PoolSetOf({"a", "b", "c", "d"});
    EXPECT_TRUE(set.Remove("b"));
    EXPECT_EQ(PoolSetOrder(set), (std::vector<std::string>{"a", "d", "c"}));
    EXPECT_FALSE(set.Remove("b"));
    EXPECT_FALSE(set.AddUnique("d"));
    EXPECT_EQ(set.Count(), 3);
    EXPECT_TRUE(set.AddUnique("b"));

    set.Sort([](const std::string& x, const std::string& y) { return y.compare(x); }); // descending
    EXPECT_EQ(PoolSetOrder(set), (std::vector<std::string>{"d", "c", "b", "a"}));
    for (int32_t i = 0; i < set.Count(); ++i)
        EXPECT_EQ(set.IndexOf(set[i]), i);

    set.set_Item(1, "x");
    EXPECT_FALSE(set.Contains("c"));
    EXPECT_EQ(set.IndexOf("x"), 1);
    set.RemoveAll([](const std::string& item) { return item != "a"; }); // the moved-in element is tested too
    EXPECT_EQ(PoolSetOrder(set), (std::vector<std::string>{"a"}));
    EXPECT_EQ(set.IndexOf("a"), 0);
    EXPECT_EQ(set.IndexOf("zz"), -1);

    // Cleared and refilled, the set maps only what it holds now and lets go of what it held.
    set.Clear();
    EXPECT_FALSE(set.Contains("a"));
    for (const char* item : {"k", "l", "m"})
        set.Add(item);
    EXPECT_EQ(set.IndexOf("m"), 2);
    EXPECT_FALSE(set.Contains("a"));
    IndexedSet<Ref<ScriptRuntime::List<int32_t>>> held;
    ScriptRuntime::WeakRef<ScriptRuntime::List<int32_t>> watched;
    {
        Ref<ScriptRuntime::List<int32_t>> list = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
        watched = list;
        held.Add(list);
    }
    held.Clear();
    ScriptRuntime::SafePoint();
    EXPECT_EQ(watched.Lock().Get(), nullptr);

    IndexedSet<int32_t> numbers;
    numbers.Add(7);
    numbers.Add(9);
    Ref<ScriptRuntime::Array<int32_t>> slots = ScriptRuntime::NewArray<int32_t>(3);
    numbers.CopyTo(slots.Get(), 1);
    EXPECT_EQ((*slots)[1], 7);
    EXPECT_EQ((*slots)[2], 9);
}

TEST_F(PoolsAndPropertyTest, IndexedSetRaisesForWhatItDoesNotOffer)
{
    IndexedSet<int32_t> set;
    set.Add(1);
    Ref<ScriptRuntime::Array<int32_t>> small = ScriptRuntime::NewArray<int32_t>(1);
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {"Insert", [&] { set.Insert(0, 2); }, "System.NotSupportedException"},
        {"GetEnumerator", [&] { set.GetEnumerator(); }, "System.NotImplementedException"},
        {"Add of a present element", [&] { set.Add(1); }, "System.ArgumentException"},
        {"get_Item past the end", [&] { set.get_Item(1); }, "System.ArgumentOutOfRangeException"},
        {"RemoveAt below 0", [&] { set.RemoveAt(-1); }, "System.ArgumentOutOfRangeException"},
        {"CopyTo a short array", [&] { set.CopyTo(small.Get(), 1); }, "System.ArgumentException"},
        {"CopyTo null", [&] { set.CopyTo(nullptr, 0); }, "System.ArgumentNullException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scripttest::Raised(c.call).first, c.raised) << c.what;
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.IndexOf(1), 0);
}

TEST_F(PoolsAndPropertyTest, PoolsReuseTheirObjectsAndRefuseADoubleRelease)
{
    Ref<ScriptRuntime::List<int32_t>> list = ListPool<int32_t>::Get();
    list->Add(1);
    list->Add(2);
    list->Add(3);
    list->Add(4);
    list->Add(5);
    const int32_t capacity = list->GetCapacity();
    ListPool<int32_t>::Release(list);
    Ref<ScriptRuntime::List<int32_t>> again = ListPool<int32_t>::Get();
    EXPECT_TRUE(ScriptRuntime::ReferenceEquals(again, list));
    EXPECT_EQ(again->Count(), 0);
    EXPECT_EQ(again->GetCapacity(), capacity);
    ListPool<int32_t>::Release(again);

    // The element types the library pools.
    const auto roundTrip = [](auto pooled) {
        using Pool = ListPool<decltype(pooled)>;
        auto first = Pool::Get();
        Pool::Release(first);
        return ScriptRuntime::ReferenceEquals(Pool::Get(), first);
    };
    EXPECT_TRUE(roundTrip(Ref<ReravUveruv::Component>()));
    EXPECT_TRUE(roundTrip(ReravUveruv::Color32{}));
    EXPECT_TRUE(roundTrip(ReravUveruv::Vector2{}));
    EXPECT_TRUE(roundTrip(ReravUveruv::Vector3{}));
    EXPECT_TRUE(roundTrip(ReravUveruv::Vector4{}));

    int gets = 0;
    int releases = 0;
    using Pooled = ScriptRuntime::List<float>;
    ObjectPool<Pooled> pool(ObjectPool<Pooled>::Callback::From([&](Ref<Pooled>) { ++gets; }),
                            ObjectPool<Pooled>::Callback::From([&](Ref<Pooled>) { ++releases; }));
    Ref<Pooled> first = pool.Get();
    Ref<Pooled> second = pool.Get();
    pool.Release(first);
    EXPECT_EQ(pool.get_countActive(), 1);
    EXPECT_EQ(pool.get_countAll(), 2);
    EXPECT_EQ(pool.get_countInactive(), 1);

    // The same object again: logged, and not pushed a second time.
    pool.Release(first);
    ASSERT_EQ(RecordingLogHandler::Entries().size(), 1u);
    EXPECT_EQ(RecordingLogHandler::Entries()[0].type, ReravUveruv::LogType::Error);
    EXPECT_EQ(RecordingLogHandler::Entries()[0].message, ReravUveruv::UI::kObjectPoolAlreadyReleased);
    EXPECT_EQ(pool.get_countInactive(), 1);
    EXPECT_EQ(releases, 1);
    Ref<Pooled> reused = pool.Get();
    Ref<Pooled> fresh = pool.Get();
    EXPECT_TRUE(ScriptRuntime::ReferenceEquals(reused, first));
    EXPECT_FALSE(ScriptRuntime::ReferenceEquals(fresh, first)) << "one object handed to two holders";
    EXPECT_EQ(gets, 4);
    EXPECT_EQ(pool.get_countAll(), 3);
}

TEST_F(PoolsAndPropertyTest, SetPropertyUtilityStoresOnlyChanges)
{
    ReravUveruv::Color colour(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_FALSE(SetPropertyUtility::SetColor(colour, ReravUveruv::Color(0.25f, 0.5f, 0.75f, 1.0f)));
    EXPECT_TRUE(SetPropertyUtility::SetColor(colour, ReravUveruv::Color(0.25f, 0.5f, 0.75f, 0.999999f)));
    EXPECT_EQ(colour.a, 0.999999f);

    int32_t count = 3;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(count, 3));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(count, 4));
    EXPECT_EQ(count, 4);

    Ref<ObjectApiTests::GameObject> none;
    EXPECT_FALSE(SetPropertyUtility::SetClass(none, Ref<ObjectApiTests::GameObject>()));
    Ref<ObjectApiTests::GameObject> made = Make("Panel");
    EXPECT_TRUE(SetPropertyUtility::SetClass(none, made));
    EXPECT_TRUE(ScriptRuntime::ReferenceEquals(none, made));
    EXPECT_FALSE(SetPropertyUtility::SetClass(none, made));
    EXPECT_TRUE(SetPropertyUtility::SetClass(none, Ref<ObjectApiTests::GameObject>()));
    EXPECT_EQ(none.Get(), nullptr);
}

TEST_F(PoolsAndPropertyTest, MiscDestroysDeferredInPlayModeAndAtOnceOutsideIt)
{
    using ReravUveruv::UI::Misc;
    Ref<ObjectApiTests::GameObject> parent = Make("Parent");
    Ref<ObjectApiTests::GameObject> child = Make("Child", parent);
    Misc::Destroy(child);
    EXPECT_EQ(child->get_transform()->get_parent().Get(), nullptr) << "left its parent at once";
    EXPECT_TRUE(child) << "destroyed at the end of the frame";
    loop->Frame();
    EXPECT_FALSE(child);
    Misc::Destroy(child); // destroyed already: nothing
    Misc::Destroy(nullptr);

    Ref<ObjectApiTests::GameObject> deferred = Make("Deferred");
    Misc::DestroyImmediate(deferred); // the player is no editor
    EXPECT_TRUE(deferred);
    loop->Frame();
    EXPECT_FALSE(deferred);

    SetIsWorldPlaying(false);
    Ref<ObjectApiTests::GameObject> immediate = Make("Immediate");
    Misc::Destroy(immediate);
    EXPECT_FALSE(immediate);
    SetIsWorldPlaying(true);
}
} // namespace UILibraryTests
