// VertexHelper: the streams, the stream conversions, FillMesh's vertex limit, and the mesh effects
// Shadow, Outline and PositionAsUV1 rewriting one quad.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/ObjectPool.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Color32;
using ReravUveruv::Mesh;
using ReravUveruv::UIVertex;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::UI::ListPool;
using ReravUveruv::UI::Outline;
using ReravUveruv::UI::PositionAsUV1;
using ReravUveruv::UI::Shadow;
using ReravUveruv::UI::VertexHelper;

// The type name of what the call raises, "nothing" when it returns.
template <class F>
std::string RaisedBy(F&& call)
{
    return scripttest::Raised(std::forward<F>(call)).first;
}

// A quad at (10, 20)-(30, 40) in the colour given, as a graphic fills it.
void FillQuadInto(VertexHelper& vh, Color32 color)
{
    vh.Clear();
    vh.AddVert(Vector3(10, 20, 0), color, Vector2(0, 0));
    vh.AddVert(Vector3(10, 40, 0), color, Vector2(0, 1));
    vh.AddVert(Vector3(30, 40, 0), color, Vector2(1, 1));
    vh.AddVert(Vector3(30, 20, 0), color, Vector2(1, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

UIVertex VertexOf(VertexHelper& vh, int32_t i)
{
    UIVertex v{};
    vh.PopulateUIVertex(v, i);
    return v;
}

class VertexHelperTest : public UILibraryTest
{
protected:
    void TearDown() override
    {
        if (vh)
            vh->Dispose();
        vh = nullptr;
        UILibraryTest::TearDown();
    }
    template <class Effect>
    Ref<Effect> AddEffect()
    {
        return Add<Effect>(MakeRect("Effect"));
    }
    Ref<VertexHelper> vh = VertexHelper::New();
};
} // namespace

TEST_F(VertexHelperTest, StreamsHoldWhatIsAddedAndRejectIndicesOutsideThem)
{
    FillQuadInto(*vh, Color32(1, 2, 3, 4));
    EXPECT_EQ(4, vh->get_currentVertCount());
    EXPECT_EQ(6, vh->get_currentIndexCount());
    const UIVertex v = VertexOf(*vh, 1);
    EXPECT_EQ(Vector3(10, 40, 0), v.position);
    EXPECT_EQ(4, v.color.a);
    EXPECT_EQ(Vector3(0, 0, -1), v.normal); // the short form's fallbacks
    EXPECT_EQ(ReravUveruv::Vector4(1, 0, 0, -1), v.tangent);

    UIVertex written = v;
    written.position = Vector3(7, 7, 7);
    for (int32_t bad : {-1, 4})
    {
        EXPECT_EQ("System.ArgumentOutOfRangeException", RaisedBy([&] { vh->SetUIVertex(written, bad); })) << bad;
        UIVertex read{};
        EXPECT_EQ("System.ArgumentOutOfRangeException", RaisedBy([&] { vh->PopulateUIVertex(read, bad); })) << bad;
    }
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(Vector3(7, 7, 7), VertexOf(*vh, i).position);

    vh->Clear();
    EXPECT_EQ(0, vh->get_currentVertCount());
    EXPECT_EQ(0, vh->get_currentIndexCount());
}

// Quads added at once: the same streams, triangles and list capacities as one AddUIVertexQuad a
// quad, after what the helper already held, and a last partial quad left out.
TEST_F(VertexHelperTest, QuadsAddedAtOnceAreThoseAddedOneByOne)
{
    std::vector<UIVertex> vertices(4 * 37 + 3);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        UIVertex& v = vertices[i];
        const float f = float(i);
        v.position = Vector3(f, f + 0.5f, -f);
        v.color = Color32(uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), uint8_t(255 - i));
        v.uv0 = Vector2(f * 0.25f, 1.0f - f);
        v.uv1 = Vector2(-f, f * 2.0f);
        v.normal = Vector3(0.0f, f, 1.0f);
        v.tangent = ReravUveruv::Vector4(f, 0.0f, -1.0f, 2.0f);
    }
    Ref<VertexHelper> one = VertexHelper::New();
    for (size_t leading : {size_t(0), size_t(1), size_t(5)})
    {
        one->Clear();
        vh->Clear();
        for (size_t q = 0; q < leading; ++q)
        {
            FillQuadInto(*one, Color32(1, 2, 3, 4));
            FillQuadInto(*vh, Color32(1, 2, 3, 4));
        }
        Ref<ScriptRuntime::Array<UIVertex>> quad = ScriptRuntime::NewArray<UIVertex>(4);
        for (size_t i = 0; i + 4 <= vertices.size(); i += 4)
        {
            std::copy(vertices.begin() + std::ptrdiff_t(i), vertices.begin() + std::ptrdiff_t(i + 4), quad->begin());
            one->AddUIVertexQuad(quad);
        }
        vh->AddUIVertexQuads(vertices);
        const std::string what = std::to_string(leading) + " quads before";
        ASSERT_EQ(one->get_currentVertCount(), vh->get_currentVertCount()) << what;
        ASSERT_EQ(one->get_currentIndexCount(), vh->get_currentIndexCount()) << what;
        for (int32_t i = 0; i < one->get_currentVertCount(); ++i)
        {
            const UIVertex a = VertexOf(*one, i), b = VertexOf(*vh, i);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << what << ": vertex " << i;
        }
        for (int32_t i = 0; i < one->get_currentIndexCount(); ++i)
            ASSERT_EQ((*one->m_IndexStream)[i], (*vh->m_IndexStream)[i]) << what << ": index " << i;
        EXPECT_EQ(one->m_PositionStream->GetCapacity(), vh->m_PositionStream->GetCapacity()) << what;
        EXPECT_EQ(one->m_TangentStream->GetCapacity(), vh->m_TangentStream->GetCapacity()) << what;
        EXPECT_EQ(one->m_IndexStream->GetCapacity(), vh->m_IndexStream->GetCapacity()) << what;
    }
    one->Dispose();
}

