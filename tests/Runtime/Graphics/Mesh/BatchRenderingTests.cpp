// Runs of mesh renderers and render nodes drawn with one pass: which instances become a dynamic
// batch, a static batch draw or single draws, as the recording device's log shows them.

#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{
const uint32_t kPositionNormalUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                   (1u << kShaderChannelTexCoord0);
const uint32_t kPositionNormalColorUV = kPositionNormalUV | (1u << kShaderChannelColor);

ChannelAssigns AssignsFor(uint32_t channels)
{
    ChannelAssigns a;
    const VertexComponent targets[8] = {kVertexCompVertex, kVertexCompNormal, kVertexCompColor, kVertexCompTexCoord0,
                                        VertexComponent(5), VertexComponent(6), VertexComponent(7),
                                        VertexComponent(kVertexCompAttrib0)};
    for (int c = 0; c < 8; ++c)
        if (channels & (1u << c))
            a.Bind(ShaderChannel(c), targets[c]);
    return a;
}

class BatchRenderingTest : public RendererWorldFixture
{
protected:
    // A mesh of vertexCount vertices (position x = vertex number) with the channels, and one
    // sub-mesh per entry of indexCounts (indices cycling over the vertices).
    Mesh* MakeBatchMesh(unsigned vertexCount, uint32_t channels, std::vector<unsigned> indexCounts,
                        GfxPrimitiveType topology = kPrimitiveTriangles)
    {
        Mesh* mesh = ProduceObject<Mesh>();
        meshIDs.push_back(mesh->GetInstanceID());
        mesh->ResizeVertices(vertexCount, channels);
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (unsigned i = 0; i < vertexCount; ++i)
            p[i] = Vector3f(float(i), 0, 0);
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        for (unsigned count : indexCounts)
        {
            SubMesh sm;
            sm.topology = topology;
            sm.firstByte = uint32_t(data.m_IndexBuffer.size());
            sm.indexCount = count;
            sm.vertexCount = vertexCount;
            for (unsigned i = 0; i < count; ++i)
            {
                const uint16_t index = uint16_t(i % vertexCount);
                const size_t at = data.m_IndexBuffer.size();
                data.m_IndexBuffer.resize_initialized(at + 2, 0);
                std::memcpy(&data.m_IndexBuffer[at], &index, 2);
            }
            data.m_SubMeshes.push_back(sm);
        }
        mesh->SetChannelsDirty(channels, true);
        mesh->RecalculateBounds();
        return mesh;
    }

    // n instances of renderers drawing the mesh (sub-mesh i % sub-mesh count), all with the type.
    std::vector<BatchInstanceData> Instances(Mesh* mesh, int n, uint8_t transformType = 0)
    {
        std::vector<BatchInstanceData> out;
        MeshRenderer* renderer = MakeDrawn(mesh);
        for (int i = 0; i < n; ++i)
        {
            BatchInstanceData d;
            d.xform.SetTranslate(Vector3f(0, float(i), 0));
            d.renderer = renderer;
            d.subsetIndex = mesh->GetSubMeshCount() ? i % mesh->GetSubMeshCount() : 0;
            d.transformType = transformType;
            out.push_back(d);
        }
        return out;
    }

    void Draw(const std::vector<BatchInstanceData>& instances, uint32_t shaderChannels, bool mayBatch = true)
    {
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.count = int(instances.size());
        data.mayBatch = mayBatch;
        device->Log().Clear();
        RenderMultipleMeshes(data, AssignsFor(shaderChannels), false);
    }
    size_t Count(const char* op) const { return device->Log().Count(op); }
    // The vertex and index totals each BeginDynamicBatching reserved.
    Strings Reservations() const
    {
        Strings out;
        const GfxCallLog begins = device->Log().Filter({"BeginDynamicBatching"});
        for (const GfxCall& call : begins.Calls())
        {
            // (channels, mask, stride, declaration, vertices, indices, topology)
            std::vector<std::string> parts;
            size_t start = call.args.find("}, ") + 3;
            for (size_t comma; (comma = call.args.find(", ", start)) != std::string::npos; start = comma + 2)
                parts.push_back(call.args.substr(start, comma - start));
            parts.push_back(call.args.substr(start));
            out.push_back(parts[3] + "/" + parts[4]);
        }
        return out;
    }
};
} // namespace

