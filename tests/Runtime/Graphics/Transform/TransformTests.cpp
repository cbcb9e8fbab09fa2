// Transform: parenting and its messages, sibling order, scene roots, pending changes, paths,
// consistency repair, transform types, world reads and the world-matrix cache.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cmath>

void RegisterGameCodeClassesForTests() {}

namespace
{
using Korvo::GameObject;

class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override { SceneEvents().clear(); }
    void TearDown() override
    {
        for (GameObject* go : m_Roots)
            DestroyHierarchyNow(go);
    }
    GameObject* Root(const char* name, bool listening = false)
    {
        GameObject* go = MakeObject(name, listening);
        m_Roots.push_back(go);
        return go;
    }
    GameObject* Child(const char* name, GameObject& father, bool listening = false)
    {
        GameObject* go = MakeObject(name, listening);
        Attach(*go, father);
        return go;
    }
    std::vector<GameObject*> m_Roots;
};

void ExpectNear(const Vector3f& a, const Vector3f& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    return std::fabs(std::fabs(Dot(a, b)) - 1.0f) < 1e-4f;
}

TEST_F(TransformTest, SetParentRefusesCyclesAndKeepsSameFather)
{
    GameObject* a = Root("A", true);
    GameObject* b = Child("B", *a, true);
    GameObject* c = Child("C", *b, true);
    SceneEvents().clear();
    EXPECT_TRUE(TransformOf(*b).SetParent(&TransformOf(*a)));
    EXPECT_TRUE(SceneEvents().empty());
    EXPECT_FALSE(TransformOf(*a).SetParent(&TransformOf(*c)));
    EXPECT_FALSE(TransformOf(*a).SetParent(&TransformOf(*a)));
    EXPECT_EQ(TransformOf(*a).GetParent(), nullptr);
    EXPECT_EQ(GetTransformDepth(TransformOf(*c)), 2);
    EXPECT_EQ(&TransformOf(*c).GetRoot(), &TransformOf(*a));
    EXPECT_TRUE(IsChildOrSameTransform(TransformOf(*c), TransformOf(*a)));
    EXPECT_FALSE(IsChildOrSameTransform(TransformOf(*a), TransformOf(*c)));
    EXPECT_EQ(CalculateTransformPath(TransformOf(*c), nullptr), "A/B/C");
    EXPECT_EQ(CalculateTransformPath(TransformOf(*c), &TransformOf(*a)), "B/C");
    EXPECT_EQ(CalculateTransformPath(TransformOf(*a), &TransformOf(*a)), "");
}

TEST_F(TransformTest, SetParentMessagesInOrderWithTheMasks)
{
    GameObject* oldFather = Root("Old", true);
    GameObject* newFather = Root("New", true);
    GameObject* moved = Child("M", *oldFather, true);
    GameObject* grandChild = Child("G", *moved, true);
    Child("Other", *newFather);
    SceneEvents().clear();

    ASSERT_TRUE(TransformOf(*moved).SetParent(&TransformOf(*newFather), Transform::kNoParentingMessages));
    EXPECT_TRUE(SceneEvents().empty());
    ASSERT_TRUE(TransformOf(*moved).SetParent(&TransformOf(*oldFather), Transform::SetParentOption(0)));
    const std::vector<std::string> expected = {
        "M:OnBeforeTransformParentChanged", "G:OnBeforeTransformParentChanged",
        "M:OnTransformChanged=2b",            "M:OnTransformParentChanged",
        "G:OnTransformChanged=12b",           "G:OnTransformParentChanged",
        "New:OnTransformChildrenChanged",   "Old:OnTransformChildrenChanged",
    };
    EXPECT_EQ(SceneEvents(), expected);
    EXPECT_EQ(TransformOf(*moved).GetOrder(), 0);
    (void)grandChild;

    // The moved transform is the last child of its new father.
    SceneEvents().clear();
    ASSERT_TRUE(TransformOf(*moved).SetParent(&TransformOf(*newFather)));
    EXPECT_EQ(TransformOf(*moved).GetOrder(), 1);
    EXPECT_EQ(SceneEvents()[2], "M:OnTransformChanged=20");
    EXPECT_EQ(SceneEvents()[4], "G:OnTransformChanged=121");
}

