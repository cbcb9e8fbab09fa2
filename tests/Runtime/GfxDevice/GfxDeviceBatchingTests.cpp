// The device side of batching on a recording device: index and vertex transforms, the sprite
// transform, and the dynamic batch from BeginDynamicBatching to the drawn chunk and its statistics.

#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/VertexChannelsInfo.h"
#include "Runtime/Graphics/Mesh/TransformVertex.h"
#include "tests/Runtime/GfxDevice/BatchingTestDevice.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using batchtest::AsFloats;
using batchtest::BatchingTestDevice;

namespace
{
struct ChannelLayout
{
    int channel;
    uint8_t format;
    uint8_t dimension;
};

// CPU vertices in one interleaved stream of the channels given (in channel order).
struct TestVertices
{
    TestVertices(std::initializer_list<ChannelLayout> channels, unsigned count)
    {
        unsigned offset = 0;
        for (const ChannelLayout& s : channels)
        {
            ChannelInfo& c = data.channels[s.channel];
            c.stream = 0;
            c.offset = uint8_t(offset);
            c.format = s.format;
            c.dimension = s.dimension;
            offset += unsigned(GetChannelFormatSize(s.format)) * s.dimension;
            data.streams[0].channelMask |= 1u << s.channel;
        }
        data.streams[0].stride = uint8_t(offset);
        bytes.assign(size_t(offset) * count, 0);
        data.buffer = bytes.data();
        data.bufferSize = uint32_t(bytes.size());
        data.vertexCount = count;
    }
    template <class T>
    void Set(unsigned vertex, int channel, std::initializer_list<T> values)
    {
        std::memcpy(bytes.data() + size_t(vertex) * data.streams[0].stride + data.channels[channel].offset,
                    std::data(values), values.size() * sizeof(T));
    }

    std::vector<uint8_t> bytes;
    VertexBufferData data;
};

const ChannelLayout kPos = {kShaderChannelVertex, kChannelFormatFloat, 3};
const ChannelLayout kNormal = {kShaderChannelNormal, kChannelFormatFloat, 3};
const ChannelLayout kColor = {kShaderChannelColor, kChannelFormatColor, 4};
const ChannelLayout kUV = {kShaderChannelTexCoord0, kChannelFormatFloat, 2};
const ChannelLayout kTangent = {kShaderChannelTangent, kChannelFormatFloat, 4};

// x scaled by 2, then translated by (1, 2, 3).
Matrix4x4f ScaleXThenTranslate()
{
    Matrix4x4f m;
    m[0] = 2;
    m[12] = 1, m[13] = 2, m[14] = 3;
    return m;
}

class DeviceBatching : public GfxDeviceTestFixture
{
protected:
    ChannelAssigns PositionOnly()
    {
        ChannelAssigns a;
        a.Bind(kShaderChannelVertex, kVertexCompVertex);
        return a;
    }
    // One batch of the meshes (each its own vertices and indices), ended with transform type 0.
    void Batch(GfxDevice& device, GfxPrimitiveType topology, const std::vector<TestVertices*>& meshes,
               const std::vector<std::vector<uint16_t>>& indices, unsigned long maxIndices)
    {
        unsigned long vertices = 0;
        for (TestVertices* m : meshes)
            vertices += m->data.vertexCount;
        device.BeginDynamicBatching(PositionOnly(), 1, 12, nullptr, vertices, maxIndices, topology);
        for (size_t i = 0; i < meshes.size(); ++i)
            device.DynamicBatchMesh(Matrix4x4f(), meshes[i]->data, 0, meshes[i]->data.vertexCount,
                                    indices[i].data(), unsigned(indices[i].size()), 0);
        device.EndDynamicBatching(0);
    }
};
} // namespace

// [SECTION] Indices

