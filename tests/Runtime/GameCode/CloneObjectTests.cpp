// Cloning: the island, names, reference remapping inside and outside the clone, placement and
// awakening.

#include "tests/Runtime/GameCode/GameCodeTestClasses.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

namespace
{
using Korvo::Component;
using Korvo::GameObject;

TEST(CloneObject, HierarchyReferencesAndNames)
{
    GameObject* outside = CreateGameObject("Outside", "Transform", nullptr);
    GameObject* father = CreateGameObject("Father", "Transform", nullptr);
    GameObject* root = CreateGameObject("Root", "Transform", "LODGroup", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", "LODGroup", "Light", nullptr);
    Attach(*root, *father);
    Attach(*child, *root);
    TransformOf(*child).SetLocalPosition(Vector3f(1, 2, 3));
    LODGroup* rootRef = root->QueryComponent<LODGroup>();
    LODGroup* childRef = child->QueryComponent<LODGroup>();
    rootRef->m_Target = PPtr<Object>(childRef);
    rootRef->m_Value = 42;
    childRef->m_Target = PPtr<Object>(outside);
    root->SetHideFlags(1);

    Object* cloned = CloneObject(*rootRef);
    ASSERT_NE(cloned, nullptr);
    LODGroup* cloneRef = static_cast<LODGroup*>(cloned);
    GameObject& cloneRoot = cloneRef->GetGameObject();
    EXPECT_NE(&cloneRoot, root);
    EXPECT_EQ(std::string(cloneRoot.GetName()), "Root(Clone)");
    EXPECT_EQ(cloneRef->m_Value, 42);
    EXPECT_EQ(cloneRoot.GetHideFlags(), 0);
    EXPECT_EQ(TransformOf(cloneRoot).GetParent(), nullptr) << "the clone root has no father";
    ASSERT_EQ(TransformOf(cloneRoot).GetChildrenCount(), 1);
    GameObject& cloneChild = TransformOf(cloneRoot).GetChild(0).GetGameObject();
    EXPECT_NE(&cloneChild, child);
    EXPECT_EQ(std::string(cloneChild.GetName()), "Child");
    EXPECT_EQ(TransformOf(cloneChild).GetLocalPosition(), Vector3f(1, 2, 3));
    // Inside the island references move to the clones; outside they stay.
    EXPECT_EQ(cloneRef->m_Target.GetInstanceID(), cloneChild.QueryComponent<LODGroup>()->GetInstanceID());
    EXPECT_EQ(cloneChild.QueryComponent<LODGroup>()->m_Target.GetInstanceID(), outside->GetInstanceID());
    // Awakened: active and its behaviour added.
    EXPECT_TRUE(cloneChild.IsActive());
    EXPECT_TRUE(cloneChild.QueryComponent<Light>()->IsAddedToManager());
    EXPECT_TRUE(child->QueryComponent<Light>()->IsAddedToManager());

    DestroyObjectHighLevel(&cloneRoot);
    DestroyObjectHighLevel(father);
    DestroyObjectHighLevel(outside);
}

TEST(CloneObject, InstantiatePlacesTheRoot)
{
    GameObject* source = CreateGameObject("Ship", "Transform", nullptr);
    TransformOf(*source).SetLocalScale(Vector3f(2, 2, 2));
    Object* cloned = InstantiateObject(*source, Vector3f(5, 6, 7), Quaternionf(0, 0, 0, 2));
    ASSERT_NE(cloned, nullptr);
    GameObject& clone = *static_cast<GameObject*>(cloned);
    EXPECT_EQ(std::string(clone.GetName()), "Ship(Clone)");
    EXPECT_EQ(TransformOf(clone).GetPosition(), Vector3f(5, 6, 7));
    EXPECT_EQ(TransformOf(clone).GetRotation(), Quaternionf::identity());
    EXPECT_EQ(TransformOf(clone).GetLocalScale(), Vector3f(2, 2, 2));
    DestroyObjectHighLevel(&clone);
    DestroyObjectHighLevel(source);
}

TEST(CloneObject, ObjectOutsideAScene)
{
    Object* material = Object::Produce(Object::StringToClassID("DelayedCallManager"), 0, kMemBaseObject,
                                       kCreateObjectDefault);
    ASSERT_NE(material, nullptr);
    Object* clone = CloneObject(*material);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, material);
    EXPECT_EQ(clone->GetClassID(), material->GetClassID());
    DestroySingleObject(clone);
    DestroySingleObject(material);
}

TEST(BlockMemoryCacheWriter, GrowsAndTrimsBlocks)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* begin;
    uint8_t* end;
    writer.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(end - begin, 256);
    EXPECT_EQ(writer.GetBlockCount(), size_t(4));
    writer.UnlockCacheBlock(3);
    EXPECT_TRUE(writer.CompleteWriting(300));
    EXPECT_EQ(writer.GetBlockCount(), size_t(2));
    EXPECT_EQ(writer.GetFileLength(), size_t(300));
    EXPECT_EQ(writer.GetPathName(), "MemoryStream");
}
}