TEST_F(TransformTest, KeepWorldPoseUnderRotatedScaledFather)
{
    GameObject* father = Root("F");
    GameObject* go = Root("T");
    Transform& f = TransformOf(*father);
    Transform& t = TransformOf(*go);
    f.SetLocalTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f), Vector3f(2, 2, 2));
    t.SetLocalTRS(Vector3f(-4, 5, 0.5f), AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.3f), Vector3f(1, 3, 1));
    const Vector3f position = t.GetPosition();
    const Quaternionf rotation = t.GetRotation();
    const Vector3f scale = t.GetWorldScaleLossy();

    ASSERT_TRUE(t.SetParent(&f));
    m_Roots.pop_back();
    ExpectNear(t.GetPosition(), position);
    EXPECT_TRUE(SameRotation(t.GetRotation(), rotation));
    ExpectNear(t.GetWorldScaleLossy(), scale);
    ExpectNear(t.GetLocalToWorldMatrix().GetPosition(), position);
}

TEST_F(TransformTest, RootsJoinAndLeaveTheActiveScene)
{
    GameObject* a = Root("A");
    GameObject* b = Root("B");
    TransformOf(*a).AwakeFromLoad(kDefaultAwakeFromLoad);
    TransformOf(*b).AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(SceneRoots(), (std::vector<Transform*>{&TransformOf(*a), &TransformOf(*b)}));
    ASSERT_TRUE(TransformOf(*b).SetParent(&TransformOf(*a)));
    m_Roots.pop_back();
    EXPECT_EQ(SceneRoots(), std::vector<Transform*>{&TransformOf(*a)});
    ASSERT_TRUE(TransformOf(*b).SetParent(nullptr));
    m_Roots.push_back(b);
    EXPECT_EQ(SceneRoots(), (std::vector<Transform*>{&TransformOf(*a), &TransformOf(*b)}));
    EXPECT_EQ(TransformOf(*b).GetScene(), &TestScene());
}

TEST_F(TransformTest, SiblingIndexClampsAndNotifiesOnce)
{
    GameObject* father = Root("F");
    std::vector<GameObject*> kids;
    for (const char* name : {"0", "1", "2", "3"})
        kids.push_back(Child(name, *father, true));
    auto order = [&] {
        std::string s;
        for (int i = 0; i < TransformOf(*father).GetChildrenCount(); ++i)
            s += TransformOf(*father).GetChild(i).GetGameObject().GetName();
        return s;
    };
    struct Case
    {
        int child, index;
        const char* expected;
    };
    const Case cases[] = {{0, 2, "1203"}, {3, 0, "3120"}, {3, 99, "1203"}, {1, -1, "2031"}, {0, 0, "0231"}};
    for (const Case& c : cases)
    {
        TransformOf(*kids[size_t(c.child)]).SetSiblingIndexInternal(c.index, true);
        EXPECT_EQ(order(), c.expected) << c.child << " to " << c.index;
    }
    SceneEvents().clear();
    TransformOf(*kids[0]).SetSiblingIndexInternal(0, true);
    EXPECT_TRUE(SceneEvents().empty()) << "already there";
    TransformOf(*kids[0]).SetSiblingIndexInternal(3, true);
    EXPECT_EQ(order(), "2310");
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{"0:OnTransformChanged=80", "0:OnTransformParentChanged"}));
}