TEST_F(DeviceBatching, TransformIndicesRemapsJoinsStripsAndEvensOddStrips)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> source;
        unsigned long firstVertex, base;
        bool strip;
        std::vector<uint16_t> expected; // after the previous index 9
    } cases[] = {
        {"triangles", {5, 6, 7, 7, 6, 8}, 5, 10, false, {10, 11, 12, 12, 11, 13}},
        {"first strip", {0, 1, 2, 3}, 0, 0, true, {0, 1, 2, 3}},
        {"joined strip", {0, 1, 2, 3}, 0, 4, true, {9, 4, 4, 5, 6, 7}},
        {"odd strip", {2, 3, 4}, 2, 0, true, {0, 1, 2, 2}},
        {"odd joined strip", {0, 1, 2}, 0, 4, true, {9, 4, 4, 5, 6, 6}},
        {"empty", {}, 0, 4, true, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> out(16, 0xEEEE);
        out[0] = 9;
        const unsigned long n =
            TransformIndices(out.data() + 1, c.source.data(), 0, c.source.size(), c.firstVertex, c.base, c.strip);
        EXPECT_EQ(std::vector<uint16_t>(out.begin() + 1, out.begin() + 1 + n), c.expected) << c.name;
        EXPECT_EQ(out[1 + n], 0xEEEE) << c.name; // nothing past what is counted
    }
    // The source offset is in bytes.
    const uint16_t source[4] = {7, 8, 9, 10};
    uint16_t out[2];
    EXPECT_EQ(TransformIndices(out, source, 4, 2, 9, 0, false), 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
}

TEST_F(DeviceBatching, TwoStripsOfFourGiveFourPlusTwoPlusFourIndicesWithDegenerateJoins)
{
    BatchingTestDevice device;
    TestVertices a({kPos}, 4), b({kPos}, 4);
    Batch(device, kPrimitiveTriangleStrip, {&a, &b}, {{0, 1, 2, 3}, {0, 1, 2, 3}}, 4 + 1 + 4 + 3);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7}));
    EXPECT_EQ(device.Log().Filter({"AddBatchingStats"}).Lines(),
              (std::vector<std::string>{"AddBatchingStats(8, 8, 2)"})); // 10 strip indices: 8 primitives
}

TEST_F(DeviceBatching, QuadsBecomeTwoTrianglesAndAnIncompleteQuadIsDropped)
{
    BatchingTestDevice device;
    TestVertices a({kPos}, 4), b({kPos}, 4);
    // The second mesh's 7 indices hold one whole quad; its last three are dropped.
    Batch(device, kPrimitiveQuads, {&a, &b}, {{0, 1, 2, 3}, {3, 2, 1, 0, 1, 2, 3}}, 4 + 7);
    ASSERT_EQ(device.draws.size(), 1u);
    const batchtest::CapturedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(device.DrawnIndices(draw), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4}));
    EXPECT_EQ(device.Log().Filter({"AddBatchingStats"}).Lines(),
              (std::vector<std::string>{"AddBatchingStats(4, 8, 2)"}));
    EXPECT_EQ(device.GetFrameStats().GetDynamicBatching().primitives, 4u);

    // One quad of 4 indices counts 2 primitives.
    EXPECT_EQ(GetBatchPrimitiveCount(kPrimitiveQuads, 4), 2u);
    const struct
    {
        GfxPrimitiveType topology;
        unsigned count, primitives;
    } counts[] = {{kPrimitiveTriangles, 7, 2},     {kPrimitiveTriangleStrip, 5, 3}, {kPrimitiveTriangleStrip, 1, 0},
                  {kPrimitiveLines, 5, 2},         {kPrimitiveLineStrip, 5, 4},     {kPrimitiveLineStrip, 0, 0},
                  {kPrimitivePoints, 5, 5},        {kPrimitiveQuads, 9, 4}};
    for (const auto& c : counts)
        EXPECT_EQ(GetBatchPrimitiveCount(c.topology, c.count), c.primitives) << c.topology << " " << c.count;
}

// [SECTION] Vertices

