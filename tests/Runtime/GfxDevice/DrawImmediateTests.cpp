// The immediate-mode collector on a recording device, with the dynamic buffer and with its own
// 67,584-byte vertex buffer: what is recorded, buffer breaks, quads through the quad index buffer,
// the default channel assignment, and the device's debug shapes.

#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "tests/Runtime/GfxDevice/BatchingTestDevice.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using batchtest::AsFloats;
using batchtest::BatchingTestDevice;
using batchtest::CapturedDraw;

namespace
{
class ImmediateTest : public GfxDeviceTestFixture, public ::testing::WithParamInterface<bool>
{
protected:
    ImmediateTest()
    {
        GetGraphicsCaps().immediateUsesDynamicVBO = GetParam();
        GetGraphicsCaps().hasNativeQuads = false;
        collector = std::make_unique<DrawImmediate>(device);
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
    }
    ~ImmediateTest() override { collector.reset(); }

    void Emit(GfxPrimitiveType primitive, int count)
    {
        collector->Begin(primitive, &channels);
        for (int i = 0; i < count; ++i)
            collector->Vertex(float(i), 0, 0);
        collector->End();
    }
    // The x of each vertex a draw reads (its range's vertices).
    std::vector<float> DrawnX(const CapturedDraw& draw)
    {
        const std::vector<float> floats = AsFloats(device.DrawnVertexBytes(draw, draw.ranges[0].vertexCount));
        std::vector<float> xs;
        for (size_t i = 0; i < floats.size(); i += DrawImmediate::kVertexStride / 4)
            xs.push_back(floats[i]);
        return xs;
    }

    BatchingTestDevice device;
    std::unique_ptr<DrawImmediate> collector;
    ChannelAssigns channels;
};
} // namespace

TEST_P(ImmediateTest, NothingIsRecordedOutsideBeginAndASecondBeginIsIgnored)
{
    collector->Vertex(1, 2, 3);
    collector->End();
    EXPECT_TRUE(device.draws.empty());
    EXPECT_FALSE(collector->IsOpen());

    collector->Begin(kPrimitiveTriangles, &channels);
    collector->Vertex(0, 0, 0);
    collector->Begin(kPrimitiveLines, nullptr); // ignored: the triangle stays open
    EXPECT_EQ(collector->GetChannels(), channels);
    collector->Vertex(1, 0, 0);
    collector->Vertex(2, 0, 0);
    collector->End();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(DrawnX(device.draws[0]), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(device.draws[0].streams[0].stride, 88u);
    EXPECT_EQ(device.draws[0].channels, channels);
}

TEST_P(ImmediateTest, AttributesStoreIntoTheCurrentVertexAndUnitFourChangesNothing)
{
    collector->Begin(kPrimitivePoints, &channels);
    const DrawImmediate::ImmediateVertex fresh = collector->GetCurrentVertex();
    EXPECT_EQ(fresh.color[0], 1.0f);
    EXPECT_EQ(fresh.color[3], 1.0f);
    EXPECT_EQ(fresh.normal[2], 0.0f);
    collector->TexCoord(4, 9, 9, 9);
    collector->TexCoord(-1, 9, 9, 9);
    EXPECT_EQ(std::memcmp(&fresh, &collector->GetCurrentVertex(), sizeof fresh), 0);
    collector->Normal(0, 1, 0);
    collector->Color(0.5f, 0.25f, 0, 1);
    collector->TexCoordAll(1, 2, 3);
    collector->TexCoord(2, 7, 8, 9);
    collector->Vertex(4, 5, 6);
    collector->End();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(AsFloats(device.DrawnVertexBytes(device.draws[0], 1)),
              (std::vector<float>{4, 5, 6, 0, 1, 0, 0.5f, 0.25f, 0, 1, 1, 2, 3, 1, 2, 3, 7, 8, 9, 1, 2, 3}));
    // Invalidate (the device's InvalidateState) resets the current vertex.
    collector->Invalidate();
    EXPECT_EQ(std::memcmp(&fresh, &collector->GetCurrentVertex(), sizeof fresh), 0);
}

TEST_P(ImmediateTest, A769VertexTriangleListDraws256TrianglesThenNothing)
{
    Emit(kPrimitiveTriangles, 769);
    // The full buffer draws 768 vertices; the one left over makes no triangle and is not drawn.
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 768u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount / 3, 256u);
    EXPECT_FALSE(collector->IsOpen());
}

