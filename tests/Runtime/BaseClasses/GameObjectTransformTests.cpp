// Game objects over the real Transform: merging a second transform component into the survivor.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

void RegisterGameCodeClassesForTests() {}

namespace
{
using Korvo::GameObject;

std::vector<Transform*> ChildrenOf(Transform& t)
{
    std::vector<Transform*> out;
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        out.push_back(&t.GetChild(i));
    return out;
}

bool IsSceneRoot(Transform& t)
{
    const std::vector<Transform*> roots = SceneRoots();
    return std::find(roots.begin(), roots.end(), &t) != roots.end();
}

// F has the children S0, L and S2; L has the child C. L then becomes the second transform of the
// root game object G (as a corrupted file would list it).
TEST(GameObjectTransformMerge, SurvivorTakesTheLosersPlaceLeavesTheRootsAndAdoptsItsChildren)
{
    GameObject* f = MakeObject("F");
    GameObject* s0 = MakeObject("S0");
    GameObject* holder = MakeObject("L");
    GameObject* s2 = MakeObject("S2");
    GameObject* c = MakeObject("C");
    Attach(*s0, *f);
    Attach(*holder, *f);
    Attach(*s2, *f);
    Attach(*c, *holder);
    TransformOf(*f).SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));

    GameObject* g = MakeObject("G");
    Transform& survivor = TransformOf(*g);
    survivor.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(1.0f, survivor.GetPosition().x); // fills the world cache
    ASSERT_TRUE(IsSceneRoot(survivor));

    Transform& loser = TransformOf(*holder);
    const int loserID = loser.GetInstanceID();
    holder->RemoveComponentAtIndex(0);
    GameObject::AddComponentInternal(*g, loser);
    DestroySingleObject(holder);
    ASSERT_EQ(2, g->GetComponentCount());

    LogCapture log;
    g->CheckConsistency();
    EXPECT_EQ(std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."},
              log.Messages());

    ASSERT_EQ(1, g->GetComponentCount());
    EXPECT_EQ(&survivor, g->GetComponentPtrAtIndex(0));
    EXPECT_EQ(nullptr, Object::IDToPointer(loserID));
    EXPECT_EQ(&TransformOf(*f), survivor.GetParent());
    EXPECT_EQ((std::vector<Transform*>{&TransformOf(*s0), &survivor, &TransformOf(*s2)}), ChildrenOf(TransformOf(*f)));
    EXPECT_FALSE(IsSceneRoot(survivor));
    EXPECT_EQ(std::vector<Transform*>{&TransformOf(*c)}, ChildrenOf(survivor));
    EXPECT_EQ(&survivor, TransformOf(*c).GetParent());
    EXPECT_FLOAT_EQ(6.0f, survivor.GetPosition().x);

    DestroyHierarchyNow(f);
    EXPECT_TRUE(SceneRoots().empty());
}

// The survivor already has a father: the loser only leaves its own, and a child both list is kept once.
TEST(GameObjectTransformMerge, SurvivorWithAFatherKeepsItsPlaceAndSharedChildrenAreNotDuplicated)
{
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    GameObject* g = MakeObject("G");
    GameObject* holder = MakeObject("L");
    GameObject* c = MakeObject("C");
    Attach(*g, *a);
    Attach(*holder, *b);
    Attach(*c, *holder);
    Transform& survivor = TransformOf(*g);
    Transform& loser = TransformOf(*holder);
    Transform& child = TransformOf(*c);
    survivor.GetChildrenInternal().push_back(&child);

    holder->RemoveComponentAtIndex(0);
    GameObject::AddComponentInternal(*g, loser);
    DestroySingleObject(holder);

    LogCapture log;
    EXPECT_FALSE(g->EnsureUniqueTransform(false, false));
    EXPECT_EQ(&TransformOf(*a), survivor.GetParent());
    EXPECT_TRUE(ChildrenOf(TransformOf(*b)).empty());
    EXPECT_EQ(std::vector<Transform*>{&child}, ChildrenOf(survivor));
    EXPECT_EQ(&survivor, child.GetParent());

    DestroyHierarchyNow(a);
    DestroyHierarchyNow(b);
    EXPECT_TRUE(SceneRoots().empty());
}
}