TEST_F(TransformTest, PendingChangesAnnouncedOnce)
{
    GameObject* a = Root("A", true);
    GameObject* b = Child("B", *a, true);
    SceneEvents().clear();
    Transform& t = TransformOf(*a);
    t.SetLocalPositionOnCompareWithoutNotification(Vector3f(1, 0, 0));
    t.SetLocalRotationOnCompareWithoutNotification(-t.GetLocalRotation());
    EXPECT_EQ(t.GetPendingChanges(), kChangedPosition);
    t.SetLocalScaleOnCompareWithoutNotification(Vector3f(2, 2, 2));
    EXPECT_EQ(t.GetLocalScaleType(), kTransformUniformScale);
    t.SendTransformChangedToModifiedTransforms();
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{"A:OnTransformChanged=9", "B:OnTransformChanged=109"}));
    SceneEvents().clear();
    t.SendTransformChangedToModifiedTransforms();
    EXPECT_TRUE(SceneEvents().empty());
    (void)b;
}

TEST_F(TransformTest, LocalSettersCompareExactly)
{
    GameObject* a = Root("A", true);
    Transform& t = TransformOf(*a);
    SceneEvents().clear();
    t.SetLocalScale(Vector3f(1, 1, 1));
    t.SetLocalPosition(Vector3f(0, 0, 0));
    t.RotateAroundSafe(Vector3f(0, 0, 0), 1.0f);
    EXPECT_TRUE(SceneEvents().empty());
    t.SetLocalScale(Vector3f(1, 2, 1));
    t.SetLocalTRS(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 2), Vector3f(1, 2, 1));
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{"A:OnTransformChanged=b", "A:OnTransformChanged=3"}));
    EXPECT_EQ(t.GetLocalRotation(), Quaternionf::identity());
}

TEST_F(TransformTest, PathLookups)
{
    GameObject* a = Root("PathA");
    GameObject* b1 = Child("B", *a);
    GameObject* b2 = Child("B", *a);
    GameObject* c = Child("C", *b2);
    Transform& ta = TransformOf(*a);
    for (GameObject* go : {b1, b2, c, a})
        go->Activate();
    EXPECT_EQ(FindRelativeTransformWithPath(ta, ""), &ta);
    EXPECT_EQ(FindRelativeTransformWithPath(ta, "B"), &TransformOf(*b1));
    EXPECT_EQ(FindRelativeTransformWithPath(ta, "B/C"), &TransformOf(*c)) << "the second B completes the path";
    EXPECT_EQ(FindRelativeTransformWithPath(TransformOf(*c), ".."), &TransformOf(*b2));
    EXPECT_EQ(FindRelativeTransformWithPath(TransformOf(*c), "../../B"), &TransformOf(*b1));
    EXPECT_EQ(FindRelativeTransformWithPath(ta, ".."), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(ta, "../x"), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(ta, "B/D"), nullptr);
    EXPECT_EQ(FindRelativeTransformWithPath(ta, "/PathA/B/C"), &TransformOf(*c));
    EXPECT_EQ(FindActiveTransformWithPath("PathA"), &ta);
    EXPECT_EQ(FindActiveTransformWithPath("/B"), nullptr) << "B is not a root";
    EXPECT_EQ(FindActiveTransformWithPath("PathAB"), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("/"), nullptr);
}