TEST_P(ImmediateTest, AThousandVertexStripDrawsAsTwoStripsSharingTwoVertices)
{
    Emit(kPrimitiveTriangleStrip, 1000);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 768u);
    EXPECT_EQ(device.draws[1].ranges[0].vertexCount, 1000u - 768u + 2u);
    const std::vector<float> first = DrawnX(device.draws[0]);
    const std::vector<float> second = DrawnX(device.draws[1]);
    EXPECT_EQ(first.back(), 767.0f);
    EXPECT_EQ(second[0], 766.0f);
    EXPECT_EQ(second[1], 767.0f);
    EXPECT_EQ(second[2], 768.0f);
    EXPECT_EQ(second.back(), 999.0f);
}

TEST_P(ImmediateTest, QuadsWithoutNativeQuadsDrawAsTriangles)
{
    Emit(kPrimitiveQuads, 8);
    ASSERT_EQ(device.draws.size(), 1u);
    const CapturedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(draw.ranges[0].indexCount, 12u); // 8 / 4 x 6
    if (GetParam())
        EXPECT_EQ(device.DrawnIndices(draw), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    else
    {
        // The quad index buffer: c+1, c+2, c, c+2, c+3, c for each of 192 quads, made once.
        EXPECT_EQ(draw.indices, collector->GetQuadIndexBuffer());
        const std::vector<uint8_t>& bytes = device.BufferBytes(collector->GetQuadIndexBuffer());
        ASSERT_EQ(bytes.size(), 2304u);
        std::vector<uint16_t> indices(1152);
        std::memcpy(indices.data(), bytes.data(), bytes.size());
        EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
                  (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
        EXPECT_EQ(indices[1151], 764);
        Emit(kPrimitiveQuads, 4);
        EXPECT_EQ(device.Log().Count("CreateIndexBuffer"), 1u);
        EXPECT_EQ(device.draws.back().ranges[0].indexCount, 6u);
    }
}

TEST_P(ImmediateTest, TheBufferModeDecidesWhereVerticesGo)
{
    Emit(kPrimitiveLines, 2);
    ASSERT_EQ(device.draws.size(), 1u);
    if (GetParam())
    {
        EXPECT_EQ(collector->GetVertexBuffer(), nullptr);
        EXPECT_NE(device.draws[0].streams[0].buffer, nullptr);
    }
    else
    {
        // Storage for 768 vertices of 88 bytes is given again at every Begin; 2 vertices are written.
        EXPECT_EQ(device.draws[0].streams[0].buffer, collector->GetVertexBuffer());
        const std::vector<std::string> updates = device.Log().Filter({"UpdateBuffer"}).Lines();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].rfind("UpdateBuffer(#" + std::to_string(device.IdOf(collector->GetVertexBuffer())) +
                                       ", 1, 1, 0 bytes",
                                   0),
                  0u)
            << updates[0]; // mode 1, label 1, no data
        EXPECT_EQ(collector->GetVertexBuffer()->GetSize(), 67584u);
        const std::vector<std::string> ends = device.Log().Filter({"EndBufferWrite"}).Lines();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_NE(ends[0].find("176 bytes"), std::string::npos) << ends[0];
        EXPECT_EQ(device.draws[0].indices, nullptr);
        EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 2u);
    }
    // An End after a Begin that got nothing to draw draws nothing.
    Emit(kPrimitiveTriangles, 2);
    EXPECT_EQ(device.draws.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BufferModes, ImmediateTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DynamicBuffer") : std::string("OwnBuffer");
                         });

namespace
{
class ImmediateDeviceTest : public GfxDeviceTestFixture
{
};

// Every vertex position the device's collector drew.
std::vector<Vector3f> DrawnPositions(BatchingTestDevice& device)
{
    std::vector<Vector3f> out;
    for (const CapturedDraw& draw : device.draws)
    {
        const std::vector<float> f = AsFloats(device.DrawnVertexBytes(draw, draw.ranges[0].vertexCount));
        for (size_t i = 0; i + 2 < f.size(); i += 22)
            out.push_back(Vector3f(f[i], f[i + 1], f[i + 2]));
    }
    return out;
}
} // namespace