TEST_F(DeviceBatching, VerticesAreTransformedCopiedAndInterleavedInChannelOrder)
{
    TestVertices v({kPos, kNormal, kColor, kUV, kTangent}, 2);
    v.Set<float>(1, kShaderChannelVertex, {1, 1, 1});
    v.Set<float>(1, kShaderChannelNormal, {1, 1, 0});
    v.Set<uint8_t>(1, kShaderChannelColor, {10, 20, 30, 40});
    v.Set<float>(1, kShaderChannelTexCoord0, {0.25f, 0.75f});
    v.Set<float>(1, kShaderChannelTangent, {1, 0, 0, -1});
    const unsigned all = 0x8F;
    uint32_t color;
    const uint8_t rgba[4] = {10, 20, 30, 40};
    std::memcpy(&color, rgba, 4);
    float colorWord;
    std::memcpy(&colorWord, &color, 4);

    for (bool inverseTranspose : {false, true})
    {
        std::vector<float> out(13 + 1, -7.0f);
        const GfxTransformVerticesFlags flags =
            inverseTranspose ? GfxTransformVerticesFlags(kTransformVerticesInverseTranspose) : 0;
        ASSERT_EQ(TransformVertices(reinterpret_cast<unsigned char*>(out.data()), ScaleXThenTranslate(), v.data, 1, 1,
                                    all, flags),
                  1u);
        const float nx = inverseTranspose ? 0.5f : 2.0f; // not normalised
        const std::vector<float> expected = {3, 3, 4, nx, 1, 0, colorWord, 0.25f, 0.75f, 2, 0, 0, -1, -7.0f};
        for (size_t i = 0; i < expected.size(); ++i)
            if (i == 6)
                EXPECT_EQ(std::memcmp(&out[i], &expected[i], 4), 0) << "colour";
            else
                EXPECT_FLOAT_EQ(out[i], expected[i]) << i << " inverse transpose " << inverseTranspose;
    }
    EXPECT_EQ(GetTransformedChannels(v.data, all, 0), all);
}

TEST_F(DeviceBatching, MissingRequiredChannelsAreFilledByTheFlags)
{
    TestVertices v({kPos}, 1);
    v.Set<float>(0, kShaderChannelVertex, {1, 0, 0});
    const unsigned mask = 0x8F;
    const GfxTransformVerticesFlags flags = 0xF;
    EXPECT_EQ(GetTransformedChannels(v.data, mask, flags), mask);
    std::vector<float> out(13, -7.0f);
    ASSERT_EQ(TransformVertices(reinterpret_cast<unsigned char*>(out.data()), ScaleXThenTranslate(), v.data, 0, 1,
                                mask, flags),
              1u);
    const uint32_t white = 0xFFFFFFFFu;
    uint32_t colorBits;
    std::memcpy(&colorBits, &out[6], 4);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6), (std::vector<float>{3, 2, 3, 0, 0, 1})); // z axis
    EXPECT_EQ(colorBits, white);
    EXPECT_EQ(std::vector<float>(out.begin() + 7, out.end()), (std::vector<float>{0, 0, 2, 0, 0, 1})); // uv, x axis

    // A generated first texture coordinate would precede a copied colour: it is left out.
    TestVertices colored({kPos, kColor}, 1);
    EXPECT_EQ(GetTransformedChannels(colored.data, 0x0D, kTransformVerticesZeroTexCoord), 0x05u);
}

TEST_F(DeviceBatching, RangesOutsideTheDataAndUnreadableLayoutsWriteNothing)
{
    TestVertices v({kPos, kNormal}, 4);
    std::vector<float> out(24, -7.0f);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out.data());
    EXPECT_EQ(TransformVertices(dst, Matrix4x4f(), v.data, 3, 2, 3, 0), 0u); // 3 + 2 > 4
    EXPECT_EQ(TransformVertices(dst, Matrix4x4f(), v.data, 5, 0, 3, 0), 0u);
    EXPECT_EQ(TransformVertices(dst, Matrix4x4f(), v.data, 0xFFFFFFFFul, 2, 3, 0), 0u);
    VertexBufferData noCpu = v.data;
    noCpu.buffer = nullptr;
    EXPECT_FALSE(CanTransformVertices(noCpu, 3));
    EXPECT_EQ(TransformVertices(dst, Matrix4x4f(), noCpu, 0, 1, 3, 0), 0u);
    // Half-float normals and a two-component position are not CPU-transformable.
    TestVertices half({kPos, {kShaderChannelNormal, kChannelFormatFloat16, 4}}, 1);
    EXPECT_FALSE(CanTransformVertices(half.data, 3));
    EXPECT_TRUE(CanTransformVertices(half.data, 1)); // without the normal it is fine
    TestVertices flat({{kShaderChannelVertex, kChannelFormatFloat, 2}}, 1);
    EXPECT_FALSE(CanTransformVertices(flat.data, 1));
    // A channel record reaching past its stream's vertex, or into a stream that does not exist.
    VertexBufferData pastStride = v.data;
    pastStride.channels[kShaderChannelNormal].offset = 16; // 16 + 12 > 24
    EXPECT_FALSE(CanTransformVertices(pastStride, 3));
    VertexBufferData badStream = v.data;
    badStream.channels[kShaderChannelVertex].stream = 4;
    EXPECT_FALSE(CanTransformVertices(badStream, 1));
    // A vertex data size that does not cover the vertex count.
    VertexBufferData truncated = v.data;
    truncated.bufferSize = 3 * 24;
    EXPECT_EQ(TransformVertices(dst, Matrix4x4f(), truncated, 0, 4, 3, 0), 0u);
    for (float f : out)
        EXPECT_EQ(f, -7.0f);
}