TEST_F(VertexHelperTest, StreamConversionsAndNullLists)
{
    FillQuadInto(*vh, Color32(9, 9, 9, 255));
    Ref<ScriptRuntime::List<UIVertex>> triangles = ListPool<UIVertex>::Get();
    vh->GetUIVertexStream(triangles);
    ASSERT_EQ(6, triangles->Count());
    EXPECT_EQ(Vector3(30, 40, 0), (*triangles)[2].position);
    EXPECT_EQ(Vector3(10, 20, 0), (*triangles)[5].position);

    Ref<ScriptRuntime::List<int32_t>> indices = ListPool<int32_t>::Get();
    for (int32_t i : {0, 1, 2})
        indices->Add(i);
    Ref<VertexHelper> twice = VertexHelper::New();
    twice->AddUIVertexStream(triangles, indices);
    twice->AddUIVertexStream(triangles, indices);
    EXPECT_EQ(6, twice->get_currentVertCount());
    EXPECT_EQ(6, twice->get_currentIndexCount());

    twice->AddUIVertexStream(nullptr, indices); // each list on its own
    EXPECT_EQ(6, twice->get_currentVertCount());
    EXPECT_EQ(9, twice->get_currentIndexCount());
    twice->AddUIVertexTriangleStream(nullptr);
    twice->GetUIVertexStream(nullptr);
    EXPECT_EQ(9, twice->get_currentIndexCount());

    twice->AddUIVertexTriangleStream(triangles);
    EXPECT_EQ(6, twice->get_currentVertCount());
    ASSERT_EQ(6, twice->get_currentIndexCount());
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(i, (*twice->m_IndexStream)[i]);
    twice->Dispose();
    ListPool<UIVertex>::Release(triangles);
    ListPool<int32_t>::Release(indices);
}

TEST_F(VertexHelperTest, FillMeshTakesUpTo64999VerticesAndLeavesTheMeshClearedBeyond)
{
    Ref<Mesh> mesh = Mesh::New();
    FillQuadInto(*vh, Color32(255, 0, 0, 255));
    vh->FillMesh(mesh);
    EXPECT_EQ(4, mesh->get_vertexCount());
    EXPECT_EQ(6u, mesh->GetIndices(0)->GetLength());
    Ref<VertexHelper> fromMesh = VertexHelper::New(mesh);
    EXPECT_EQ(4, fromMesh->get_currentVertCount());
    EXPECT_EQ(6, fromMesh->get_currentIndexCount());
    EXPECT_EQ(255, VertexOf(*fromMesh, 3).color.r);
    fromMesh->Dispose();

    vh->Clear();
    for (int32_t i = 0; i < 64999; ++i)
        vh->AddVert(Vector3(float(i), 0, 0), Color32(), Vector2(0, 0));
    EXPECT_EQ("nothing", RaisedBy([&] { vh->FillMesh(mesh); }));
    EXPECT_EQ(64999, mesh->get_vertexCount());

    vh->AddVert(Vector3(0, 0, 0), Color32(), Vector2(0, 0));
    EXPECT_EQ("System.ArgumentException", RaisedBy([&] { vh->FillMesh(mesh); }));
    EXPECT_EQ(0, mesh->get_vertexCount());
}