// [SECTION] Batch choice

TEST_F(BatchRenderingTest, VertexAndAttributeLimitsDecideWhetherTwoInstancesBatch)
{
    struct Case
    {
        unsigned vertices;
        uint32_t channels;
        bool batched;
    } cases[] = {
        {301, 1, false},                     // over 300 vertices
        {300, 1, true},
        {300, kPositionNormalUV, true},      // 3 channels: 900 attributes
        {300, kPositionNormalColorUV, false}, // 1,200
        {225, kPositionNormalColorUV, true}, // 4 x 225 = 900
        {226, kPositionNormalColorUV, false},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeBatchMesh(c.vertices, c.channels, {6});
        EXPECT_EQ(CanUseDynamicBatching(*mesh, c.channels, int(c.vertices)), c.batched) << c.vertices;
        Draw(Instances(mesh, 2), c.channels);
        EXPECT_EQ(Count("BeginDynamicBatching"), c.batched ? 1u : 0u) << c.vertices << " " << c.channels;
        EXPECT_EQ(Count("DrawBuffers"), c.batched ? 1u : 2u) << c.vertices << " " << c.channels;
        EXPECT_EQ(Count("SetWorldMatrixAndType"), c.batched ? 1u : 2u) << c.vertices;
    }
    // A mesh without CPU indices is never batched.
    Mesh* mesh = MakeBatchMesh(3, 1, {3});
    SharedMeshData noIndices;
    EXPECT_FALSE(CanUseDynamicBatching(noIndices, 1, 3));
    EXPECT_TRUE(CanUseDynamicBatching(*mesh, 1, 3));
}

TEST_F(BatchRenderingTest, TheColourAndTextureCoordinateRunCountsWithItsGapsFilled)
{
    // The shader reads colour and the second texture coordinate: the first one counts too, so
    // 4 channels x 225 vertices is the limit.
    const uint32_t read = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord1);
    const uint32_t meshChannels = read | (1u << kShaderChannelTexCoord0);
    for (unsigned vertices : {225u, 226u})
    {
        Draw(Instances(MakeBatchMesh(vertices, meshChannels, {3}), 2), read);
        EXPECT_EQ(Count("BeginDynamicBatching"), vertices == 225 ? 1u : 0u) << vertices;
    }
    // The batch carries the whole run, the first texture coordinate included (12 + 4 + 8 + 8 bytes).
    Draw(Instances(MakeBatchMesh(3, meshChannels, {3}), 2), read);
    const Strings begin = device->Log().Filter({"BeginDynamicBatching"}).Lines();
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_NE(begin[0].find("}, 29, 32, #"), std::string::npos) << begin[0];
}