TEST_F(ImmediateDeviceTest, TheDefaultAssignmentFollowsTheAttributeComponentsCapability)
{
    for (bool attributes : {false, true})
    {
        GetGraphicsCaps().immediateUsesAttributeComponents = attributes;
        BatchingTestDevice device;
        DrawImmediate collector(device);
        const ChannelAssigns& a = collector.GetDefaultChannels();
        const int base = attributes ? kVertexCompAttrib0 : 0;
        EXPECT_EQ(a.GetSourceForTarget(VertexComponent(attributes ? base + 0 : kVertexCompVertex)), kShaderChannelVertex);
        EXPECT_EQ(a.GetSourceForTarget(VertexComponent(attributes ? base + 1 : kVertexCompNormal)), kShaderChannelNormal);
        EXPECT_EQ(a.GetSourceForTarget(VertexComponent(attributes ? base + 2 : kVertexCompColor)), kShaderChannelColor);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a.GetSourceForTarget(VertexComponent(attributes ? base + 3 + i : kVertexCompTexCoord0 + i)),
                      ShaderChannel(kShaderChannelTexCoord0 + i));
        EXPECT_EQ(a.GetTargetMap(), attributes ? 0x7F000u : 0xF7u);
        collector.Begin(kPrimitivePoints, nullptr);
        EXPECT_EQ(collector.GetChannels(), a);
        collector.End();
    }
}

TEST_F(ImmediateDeviceTest, TheCubeIs24QuadVerticesAtTheGivenSize)
{
    BatchingTestDevice device;
    device.ImmediateShape(1, 2, 3, 0.5f, GfxDevice::kShapeCube);
    const std::vector<Vector3f> p = DrawnPositions(device);
    ASSERT_EQ(p.size(), 24u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 36u); // 6 quads as triangles
    int corners[8] = {};
    for (const Vector3f& v : p)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::fabs(v[k] - (k + 1.0f)), 0.5f) << k;
        ++corners[(v.x > 1 ? 1 : 0) | (v.y > 2 ? 2 : 0) | (v.z > 3 ? 4 : 0)];
    }
    for (int c : corners)
        EXPECT_EQ(c, 3); // every corner on three faces
}

TEST_F(ImmediateDeviceTest, TheDodecahedronsFacesLieAtDistanceSize)
{
    BatchingTestDevice device;
    const Vector3f centre(1, -2, 0.5f);
    const float size = 1.0f;
    device.ImmediateShape(centre.x, centre.y, centre.z, size, GfxDevice::kShapeDodecahedron);
    const std::vector<Vector3f> p = DrawnPositions(device);
    ASSERT_EQ(p.size(), 108u);
    EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveTriangles);
    const float r = 1.258408f * size;
    for (size_t t = 0; t < p.size(); t += 3)
    {
        const Vector3f a = p[t] - centre, b = p[t + 1] - centre, c = p[t + 2] - centre;
        for (const Vector3f& v : {a, b, c})
            EXPECT_NEAR(Magnitude(v), r, 2e-3f * r);
        Vector3f n = Cross(b - a, c - a);
        n = n / Magnitude(n);
        EXPECT_NEAR(Dot(n, a), size, 1e-3f) << "triangle " << t / 3; // outward, at distance size
    }
}

TEST_F(ImmediateDeviceTest, AnUnknownShapeLogsAndDrawsNothing)
{
    BatchingTestDevice device;
    device.ImmediateShape(0, 0, 0, 1, GfxDevice::ImmediateShapeType(2));
    EXPECT_TRUE(device.draws.empty());
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Unknown ImmediateShape");
}

TEST_F(ImmediateDeviceTest, WithoutABufferBeginRecordsNothingAndEndDrawsNothing)
{
    BatchingTestDevice device(true); // the dynamic buffer grants no chunk
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    EXPECT_FALSE(device.GetImmediate()->IsOpen());
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(device.draws.empty());
    // The device's state invalidation resets the current vertex.
    device.ImmediateColor(0, 0, 0, 0);
    device.InvalidateState();
    EXPECT_EQ(device.GetImmediate()->GetCurrentVertex().color[0], 1.0f);
}
