// Game-object bounds over a renderer component in the live-scene test world.

#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/BaseRenderer.h"

#include <gtest/gtest.h>

using Korvo::GameObject;

namespace
{
// A renderer whose cached matrix is its transform's followed by a fixed offset (as a renderer with
// its own root would have), so that the local box shows which matrix was used.
class Renderer : public Korvo::Component, public BaseRenderer
{
    KORVO_DECLARE_OBJECT(Renderer, Korvo::Component, 25)
public:
    Renderer(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}

    void Render(int, const ChannelAssigns&) override {}

    void UpdateTransformInfo() override
    {
        ++updates;
        Matrix4x4f offset;
        offset.SetTranslate(rootOffset);
        m_TransformInfo.worldMatrix = TransformOf(GetGameObject()).GetLocalToWorldMatrix();
        m_TransformInfo.worldMatrix *= offset;
        m_TransformInfo.localAABB = localBox;
        TransformAABB(localBox, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }

    AABB localBox = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Vector3f rootOffset = Vector3f(0, 0, 0);
    int updates = 0;
};

class MeshRenderer : public Renderer
{
    KORVO_DECLARE_OBJECT(MeshRenderer, Renderer, 23)
public:
    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(label, mode) {}
};
} // namespace

KORVO_IMPLEMENT_CLASS(Renderer, true)
KORVO_IMPLEMENT_CLASS(MeshRenderer, false)

void RegisterGameCodeClassesForTests()
{
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
}

namespace
{
void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(center[i], box.GetCenter()[i], 1e-4f) << "centre " << i;
        EXPECT_NEAR(extent[i], box.GetExtent()[i], 1e-4f) << "extent " << i;
    }
}

class AABBUtilityTest : public ::testing::Test
{
protected:
    void TearDown() override { DestroyHierarchyNow(m_Object); }
    MeshRenderer& AddRenderer()
    {
        MeshRenderer* r = ProduceObject<MeshRenderer>();
        m_Object->AddComponentInternal(r);
        return *r;
    }
    GameObject* m_Object = MakeObject("Box");
};
} // namespace

TEST_F(AABBUtilityTest, NoRendererGivesTheZeroBox)
{
    AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_FALSE(CalculateWorldAABB(*m_Object, box));
    ExpectBox(box, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    box = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_FALSE(CalculateLocalAABB(*m_Object, box));
    ExpectBox(box, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

TEST_F(AABBUtilityTest, WorldBoxRefreshesOnlyWhenDirty)
{
    MeshRenderer& renderer = AddRenderer();
    Transform& t = TransformOf(*m_Object);
    t.SetLocalPosition(Vector3f(10, 0, 0));
    t.SetLocalScale(Vector3f(2, 2, 2));

    AABB box;
    ASSERT_TRUE(CalculateWorldAABB(*m_Object, box));
    ExpectBox(box, Vector3f(12, 0, 0), Vector3f(2, 4, 6));
    EXPECT_EQ(1, renderer.updates);
    EXPECT_FALSE(renderer.m_TransformDirty || renderer.m_BoundsDirty);

    // Clean flags: the cached box is served as it stands.
    t.SetLocalPosition(Vector3f(0, 0, 0));
    ExpectBox(CalculateWorldAABB(*m_Object), Vector3f(12, 0, 0), Vector3f(2, 4, 6));
    EXPECT_EQ(1, renderer.updates);

    renderer.m_BoundsDirty = true;
    ExpectBox(CalculateWorldAABB(*m_Object), Vector3f(2, 0, 0), Vector3f(2, 4, 6));
    EXPECT_EQ(2, renderer.updates);
}

TEST_F(AABBUtilityTest, LocalBoxIsTheCachedBoxInTheObjectsSpace)
{
    MeshRenderer& renderer = AddRenderer();
    renderer.rootOffset = Vector3f(0, 5, 0);
    Transform& t = TransformOf(*m_Object);
    t.SetLocalPosition(Vector3f(3, -2, 7));
    t.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f));
    t.SetLocalScale(Vector3f(2, 1, 3));

    // world-to-local x (local-to-world x offset) leaves the offset alone.
    AABB box;
    ASSERT_TRUE(CalculateLocalAABB(*m_Object, box));
    ExpectBox(box, Vector3f(1, 5, 0), Vector3f(1, 2, 3));
    EXPECT_EQ(1, renderer.updates);
    EXPECT_FALSE(renderer.m_TransformDirty || renderer.m_BoundsDirty);
    ASSERT_TRUE(CalculateLocalAABB(*m_Object, box));
    EXPECT_EQ(1, renderer.updates);
}

TEST_F(AABBUtilityTest, ABoxWithoutExtentCountsAsNone)
{
    MeshRenderer& renderer = AddRenderer();
    renderer.localBox = AABB(Vector3f(4, 4, 4), Vector3f(0, 0, 0));
    AABB box;
    EXPECT_FALSE(CalculateWorldAABB(*m_Object, box));
    ExpectBox(box, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    renderer.m_TransformDirty = true;
    EXPECT_FALSE(CalculateLocalAABB(*m_Object, box));
    ExpectBox(box, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    EXPECT_EQ(2, renderer.updates);
}