TEST_F(DeviceBatching, SpritesWriteStrides24_36And52AndAddTheBaseVertex)
{
    const SpriteVertex sprite[2] = {{Vector3f(1, 0, 0), Vector2f(0.5f, 1)}, {Vector3f(0, 1, 0), Vector2f(1, 0)}};
    const unsigned short indices[3] = {0, 1, 1};
    const Matrix4x4f m = ScaleXThenTranslate();
    struct Case
    {
        unsigned mask;
        size_t stride;
    } cases[] = {{0x09, 24}, {0x0B, 36}, {0x8B, 52}, {0x89, 24}}; // a tangent needs normals
    for (const Case& c : cases)
    {
        std::vector<unsigned char> vertices(2 * 52 + 4, 0xCD);
        std::vector<unsigned short> out(4, 0xEEEE);
        unsigned char* v = vertices.data();
        unsigned short* i = out.data();
        TransformSprite(v, i, c.mask, &m, sprite, 2, indices, 3, 0x11223344u, 7);
        EXPECT_EQ(size_t(v - vertices.data()), 2 * c.stride) << c.mask;
        EXPECT_EQ(i - out.data(), 3) << c.mask;
        EXPECT_EQ(out, (std::vector<unsigned short>{7, 8, 8, 0xEEEE}));
        float p[3];
        std::memcpy(p, vertices.data(), 12);
        EXPECT_EQ(p[0], 3.0f);
        EXPECT_EQ(p[1], 2.0f);
        uint32_t color;
        std::memcpy(&color, vertices.data() + c.stride - 12 - (c.stride == 52 ? 16 : 0), 4);
        EXPECT_EQ(color, 0x11223344u) << c.mask;
        EXPECT_EQ(vertices[2 * c.stride], 0xCD) << c.mask; // nothing past the two vertices
    }
    // Base 0 copies; a null matrix is the identity.
    std::vector<unsigned char> vertices(48);
    unsigned short out[3];
    unsigned char* v = vertices.data();
    unsigned short* i = out;
    TransformSprite(v, i, 0x09, nullptr, sprite, 2, indices, 3, 0, 0);
    EXPECT_EQ(out[1], 1);
    float p[3];
    std::memcpy(p, vertices.data(), 12);
    EXPECT_EQ(p[0], 1.0f);
}

// [SECTION] The device's batch