TEST_F(TransformTest, PathSearchesNestedDeeperThan2000GiveNull)
{
    GameObject* root = Root("Deep");
    GameObject* last = root;
    for (int i = 0; i < 2001; ++i)
        last = Child("n", *last);
    std::string path = "n";
    for (int i = 1; i < 2000; ++i)
        path += "/n";
    // 2000 segments nest 2000 calls deep: still found.
    Transform* found = FindRelativeTransformWithPath(TransformOf(*root), path.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(GetTransformDepth(*found), 2000);
    path += "/n";
    EXPECT_EQ(FindRelativeTransformWithPath(TransformOf(*root), path.c_str()), nullptr);
    // The counter falls again on the way out.
    EXPECT_EQ(FindRelativeTransformWithPath(TransformOf(*root), "n/n"), &TransformOf(*root).GetChild(0).GetChild(0));
}

TEST_F(TransformTest, CheckConsistencyRepairs)
{
    LogCapture log;
    GameObject* a = Root("A");
    GameObject* b = Child("B", *a);
    GameObject* stranger = Root("S");
    Transform& ta = TransformOf(*a);
    Transform& tb = TransformOf(*b);
    tb.SetLocalPosition(Vector3f(std::nanf(""), 1, INFINITY));
    tb.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    ta.GetChildrenInternal().push_back(&tb);
    ta.GetChildrenInternal().push_back(nullptr);
    ta.GetChildrenInternal().push_back(&TransformOf(*stranger));
    ta.CheckConsistency();
    tb.CheckConsistency();
    EXPECT_EQ(tb.GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(tb.GetLocalRotation(), Quaternionf::identity());
    ASSERT_EQ(ta.GetChildrenCount(), 1);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "CheckConsistency: Transform child is linked multiple times to parent; removed "
                                  "extraneous links from parent",
                                  "CheckConsistency: Transform child can't be loaded",
                                  "CheckConsistency: Transform child has another parent",
                              }));
    // A child missing from its father's list is added back.
    ta.GetChildrenInternal().clear();
    tb.CheckConsistency();
    EXPECT_EQ(ta.GetChildrenCount(), 1);
}

TEST_F(TransformTest, LocalScaleTypes)
{
    GameObject* a = Root("A");
    struct Case
    {
        Vector3f scale;
        int type;
    };
    const Case cases[] = {{{2, 2, 2}, 1},  {{1, 1, 1.00005f}, 0}, {{-1, -1, -1}, 6},
                          {{1, -1, 1}, 6}, {{1, 2, 3}, 2},       {{-1, -2, 3}, 2}};
    for (const Case& c : cases)
    {
        TransformOf(*a).SetLocalScale(c.scale);
        EXPECT_EQ(TransformOf(*a).GetLocalScaleType(), c.type) << c.scale.x << "," << c.scale.y << "," << c.scale.z;
    }
}

TEST_F(TransformTest, MirroringIsTheParityOverLevels)
{
    GameObject* a = Root("A");
    GameObject* b = Child("B", *a);
    TransformOf(*a).SetLocalScale(Vector3f(-1, 1, 1));
    TransformOf(*b).SetLocalScale(Vector3f(-1, 1, 1));
    Matrix4x4f m;
    EXPECT_EQ(TransformOf(*b).CalculateTransformMatrix(m) & kTransformOddNegativeScale, 0);
    Vector3f p;
    Quaternionf q;
    EXPECT_EQ(TransformOf(*b).GetPositionAndRotationWithTransformType(p, q), kTransformNonUniformScale);
    TransformOf(*a).SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(TransformOf(*b).CalculateTransformMatrix(m), kTransformNonUniformScale | kTransformOddNegativeScale);
    EXPECT_EQ(TransformOf(*b).GetPositionAndRotationWithTransformType(p, q),
              kTransformNonUniformScale | kTransformOddNegativeScale);
}

TEST_F(TransformTest, WorldReadsAgreeWithTheMatrix)
{
    GameObject* a = Root("A");
    GameObject* b = Child("B", *a);
    Transform& ta = TransformOf(*a);
    Transform& tb = TransformOf(*b);
    ta.SetLocalTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.9f), Vector3f(1, 2, 0.5f));
    tb.SetLocalTRS(Vector3f(0.5f, -1, 2), AxisAngleToQuaternion(Vector3f(0, 0, 1), -0.4f), Vector3f(3, 3, 3));
    const Matrix4x4f world = tb.GetLocalToWorldMatrix();
    const Vector3f p(0.3f, -0.7f, 1.1f);
    ExpectNear(tb.TransformPoint(p), world.MultiplyPoint3(p));
    ExpectNear(tb.GetPosition(), world.GetPosition());
    ExpectNear(tb.InverseTransformPoint(tb.TransformPoint(p)), p);
    ExpectNear(tb.GetWorldToLocalMatrix().MultiplyPoint3(world.MultiplyPoint3(p)), p);
    ExpectNear(tb.InverseTransformDirection(tb.TransformDirection(Vector3f(0, 1, 0))), Vector3f(0, 1, 0));

    // A zero scale component inverts to 0, not infinity.
    ta.SetLocalScale(Vector3f(1, 0, 1));
    const Vector3f back = tb.InverseTransformPoint(Vector3f(4, 5, 6));
    EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
}