TEST_F(VertexHelperTest, ShadowDefaultsAndClampedDistance)
{
    Ref<Shadow> shadow = AddEffect<Shadow>();
    EXPECT_EQ(ReravUveruv::Color(0, 0, 0, 0.5f), shadow->get_effectColor());
    EXPECT_EQ(Vector2(1, -1), shadow->get_effectDistance());
    EXPECT_TRUE(shadow->get_useGraphicAlpha());
    shadow->set_effectDistance(Vector2(1000, -1000));
    EXPECT_EQ(Vector2(600, -600), shadow->get_effectDistance());
    // Float to byte truncates: 0.5 is 127.
    EXPECT_EQ(127, Color32(ReravUveruv::Color(0, 0, 0, 0.5f)).a);
}

TEST_F(VertexHelperTest, ShadowPutsAnOffsetRecolouredCopyUnderTheQuad)
{
    Ref<Shadow> shadow = AddEffect<Shadow>();
    struct Case
    {
        uint8_t vertexAlpha;
        uint8_t shadowAlpha;
    };
    for (const Case& c : {Case{255, 127}, Case{128, 63}})
    {
        FillQuadInto(*vh, Color32(200, 100, 50, c.vertexAlpha));
        shadow->ModifyMesh(vh);
        ASSERT_EQ(12, vh->get_currentVertCount());
        ASSERT_EQ(12, vh->get_currentIndexCount());
        const UIVertex first = VertexOf(*vh, 0);
        EXPECT_EQ(Vector3(11, 19, 0), first.position);
        EXPECT_EQ(0, first.color.r);
        EXPECT_EQ(c.shadowAlpha, first.color.a) << int(c.vertexAlpha);
        const UIVertex own = VertexOf(*vh, 6);
        EXPECT_EQ(Vector3(10, 20, 0), own.position);
        EXPECT_EQ(200, own.color.r);
        EXPECT_EQ(c.vertexAlpha, own.color.a);
    }
}

TEST_F(VertexHelperTest, OutlineDrawsFourCopiesBeforeTheGraphicsOwnVertices)
{
    Ref<Outline> outline = AddEffect<Outline>();
    FillQuadInto(*vh, Color32(255, 255, 255, 255));
    outline->ModifyMesh(vh);
    ASSERT_EQ(30, vh->get_currentVertCount());
    const Vector3 offsets[] = {Vector3(1, -1, 0), Vector3(1, 1, 0), Vector3(-1, -1, 0), Vector3(-1, 1, 0), Vector3(0, 0, 0)};
    for (int32_t block = 0; block < 5; ++block)
        EXPECT_EQ(Vector3(10, 20, 0) + offsets[block], VertexOf(*vh, block * 6).position) << block;
    EXPECT_EQ(255, VertexOf(*vh, 24).color.r);
    EXPECT_EQ(0, VertexOf(*vh, 18).color.r);
}

TEST_F(VertexHelperTest, PositionAsUV1CopiesEachPositionIntoUV1)
{
    Ref<PositionAsUV1> effect = AddEffect<PositionAsUV1>();
    FillQuadInto(*vh, Color32(255, 255, 255, 255));
    effect->ModifyMesh(vh);
    EXPECT_EQ(Vector2(10, 20), VertexOf(*vh, 0).uv1);
    EXPECT_EQ(Vector2(30, 40), VertexOf(*vh, 2).uv1);
}

TEST_F(VertexHelperTest, AMeshEffectRewritesAMeshThroughAHelperOfItsOwn)
{
    Ref<Shadow> shadow = AddEffect<Shadow>();
    FillQuadInto(*vh, Color32(255, 255, 255, 255));
    Ref<Mesh> mesh = Mesh::New();
    vh->FillMesh(mesh);
    shadow->ModifyMesh(mesh);
    EXPECT_EQ(12, mesh->get_vertexCount());
    const int32_t pooled = ListPool<Vector3>::Pool().get_countInactive();
    shadow->ModifyMesh(mesh);
    EXPECT_EQ(24, mesh->get_vertexCount());
    EXPECT_EQ(pooled, ListPool<Vector3>::Pool().get_countInactive()); // its helper went back
}
} // namespace UILibraryTests
