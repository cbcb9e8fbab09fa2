// The object pools: reuse oldest-freed first, pre-spawning and reserving, recycling with and
// without a marker, groups, destruction, instances destroyed by other code, and the reset.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::UiTexts;

class ObjectPoolTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        prefab = Make("Spark");
    }
    void TearDown() override
    {
        ObjectPool::Reset();
        prefab = nullptr;
        groupA = groupB = String();
        GameUITest::TearDown();
    }
    // Takes the first logged warning holding the text.
    static bool Warned(const std::string& text)
    {
        auto& entries = UILibraryTests::RecordingLogHandler::Entries();
        for (auto at = entries.begin(); at != entries.end(); ++at)
            if (at->type == ReravUveruv::LogType::Warning && at->message.find(text) != std::string::npos)
            {
                entries.erase(at);
                return true;
            }
        return false;
    }
    static size_t Owned(const Ref<GameObject>& of)
    {
        const auto pool = ObjectPool::Find(of);
        return pool ? pool->get_Instances().size() : 0;
    }
    static bool Alive(const Ref<GameObject>& object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get()); }

    Ref<GameObject> prefab;
    String groupA = String("battle"), groupB = String("other");
};

TEST_F(ObjectPoolTest, FreedInstancesAreReusedOldestFreedFirstWithoutInstantiating)
{
    std::vector<Ref<GameObject>> spawned;
    for (int i = 0; i < 4; ++i)
        spawned.push_back(ObjectPool::Spawn(prefab, Vector3(float(i), 2, 3), Quaternion::identity(), groupA));
    EXPECT_EQ(Owned(prefab), 4u);
    EXPECT_TRUE(spawned[0]->get_activeSelf());
    EXPECT_EQ(spawned[2]->get_transform()->get_position().x, 2.0f);
    EXPECT_TRUE(spawned[0]->GetComponent<ObjectPooledObject>()) << "marked";

    ObjectPool::RecycleInstance(spawned[0]);
    ObjectPool::RecycleInstance(spawned[2]);
    EXPECT_FALSE(spawned[0]->get_activeSelf());
    EXPECT_EQ(ObjectPool::Spawn(prefab, groupA), spawned[0]);
    EXPECT_EQ(ObjectPool::Spawn(prefab, groupA), spawned[2]);
    EXPECT_EQ(Owned(prefab), 4u) << "no instantiation";
    EXPECT_EQ(ObjectPool::Find(prefab)->get_InUseCount(), 4);

    // A recycled instance leaves its parent without keeping its world place.
    const Ref<GameObject> parent = Make("Parent");
    parent->get_transform()->set_position(Vector3(10, 0, 0));
    spawned[1]->get_transform()->SetParent(parent->get_transform(), false);
    ObjectPool::RecycleInstance(spawned[1]);
    EXPECT_FALSE(spawned[1]->get_transform()->get_parent());
    EXPECT_EQ(spawned[1]->get_transform()->get_position().x, 1.0f);
}

TEST_F(ObjectPoolTest, PreSpawnFillsUpToTheCountAndReserveAddsOnTop)
{
    ObjectPool::ReserveMore(prefab, 7, groupA);
    EXPECT_EQ(Owned(prefab), 7u);
    EXPECT_FALSE(ObjectPool::Find(prefab)->get_Instances()[0]->get_activeSelf()) << "reserved instances are free";
    ObjectPool::PreSpawn(prefab, 5, groupA);
    EXPECT_EQ(Owned(prefab), 7u);
    ObjectPool::ReserveMore(prefab, 4, groupA);
    EXPECT_EQ(Owned(prefab), 11u);

    const Ref<GameObject> other = Make("Smoke");
    ObjectPool::PreSpawn(other, 2, groupA);
    ObjectPool::PreSpawn(other, 5, groupA);
    EXPECT_EQ(Owned(other), 5u);
    ObjectPool::ReserveMoreIfNotNull(nullptr, 3, groupA);
    ObjectPool::ReserveMore(nullptr, 3, groupA);
    EXPECT_TRUE(Warned(Texts::kPoolNullPrefab));
    EXPECT_FALSE(ObjectPool::Spawn(nullptr, groupA));
    EXPECT_TRUE(Warned(Texts::kPoolNullPrefab));
}