TEST_F(DeviceBatching, EndReleasesWithTheCountsAndDrawsWithTheCopiedAssignmentsUnderIdentity)
{
    BatchingTestDevice device;
    TestVertices a({kPos}, 3), b({kPos}, 3);
    a.Set<float>(1, kShaderChannelVertex, {1, 0, 0});
    b.Set<float>(2, kShaderChannelVertex, {0, 1, 0});
    ChannelAssigns assigns = PositionOnly();
    device.SetWorldMatrixAndType(ScaleXThenTranslate(), kTransformOddNegativeScale);
    // Reserved for more than is written: the release gives back the counts written.
    device.BeginDynamicBatching(assigns, 1, 12, nullptr, 10, 12, kPrimitiveTriangles);
    assigns.Bind(kShaderChannelNormal, kVertexCompNormal); // the device keeps its own copy
    const uint16_t tri[3] = {0, 1, 2};
    Matrix4x4f moved;
    moved[12] = 5;
    device.DynamicBatchMesh(moved, a.data, 0, 3, tri, 3, 0);
    device.DynamicBatchMesh(Matrix4x4f(), b.data, 0, 3, tri, 3, 0);
    device.Log().Clear();
    device.EndDynamicBatching(0);

    const std::vector<std::string> lines =
        device.Log().Filter({"SetWorldMatrixAndType", "EndBufferWrite", "DrawBuffers", "AddBatchingStats"}).Lines();
    ASSERT_EQ(lines.size(), 5u) << device.Log().ToString();
    EXPECT_EQ(lines[0].rfind("EndBufferWrite(", 0), 0u);
    EXPECT_NE(lines[0].find("72 bytes"), std::string::npos) << lines[0]; // 6 vertices of 12 bytes
    EXPECT_NE(lines[1].find("12 bytes"), std::string::npos) << lines[1]; // 6 indices
    EXPECT_EQ(lines[2], "SetWorldMatrixAndType([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1], 0)");
    EXPECT_EQ(lines[3].rfind("DrawBuffers(", 0), 0u);
    EXPECT_NE(lines[3].find("{targets 00000001 sources 00000001}"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "AddBatchingStats(2, 6, 2)");
    EXPECT_FALSE(device.GetBackfaceMode());

    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(AsFloats(device.DrawnVertexBytes(device.draws[0], 6)),
              (std::vector<float>{5, 0, 0, 6, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    const GfxDeviceStats::DynamicBatching& stats = device.GetFrameStats().GetDynamicBatching();
    EXPECT_EQ(stats.batches, 1u);
    EXPECT_EQ(stats.objects, 2u);
    EXPECT_EQ(stats.vertices, 6u);
    EXPECT_EQ(stats.primitives, 2u);
}

TEST_F(DeviceBatching, WithoutAChunkNothingIsDrawnAndNoStatisticsAreAdded)
{
    BatchingTestDevice device(true);
    TestVertices a({kPos}, 3);
    const uint16_t tri[3] = {0, 1, 2};
    device.BeginDynamicBatching(PositionOnly(), 1, 12, nullptr, 6, 6, kPrimitiveTriangles);
    device.DynamicBatchMesh(Matrix4x4f(), a.data, 0, 3, tri, 3, 0);
    device.DynamicBatchMesh(Matrix4x4f(), a.data, 0, 3, tri, 3, 0);
    device.EndDynamicBatching(0);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(device.Log().Count("AddBatchingStats"), 0u);
    EXPECT_EQ(device.Log().Count("SetWorldMatrixAndType"), 0u);
    EXPECT_EQ(device.GetFrameStats().GetDynamicBatching().batches, 0u);
    EXPECT_EQ(device.GetFrameStats().GetDynamicBatching().time, 0u);
}

TEST_F(DeviceBatching, MeshesBeyondTheReservationOrOutsideTheirDataAreSkipped)
{
    BatchingTestDevice device;
    TestVertices a({kPos}, 3);
    const uint16_t tri[3] = {0, 1, 2};
    device.BeginDynamicBatching(PositionOnly(), 1, 12, nullptr, 4, 6, kPrimitiveTriangles);
    device.DynamicBatchMesh(Matrix4x4f(), a.data, 0, 3, tri, 3, 0);
    device.DynamicBatchMesh(Matrix4x4f(), a.data, 0, 3, tri, 3, 0); // 6 vertices > 4 reserved
    device.DynamicBatchMesh(Matrix4x4f(), a.data, 2, 2, tri, 3, 0); // 2 + 2 > 3 vertices
    device.DynamicBatchMesh(Matrix4x4f(), a.data, 0, 1, nullptr, 3, 0); // no indices
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.Log().Filter({"AddBatchingStats"}).Lines(),
              (std::vector<std::string>{"AddBatchingStats(1, 3, 1)"}));
    // A mesh whose transformed vertices would not fit the batch's stride (24 bytes into 12).
    TestVertices withNormals({kPos, kNormal}, 3);
    device.Log().Clear();
    device.BeginDynamicBatching(PositionOnly(), 3, 12, nullptr, 3, 3, kPrimitiveTriangles);
    device.DynamicBatchMesh(Matrix4x4f(), withNormals.data, 0, 3, tri, 3, 0);
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.Log().Filter({"DrawBuffers", "AddBatchingStats"}).Size(), 0u);
    EXPECT_EQ(GetTransformedVertexSize(withNormals.data, 3, 0), 24u);
    EXPECT_EQ(GetTransformedVertexSize(withNormals.data, 0x8F, 0xF), 52u);
    // Without Begin the calls do nothing.
    device.Log().Clear();
    device.DynamicBatchMesh(Matrix4x4f(), a.data, 0, 3, tri, 3, 0);
    device.EndDynamicBatching(0);
    EXPECT_EQ(device.Log().Filter({"DrawBuffers", "AddBatchingStats"}).Size(), 0u);
}