TEST_F(BatchRenderingTest, SingleMirroredLineStripAndExtraStreamInstancesAreDrawnOneByOne)
{
    Mesh* mesh = MakeBatchMesh(8, 1, {6});
    Draw(Instances(mesh, 1), 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
    EXPECT_EQ(Count("DrawBuffers"), 1u);

    Draw(Instances(mesh, 2, kTransformOddNegativeScale), 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
    EXPECT_EQ(device->Log().Filter({"SetWorldMatrixAndType"}).Size(), 2u);
    EXPECT_EQ(Count("DrawBuffers"), 2u);

    // A mirrored instance ends the run before it.
    std::vector<BatchInstanceData> mixed = Instances(mesh, 3);
    mixed[2].transformType = kTransformOddNegativeScale;
    Draw(mixed, 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 1u);
    EXPECT_EQ(Count("DynamicBatchMesh"), 2u);
    EXPECT_EQ(Count("DrawBuffers"), 2u);

    Draw(Instances(MakeBatchMesh(8, 1, {6}, kPrimitiveLineStrip), 2), 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);

    Mesh* withStreams = MakeBatchMesh(8, 1, {6});
    std::vector<BatchInstanceData> extra = Instances(withStreams, 2);
    static_cast<MeshRenderer*>(extra[0].renderer)->SetAdditionalVertexStreams(MakeBatchMesh(8, 2 | 1, {6}));
    Draw(extra, 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
    EXPECT_EQ(Count("DrawBuffers"), 2u);

    // Without the may-batch flag nothing batches.
    Draw(Instances(mesh, 2), 1, false);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
}

TEST_F(BatchRenderingTest, ARunStartsANewBatchAt65536VerticesOr32000Indices)
{
    // 256 vertices each: 255 instances stay below 65,536 vertices.
    Draw(Instances(MakeBatchMesh(256, 1, {3}), 257), 1);
    EXPECT_EQ(Reservations(), (Strings{"65280/765", "512/6"}));
    // 3,200 indices each: ten make 32,000, the eleventh starts the next batch.
    Draw(Instances(MakeBatchMesh(3, 1, {3200}), 12), 1);
    EXPECT_EQ(Reservations(), (Strings{"30/32000", "6/6400"}));
    EXPECT_EQ(device->Log().Filter({"AddBatchingStats"}).Lines(),
              (Strings{"AddBatchingStats(10666, 30, 10)", "AddBatchingStats(2133, 6, 2)"}));
    // A first mesh of 31,999 indices starts a batch (one more fits); one of 32,000 cannot.
    Draw(Instances(MakeBatchMesh(3, 1, {31999, 1}), 2), 1);
    EXPECT_EQ(Reservations(), (Strings{"6/32000"}));
    Draw(Instances(MakeBatchMesh(3, 1, {32000, 3}), 2), 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
}

TEST_F(BatchRenderingTest, StripsReserveOneIndexForTheFirstAndThreeForEachJoinedMesh)
{
    Draw(Instances(MakeBatchMesh(4, 1, {4}, kPrimitiveTriangleStrip), 3), 1);
    EXPECT_EQ(Reservations(), (Strings{"12/19"})); // 4 + 1, then 4 + 3 twice
    EXPECT_EQ(device->Log().Filter({"AddBatchingStats"}).Lines(), (Strings{"AddBatchingStats(14, 12, 3)"}));
}

// [SECTION] The batch

TEST_F(BatchRenderingTest, EachBatchedInstanceIsTransformedAndHandsTheDeviceOneMeshReference)
{
    Mesh* mesh = MakeBatchMesh(3, kPositionNormalUV, {3});
    std::vector<BatchInstanceData> instances = Instances(mesh, 3);
    instances[1].transformType = kTransformNonUniformScale; // normals by the inverse transpose
    Draw(instances, kPositionNormalUV); // uploads the mesh first
    const int references = mesh->GetSharedMeshData().GetRefCount();
    Draw(instances, kPositionNormalUV);
    const Strings calls =
        device->Log()
            .Filter({"BeginDynamicBatching", "DynamicBatchMesh", "ReleaseSharedMeshData", "EndDynamicBatching",
                     "SetWorldMatrixAndType", "AddBatchingStats"})
            .Lines();
    ASSERT_EQ(calls.size(), 10u) << device->Log().ToString();
    EXPECT_EQ(calls[0].rfind("BeginDynamicBatching({targets 00000015 sources 0000000b}, 11, 32, #", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(", 9, 9, 0)"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1], "DynamicBatchMesh([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1], 0, 3, 3, 0)");
    EXPECT_EQ(calls[2], "ReleaseSharedMeshData(payload)");
    EXPECT_EQ(calls[3], "DynamicBatchMesh([1 0 0 0 0 1 0 0 0 0 1 0 0 1 0 1], 0, 3, 3, 16)");
    EXPECT_EQ(calls[7], "EndDynamicBatching(0)");
    EXPECT_EQ(calls[8].rfind("SetWorldMatrixAndType([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1], 0)", 0), 0u);
    EXPECT_EQ(calls[9], "AddBatchingStats(3, 9, 3)");
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), references);
    EXPECT_EQ(device->GetFrameStats().GetDynamicBatching().objects, 6u); // both runs
}

TEST_F(BatchRenderingTest, MissingRequiredChannelsWidenTheBatchLayoutAndFlagTheTransform)
{
    // The device requires colour: a shader reading it from a mesh without colour gets white.
    GetGraphicsCaps().requiredShaderChannels = 1u << kShaderChannelColor;
    const uint32_t read = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    Draw(Instances(MakeBatchMesh(3, 1, {3}), 2), read);
    const Strings begin = device->Log().Filter({"BeginDynamicBatching", "DynamicBatchMesh"}).Lines();
    ASSERT_EQ(begin.size(), 3u);
    EXPECT_NE(begin[0].find("}, 5, 16, #"), std::string::npos) << begin[0]; // position + colour
    EXPECT_EQ(begin[1].substr(begin[1].size() - 4), ", 2)");                 // white colour
}

TEST_F(BatchRenderingTest, RunPropertiesAreSetOnceForABatchAndBeforeEachSingleDraw)
{
    Mesh* mesh = MakeBatchMesh(3, 1, {3});
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemShader);
    for (uint8_t type : {uint8_t(0), uint8_t(kTransformOddNegativeScale)})
    {
        std::vector<BatchInstanceData> instances = Instances(mesh, 2, type);
        RenderMultipleMeshData data;
        data.instances = instances.data();
        data.count = 2;
        data.properties = sheet;
        for (bool shared : {true, false})
        {
            device->Log().Clear();
            RenderMultipleMeshes(data, AssignsFor(1), shared);
            EXPECT_EQ(Count("SetShaderPropertiesShared"), shared ? 1u : 0u);
            // (The recording device's shared call passes through its copied one.)
            EXPECT_EQ(Count("SetShaderPropertiesCopied"), 1u + (type ? 2u : 0u)) << int(type);
        }
    }
    sheet->Release();
}

// [SECTION] Static batches

TEST_F(BatchRenderingTest, StaticBatchMembersAreOneDrawOverTheirRangesUpTo49152Indices)
{
    struct Case
    {
        GfxPrimitiveType topology;
        unsigned indices;
        int instances;
        Strings draws; // ranges per draw
    } cases[] = {
        {kPrimitiveTriangles, 16384, 3, {"3 ranges"}},                 // 49,152
        {kPrimitiveTriangles, 16384, 4, {"3 ranges", "1 ranges"}},
        {kPrimitiveTriangleStrip, 16383, 3, {"2 ranges", "1 ranges"}}, // 3 x (16,383 + 3) is more
    };
    for (const Case& c : cases)
    {
        Mesh* combined = MakeBatchMesh(3, 1, std::vector<unsigned>(size_t(c.instances), c.indices), c.topology);
        std::vector<BatchInstanceData> instances;
        for (int i = 0; i < c.instances; ++i)
        {
            MeshRenderer* r = MakeDrawn(combined, "Static");
            r->SetMaterialCount(1);
            r->SetSubsetIndex(0, i);
            ASSERT_NE(r->GetStaticBatchIndex(), 0);
            BatchInstanceData d;
            d.xform.SetTranslate(Vector3f(float(i + 1), 0, 0));
            d.renderer = r;
            d.subsetIndex = i;
            instances.push_back(d);
        }
        Draw(instances, 1);
        Strings draws;
        const GfxCallLog drawCalls = device->Log().Filter({"DrawBuffers"});
        for (const GfxCall& call : drawCalls.Calls())
        {
            const size_t open = call.args.find("], [") + 4;
            const std::string ranges = call.args.substr(open, call.args.find(']', open) - open);
            draws.push_back(std::to_string(std::count(ranges.begin(), ranges.end(), ':')) + " ranges");
        }
        EXPECT_EQ(draws, c.draws) << c.indices << " x " << c.instances;
        EXPECT_EQ(Count("AddStaticBatchStats"), c.draws.size());
        EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
        // Each draw under its first member's matrix, as transform type 0.
        const Strings matrices = device->Log().Filter({"SetWorldMatrixAndType"}).Lines();
        ASSERT_FALSE(matrices.empty());
        EXPECT_EQ(matrices[0], "SetWorldMatrixAndType([1 0 0 0 0 1 0 0 0 0 1 0 1 0 0 1], 0)");
    }
    const Strings stats = device->Log().Filter({"AddStaticBatchStats"}).Lines();
    EXPECT_EQ(stats[0], "AddStaticBatchStats(32762, 6, 2)"); // two strips of 16,383: 16,381 each
}

// [SECTION] Render nodes

TEST_F(BatchRenderingTest, RenderNodesBatchFromTheirSharedMeshData)
{
    Mesh* mesh = MakeBatchMesh(3, 1, {3, 6});
    MeshRenderer* renderer = MakeDrawn(mesh);
    RenderNodeQueue queue;
    const int a = renderer->AddAsRenderNode(queue);
    const int b = renderer->AddAsRenderNode(queue);
    ASSERT_GE(b, 0);
    const int references = mesh->GetSharedMeshData().GetRefCount();
    RenderNodeBatchEntry entries[3] = {{a, 0}, {b, 1}, {-5, 0}}; // a bad node index is skipped
    device->Log().Clear();
    queue.GetNode(a).drawMultipleCallback(queue, entries, 3, AssignsFor(1), true);
    EXPECT_EQ(Count("BeginDynamicBatching"), 1u);
    EXPECT_EQ(device->Log().Filter({"DynamicBatchMesh"}).Size(), 2u);
    EXPECT_EQ(device->Log().Filter({"AddBatchingStats"}).Lines(), (Strings{"AddBatchingStats(3, 6, 2)"}));
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), references);

    // The same nodes of a static batch: one draw from the nodes' sub-meshes.
    renderer->SetSubsetIndex(0, 0);
    RenderNodeQueue staticQueue;
    const int s0 = renderer->AddAsRenderNode(staticQueue);
    const int s1 = renderer->AddAsRenderNode(staticQueue);
    ASSERT_NE(staticQueue.GetNode(s0).staticBatchIndex, 0);
    RenderNodeBatchEntry statics[2] = {{s0, 0}, {s1, 1}};
    device->Log().Clear();
    staticQueue.GetNode(s0).drawMultipleCallback(staticQueue, statics, 2, AssignsFor(1), true);
    EXPECT_EQ(Count("DrawBuffers"), 1u);
    EXPECT_EQ(device->Log().Filter({"AddStaticBatchStats"}).Lines(), (Strings{"AddStaticBatchStats(3, 6, 2)"}));
}

// [SECTION] Bad mesh data

TEST_F(BatchRenderingTest, VertexRangesOutsideTheDataAreNotBatchedAndZeroCountsDrawNothing)
{
    Mesh* mesh = MakeBatchMesh(3, 1, {3});
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_SubMeshes[0].firstVertex = 2; // 2 + 3 > 3 vertices
    Draw(Instances(mesh, 2), 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
    EXPECT_EQ(Count("DrawBuffers"), 2u); // the device's buffers draw what the range names

    // A sub-mesh whose indices run past the index buffer.
    data.m_SubMeshes[0].firstVertex = 0;
    data.m_SubMeshes[0].indexCount = 300;
    Draw(Instances(mesh, 2), 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);

    // Nothing to draw: no vertices, no indices.
    data.m_SubMeshes[0].indexCount = 0;
    data.m_SubMeshes[0].vertexCount = 0;
    Draw(Instances(mesh, 2), 1);
    EXPECT_EQ(Count("BeginDynamicBatching"), 0u);
    EXPECT_EQ(Count("DrawBuffers"), 0u);

    // Instances without a renderer or mesh are skipped.
    std::vector<BatchInstanceData> empty(3);
    Draw(empty, 1);
    EXPECT_EQ(device->Log().Size(), 0u);
}