TEST_F(ObjectPoolTest, RecyclingTwiceOrWithoutAPoolWarnsAndChangesNothingElse)
{
    const Ref<GameObject> a = ObjectPool::Spawn(prefab, groupA);
    ObjectPool::Spawn(prefab, groupA);
    ObjectPool::RecycleInstance(a);
    const std::vector<Ref<GameObject>> order = ObjectPool::Find(prefab)->get_Instances();
    ObjectPool::RecycleInstance(a);
    EXPECT_TRUE(Warned(Texts::kPoolAlreadyRecycled));
    EXPECT_EQ(ObjectPool::Find(prefab)->get_Instances(), order);
    EXPECT_EQ(ObjectPool::Find(prefab)->get_InUseCount(), 1);

    const Ref<GameObject> plain = Make("Plain");
    ObjectPool::RecycleInstance(plain);
    EXPECT_TRUE(Warned(Texts::kPoolNoMarker));
    EXPECT_TRUE(plain->get_activeSelf());
    ObjectPool::RecycleInstance(nullptr);

    // An instance of another pool, handed to this one.
    const Ref<GameObject> foreign = ObjectPool::Spawn(Make("Other"), groupA);
    ObjectPool::Find(prefab)->Recycle(foreign);
    EXPECT_TRUE(Warned(Texts::kPoolNotInPool));
    EXPECT_TRUE(foreign->get_activeSelf());
}

TEST_F(ObjectPoolTest, APoolKeepsItsGroupAndGroupsRecycleAndDestroyTogether)
{
    const Ref<GameObject> a = ObjectPool::Spawn(prefab, groupA);
    ObjectPool::Spawn(prefab, groupB);
    EXPECT_EQ(ObjectPool::Find(prefab)->get_GroupName(), groupA);
    ObjectPool::DestroyByGroupName(groupB);
    EXPECT_EQ(Owned(prefab), 2u) << "group A's pool is left alone";

    ObjectPool::RecycleAllByGroupName(groupA);
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_EQ(ObjectPool::Find(prefab)->get_InUseCount(), 0);

    ObjectPool::DestroyByGroupName(groupA);
    EXPECT_EQ(Owned(prefab), 0u);
    RunFrames(1);
    EXPECT_FALSE(Alive(a)) << "destroyed at the frame's end";
    const Ref<GameObject> fresh = ObjectPool::Spawn(prefab, groupA);
    EXPECT_TRUE(Alive(fresh));
    EXPECT_NE(fresh, a);
    EXPECT_EQ(ObjectPool::Find(prefab)->get_Instances().size(), 1u) << "the same pool, refilled";

    // A null group matches only null.
    const Ref<GameObject> loose = Make("Loose");
    ObjectPool::Spawn(loose, String());
    ObjectPool::DestroyByGroupName(String(""));
    EXPECT_EQ(Owned(loose), 1u);
    ObjectPool::DestroyByGroupName(String());
    EXPECT_EQ(Owned(loose), 0u);
}

TEST_F(ObjectPoolTest, InstancesDestroyedByOtherCodeAreNeverHandedOut)
{
    ObjectPool::ReserveMore(prefab, 2, groupA);
    const std::vector<Ref<GameObject>> reserved = ObjectPool::Find(prefab)->get_Instances();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(reserved[0].Get()));
    EXPECT_EQ(ObjectPool::Spawn(prefab, groupA), reserved[1]);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(reserved[1].Get())); // one in use
    const Ref<GameObject> next = ObjectPool::Spawn(prefab, groupA);
    EXPECT_TRUE(Alive(next)) << "instantiated anew";
    EXPECT_EQ(ObjectPool::Find(prefab)->get_Instances().size(), 1u);
    EXPECT_EQ(ObjectPool::Find(prefab)->get_InUseCount(), 1);
    ObjectPool::RecycleAllByGroupName(groupA);
    ObjectPool::DestroyByGroupName(groupA);
}

TEST_F(ObjectPoolTest, ResetDestroysEveryPool)
{
    const Ref<GameObject> a = ObjectPool::Spawn(prefab, groupA);
    const Ref<GameObject> b = ObjectPool::Spawn(Make("Other"), groupB);
    ObjectPool::Reset();
    EXPECT_FALSE(ObjectPool::Find(prefab));
    RunFrames(1);
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
}
} // namespace
} // namespace GameTests