TEST_F(TransformTest, MatrixCacheRecomputesOnlyWhatChanged)
{
    // A chain deeper than the 32-entry stack.
    GameObject* root = Root("R");
    std::vector<Transform*> chain{&TransformOf(*root)};
    for (int i = 0; i < 40; ++i)
    {
        GameObject* go = Child("n", chain.back()->GetGameObject());
        TransformOf(*go).SetLocalTRS(Vector3f(0.1f * float(i), 1, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.05f),
                                     Vector3f(1, 1, i == 20 ? -1.0f : 1.0f));
        chain.push_back(&TransformOf(*go));
    }
    Transform& leaf = *chain.back();
    Matrix4x4f cached;
    const TransformType type = leaf.CalculateTransformMatrix(cached);
    // The 31 nearest levels are cached on the way, the one beyond them by the iterative walk; the
    // levels above that are not.
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->IsCachedWorldValid(), i >= chain.size() - 32) << i;
    EXPECT_EQ(type, kTransformNonUniformScale | kTransformOddNegativeScale);
    leaf.SetCacheDirty();
    for (Transform* t : chain)
        t->SetCacheDirty();
    Matrix4x4f iterative;
    leaf.CalculateTransformMatrixIterative(iterative);
    EXPECT_TRUE(CompareApproximately(cached, iterative, 1e-3f));
    ExpectNear(cached.GetPosition(), leaf.GetPosition(), 1e-3f);

    leaf.SetCacheDirty();
    leaf.GetLocalToWorldMatrix();
    chain[10]->SetLocalPosition(Vector3f(5, 0, 0));
    EXPECT_TRUE(chain[9]->IsCachedWorldValid());
    EXPECT_FALSE(chain[10]->IsCachedWorldValid());
    EXPECT_FALSE(leaf.IsCachedWorldValid());
    ExpectNear(leaf.GetLocalToWorldMatrix().GetPosition(), leaf.GetPosition(), 1e-3f);
    EXPECT_TRUE(chain[25]->IsCachedWorldValid());
}

TEST_F(TransformTest, PoseSurvivesAStreamedRoundTrip)
{
    GameObject* a = Root("A");
    GameObject* b = Root("B");
    TransformOf(*a).SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(4, 5, 6));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(TransformOf(*a), &bytes, kTransferSkipHierarchyLinks));
    EXPECT_EQ(bytes.size(), size_t(40));
    ASSERT_TRUE(ReadObjectFromVector(&TransformOf(*b), bytes, kTransferSkipHierarchyLinks));
    EXPECT_EQ(TransformOf(*b).GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(TransformOf(*b).GetLocalScale(), Vector3f(4, 5, 6));
    EXPECT_EQ(TransformOf(*b).GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
    // Awakened as a file's object (mode 3) or a copy (mode 4), not the default mode, the read scale
    // gets its type, so the matrices scale.
    for (int mode : {3, 4})
    {
        TransformOf(*b).SetLocalScale(Vector3f(1, 1, 1));
        ASSERT_TRUE(ReadObjectFromVector(&TransformOf(*b), bytes, kTransferSkipHierarchyLinks));
        TransformOf(*b).AwakeFromLoad(AwakeFromLoadMode(mode));
        EXPECT_EQ(TransformOf(*b).GetLocalScaleType(), 2) << mode;
        ExpectNear(TransformOf(*b).GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(0, 1, 0)), Vector3f(1, 7, 3));
    }
}
}
