// The canvas job chain: byte colours, visibility of expanded renderables, the geometry writer's
// transforms, defaults, colour space and room checks, and the whole chain over a recording device
// with and without job workers.
#include "Runtime/UI/UIJobs.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Two quads side by side (vertices 0-3 and 4-7, one sub-mesh of 12 indices) with colours and uv0.
Mesh* MakeTwoQuadMesh(bool withColors = true)
{
    Mesh* mesh = ProduceObject<Mesh>();
    const Vector3f p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
    mesh->SetVertices(p, 8);
    if (withColors)
    {
        ColorRGBA32 c[8];
        for (int i = 0; i < 8; ++i)
            c[i] = ColorRGBA32(uint8_t(i * 30), 128, 255, 200);
        mesh->SetColors(c, 8);
    }
    Vector2f uv[8];
    for (int i = 0; i < 8; ++i)
        uv[i] = Vector2f(float(i) * 0.125f, 1.0f - float(i) * 0.125f);
    mesh->SetUv(0, uv, 8);
    mesh->SetSubMeshCount(1, false);
    const uint32_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh->SetIndices(indices, 12, 0, kPrimitiveTriangles);
    return mesh;
}

// An instruction drawing `mesh` with `material`, placed by `matrix`, synced as a renderer would.
UI::UIInstruction MakeUIJobInstruction(const Mesh& mesh, int material, const Matrix4x4f& matrix)
{
    UI::UIInstruction in;
    SharedMeshData* data = mesh.AcquireSharedMeshData();
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    UI::DoSyncVertexPtr(in, shared.m_SubMeshes.data(), int(shared.m_SubMeshes.size()), data, 1);
    data->Release(kMemVertexData);
    UI::DoSyncMaterials(in, &material, 1, int(shared.m_SubMeshes.size()), 0, UI::UITextureParameters(), false);
    in.matrix = matrix;
    in.localBounds = MinMaxAABB(mesh.GetLocalAABB());
    UI::DoSyncWorldRect(in);
    return in;
}

void ReleaseUIJobInstructions(std::vector<UI::UIInstruction>& instructions)
{
    for (UI::UIInstruction& in : instructions)
        UI::ReleaseUIMeshData(in.meshData);
}

class UIJobsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartUITestWorldOnce();
        device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        mesh = MakeTwoQuadMesh();
        material = ProduceObject<Korvo::Material>();
        CreateJobQueue("UI Test Jobs", "UI Test Worker", 0);
    }
    void TearDown() override
    {
        batches.Destroy();
        DestroyJobQueue();
        DestroySingleObject(mesh);
        DestroySingleObject(material);
        SetGfxDevice(nullptr);
        delete device;
        SetValidatedColorSpaceQuery(nullptr);
    }
    // Runs the chain and waits for it; returns the vertex and index bytes written.
    void RunChain(std::vector<UI::UIInstruction>& instructions, uint32_t vertices, uint32_t indices,
                  bool screenSpace = true)
    {
        UI::CanvasJobData job;
        job.screenSpace = screenSpace;
        UI::ScheduleUIJobsForInstructions(batches, int(instructions.size()), instructions.data(), 1.0f, vertices,
                                          indices, job);
        batches.WaitForBatchJob();
        GetGfxDevice().PutGeometryJobFence(batches.geometryJobFence);
        batches.geometryJobFence = 0;
    }
    std::vector<UI::UIVertexLayout> Vertices(size_t n) const
    {
        std::vector<UI::UIVertexLayout> out(n);
        const std::vector<uint8_t>& bytes = device->BufferBytes(batches.vertexBuffer);
        std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), n * sizeof(UI::UIVertexLayout)));
        return out;
    }
    std::vector<uint16_t> Indices(size_t n) const
    {
        std::vector<uint16_t> out(n);
        const std::vector<uint8_t>& bytes = device->BufferBytes(batches.indexBuffer);
        std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), n * 2));
        return out;
    }

    RecordingGfxDevice* device = nullptr;
    Mesh* mesh = nullptr;
    Korvo::Material* material = nullptr;
    UI::Batches batches;
};

ColorSpace LinearForUITests() { return kLinearColorSpace; }

TEST(ColorRGBA32Set, ClampsAndRounds)
{
    const struct
    {
        float in;
        uint8_t out;
    } cases[] = {{0.5f, 128}, {0.999f, 255}, {0.998f, 254}, {0.2f, 51}, {-1.0f, 0}, {2.0f, 255}, {NAN, 0}};
    for (const auto& c : cases)
    {
        ColorRGBA32 color;
        color.Set(ColorRGBAf(c.in, c.in, c.in, c.in));
        EXPECT_EQ(color, ColorRGBA32(c.out, c.out, c.out, c.out)) << c.in;
    }
}

TEST_F(UIJobsTest, PopulateKeepsOnlyVisibleRenderables)
{
    const UI::UIInstruction base = MakeUIJobInstruction(*mesh, material->GetInstanceID(), Matrix4x4f::identity);
    Korvo::Material* doomed = ProduceObject<Korvo::Material>();
    const int destroyedID = doomed->GetInstanceID();
    DestroySingleObject(doomed);
    struct Case
    {
        const char* name;
        void (*change)(UI::UIInstruction&, int);
        bool screenSpace;
        bool visible;
    };
    const Case cases[] = {
        {"plain", [](UI::UIInstruction&, int) {}, true, true},
        {"colour alpha 0", [](UI::UIInstruction& in, int) { in.color.a = 0.0f; }, true, false},
        {"group alpha 0", [](UI::UIInstruction& in, int) { in.inheritedAlpha = 0.0f; }, true, false},
        {"culled", [](UI::UIInstruction& in, int) { in.culled = true; }, true, false},
        {"destroyed material", [](UI::UIInstruction& in, int id) { in.materials[0] = id; }, true, false},
        {"no mesh data", [](UI::UIInstruction& in, int) { in.meshData = nullptr; }, true, false},
        {"zero area on an overlay", [](UI::UIInstruction& in, int) { in.rect = UI::VectorizedBox(); }, true, false},
        {"zero area in world space", [](UI::UIInstruction& in, int) { in.rect = UI::VectorizedBox(); }, false, true},
        {"placeholder", [](UI::UIInstruction& in, int) { in.placeholder = true, in.meshData = nullptr; }, true, true},
    };
    for (const Case& c : cases)
    {
        UI::UIInstruction in = base;
        c.change(in, destroyedID);
        const int before = in.meshData != nullptr ? in.meshData->GetRefCount() : 0;
        UI::RenderableUIInstruction out;
        EXPECT_EQ(UI::Populate(out, in, 0, c.screenSpace), c.visible) << c.name;
        if (in.meshData != nullptr)
        {
            EXPECT_EQ(in.meshData->GetRefCount(), before + (c.visible ? 1 : 0)) << c.name;
            UI::ReleaseUIMeshData(out.meshData);
        }
    }
    std::vector<UI::UIInstruction> keep{base};
    ReleaseUIJobInstructions(keep);
}

TEST_F(UIJobsTest, ExpansionMakesOneRenderablePerMaterialledSubmesh)
{
    Mesh* three = ProduceObject<Mesh>();
    const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    three->SetVertices(p, 3);
    three->SetSubMeshCount(3, false);
    const uint32_t tri[3] = {0, 1, 2};
    for (int s = 0; s < 3; ++s)
        three->SetIndices(tri, 3, s, kPrimitiveTriangles);
    std::vector<UI::UIInstruction> instructions(2);
    instructions[0] = MakeUIJobInstruction(*three, material->GetInstanceID(), Matrix4x4f::identity);
    const int materials[2] = {material->GetInstanceID(), material->GetInstanceID()};
    const SharedMeshData& shared = three->GetSharedMeshData();
    SharedMeshData* data = three->AcquireSharedMeshData();
    UI::DoSyncVertexPtr(instructions[0], shared.m_SubMeshes.data(), 3, data, 2);
    data->Release(kMemVertexData);
    UI::DoSyncMaterials(instructions[0], materials, 2, 3, 0, UI::UITextureParameters(), false);
    instructions[1].placeholder = true; // no submeshes: one renderable

    auto* output = KORVO_NEW(UI::UIRenderableOutput, kMemTempJobAlloc)();
    output->unsorted = static_cast<UI::RenderableUIInstruction*>(
        KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(UI::RenderableUIInstruction) * 16, 16));
    std::uninitialized_default_construct_n(output->unsorted, 16);
    auto* pre = KORVO_NEW(UI::PreprocessUIInstructionsData, kMemTempJobAlloc)();
    pre->jobCount = 1;
    pre->ranges[0] = {0, 2, 2};
    pre->output = output;
    pre->instructions = instructions.data();
    UI::GenerateRenderableUIInstruction(pre, 0);
    UI::GenerateRenderableUIInstructionCombineJob(pre);
    EXPECT_EQ(output->renderableCount, 3) << "2 submeshes with materials and the placeholder";
    EXPECT_EQ(output->vertexCount, 6);
    EXPECT_EQ(output->indexCount, 6);
    EXPECT_TRUE(output->unsorted[2].placeholder);
    EXPECT_EQ(output->unsorted[2].index, 2);
    for (int k = 0; k < output->renderableCount; ++k)
        UI::ReleaseUIMeshData(output->unsorted[k].meshData);
    KORVO_FREE(kMemTempJobAlloc, output->unsorted);
    KORVO_DELETE(output, kMemTempJobAlloc);
    ReleaseUIJobInstructions(instructions);
    DestroySingleObject(three);
}

TEST_F(UIJobsTest, ChainWritesTransformedVerticesAndRebasedIndices)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(100, 50, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    std::vector<UI::UIInstruction> instructions{MakeUIJobInstruction(*mesh, material->GetInstanceID(), Matrix4x4f::identity),
                                                MakeUIJobInstruction(*mesh, material->GetInstanceID(), m)};
    instructions[1].color = ColorRGBAf(0.5f, 1.0f, 1.0f, 0.5f);
    const int refs = instructions[0].meshData->GetRefCount();
    RunChain(instructions, 16, 24);
    EXPECT_EQ(instructions[0].meshData->GetRefCount(), refs) << "the jobs gave back every reference they took";

    const std::vector<UI::UIVertexLayout> v = Vertices(16);
    const SharedMeshData& shared = mesh->GetSharedMeshData();
    StrideIterator<Vector3f> src = shared.m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        const Vector3f p = src[size_t(i % 8)];
        const Vector3f expected = i < 8 ? p : Vector3f(100 + 2 * p.x, 50 + 2 * p.y, 0);
        EXPECT_FLOAT_EQ(v[i].position[0], expected.x);
        EXPECT_FLOAT_EQ(v[i].position[1], expected.y);
        EXPECT_FLOAT_EQ(v[i].normal[2], -1.0f) << "scale divided out of the normal";
        EXPECT_FLOAT_EQ(v[i].tangent[0], 1.0f);
        EXPECT_FLOAT_EQ(v[i].tangent[3], -1.0f);
        EXPECT_FLOAT_EQ(v[i].uv0[0], float(i % 8) * 0.125f);
        EXPECT_EQ(v[i].uv1[0], 0.0f);
        const uint8_t r = uint8_t((i % 8) * 30);
        const ColorRGBA32 color = i < 8 ? ColorRGBA32(r, 128, 255, 200)
                                        : ColorRGBA32(uint8_t(r * 0.5f / 255.0f * 255.0f + 0.5f), 128, 255, 100);
        EXPECT_EQ(v[i].color, color);
    }
    // Absolute vertex numbers: each sub-batch's indices plus its base vertex.
    const std::vector<uint16_t> indices = Indices(24);
    std::vector<int> absolute;
    for (int b = 0; b < batches.subBatchesInUse; ++b)
    {
        const DrawBuffersRange& range = batches.subBatches[size_t(b)].range;
        for (uint32_t k = 0; k < range.indexCount; ++k)
            absolute.push_back(int(indices[range.firstIndexByte / 2 + k]) + int(range.baseVertex));
    }
    EXPECT_EQ(absolute, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));
    EXPECT_FLOAT_EQ(batches.bounds.m_Max.x, 106.0f);
    ReleaseUIJobInstructions(instructions);
}

TEST_F(UIJobsTest, LinearColourSpaceConvertsVertexColours)
{
    SetValidatedColorSpaceQuery(&LinearForUITests);
    Mesh* grey = MakeTwoQuadMesh(false);
    ColorRGBA32 c[8];
    for (ColorRGBA32& x : c)
        x = ColorRGBA32(128, 128, 128, 128);
    grey->SetColors(c, 8);
    std::vector<UI::UIInstruction> instructions{MakeUIJobInstruction(*grey, material->GetInstanceID(), Matrix4x4f::identity)};
    RunChain(instructions, 8, 12);
    const UI::UIVertexLayout v = Vertices(1)[0];
    // 128/255 in gamma is about 0.216 linear: 55 as a byte; alpha is not converted.
    EXPECT_EQ(v.color, ColorRGBA32(55, 55, 55, 128));
    ReleaseUIJobInstructions(instructions);
    DestroySingleObject(grey);
}

TEST_F(UIJobsTest, GeometryWriterDefaultsAndRoom)
{
    Mesh* bare = ProduceObject<Mesh>();
    const Vector3f p[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    bare->SetVertices(p, 3);
    bare->SetSubMeshCount(1, false);
    const uint32_t tri[3] = {0, 1, 2};
    bare->SetIndices(tri, 3, 0, kPrimitiveTriangles);
    UI::TransformGeometryInstruction g;
    g.hasGeometry = true;
    g.meshData = bare->AcquireSharedMeshData();
    g.vertexCount = 3;
    g.indexCount = 3;
    g.color = ColorRGBAf(1, 1, 1, 1);
    // A quarter turn about z with scale 3: normals and tangents are rotated, the scale divided out.
    g.matrix.SetTRS(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.14159265f / 2), Vector3f(3, 3, 3));
    UI::UIVertexLayout vertices[3];
    uint16_t indices[3];
    ASSERT_TRUE(UI::WriteUIGeometry(&g, 1, false, vertices, 3, indices, 3));
    EXPECT_NEAR(vertices[0].position[1], 3.0f, 1e-5f);
    EXPECT_NEAR(vertices[0].normal[2], -1.0f, 1e-5f);
    EXPECT_NEAR(vertices[0].tangent[0], 0.0f, 1e-5f);
    EXPECT_NEAR(vertices[0].tangent[1], 1.0f, 1e-5f);
    EXPECT_EQ(vertices[0].tangent[3], -1.0f);
    EXPECT_EQ(vertices[0].color, ColorRGBA32(255, 255, 255, 255)) << "no colours read as white";

    // Too little room: refused, nothing of the refused instruction written.
    uint16_t guard[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    EXPECT_FALSE(UI::WriteUIGeometry(&g, 1, false, vertices, 3, guard, 2));
    for (uint16_t word : guard)
        EXPECT_EQ(word, 0xAAAA);
    // Indices outside the source range point at the instruction's first vertex.
    g.firstVertex = 1;
    g.vertexCount = 2;
    ASSERT_TRUE(UI::WriteUIGeometry(&g, 1, false, vertices, 3, indices, 3));
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(indices[2], 1);
    UI::ReleaseUIMeshData(g.meshData);
    DestroySingleObject(bare);
}

TEST_F(UIJobsTest, ExpansionBlocksFollowTheInstructionAndWorkerCounts)
{
    const struct
    {
        int workers, count, blocks, firstSize;
    } cases[] = {{0, 5000, 1, 5000}, {4, 3000, 3, 1000}, {4, 100000, 10, 10000}, {10, 100000, 16, 6250}, {4, 1000, 1, 1000}};
    for (const auto& c : cases)
    {
        CreateJobQueue("UI Test Jobs", "UI Test Worker", c.workers);
        BlockRange ranges[UI::kMaxUIJobRanges];
        const int n = ConfigureBlockRangesWithMinIndicesPerJob(ranges, c.count, UI::kUIMinInstructionsPerJob);
        EXPECT_EQ(n, c.blocks) << c.workers << " workers, " << c.count;
        EXPECT_EQ(ranges[0].size, c.firstSize) << c.workers << " workers, " << c.count;
    }
}

TEST_F(UIJobsTest, ZeroCapacityDrawsNothing)
{
    std::vector<UI::UIInstruction> instructions{MakeUIJobInstruction(*mesh, material->GetInstanceID(), Matrix4x4f::identity)};
    RunChain(instructions, 0, 12);
    EXPECT_TRUE(batches.batches.empty());
    EXPECT_TRUE(batches.batchJobFence.IsNull());
    EXPECT_EQ(batches.geometryJobFence, 0u);
    ASSERT_NE(batches.vertexDeclaration, nullptr);
    EXPECT_EQ(batches.vertexStride, 60u);
    ReleaseUIJobInstructions(instructions);
}

TEST_F(UIJobsTest, WorkersChangeNothingInTheOutput)
{
    std::vector<UI::UIInstruction> instructions;
    for (int i = 0; i < 3000; ++i)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(float(i % 97) * 3.0f, float(i / 97) * 2.0f, 0));
        instructions.push_back(MakeUIJobInstruction(*mesh, material->GetInstanceID(), m));
        instructions.back().color.a = i % 7 == 0 ? 0.0f : 1.0f;
    }
    std::vector<uint8_t> vertexBytes[2], indexBytes[2];
    MinMaxAABB bounds[2];
    for (int run = 0; run < 2; ++run)
    {
        CreateJobQueue("UI Test Jobs", "UI Test Worker", run == 0 ? 0 : 4);
        RunChain(instructions, 3000 * 8, 3000 * 12);
        vertexBytes[run] = device->BufferBytes(batches.vertexBuffer);
        indexBytes[run] = device->BufferBytes(batches.indexBuffer);
        bounds[run] = batches.bounds;
    }
    EXPECT_EQ(vertexBytes[0], vertexBytes[1]);
    EXPECT_EQ(indexBytes[0], indexBytes[1]);
    EXPECT_EQ(bounds[0].m_Min, bounds[1].m_Min);
    EXPECT_EQ(bounds[0].m_Max, bounds[1].m_Max);
    EXPECT_FLOAT_EQ(bounds[0].m_Max.x, 96 * 3.0f + 3.0f);
    ReleaseUIJobInstructions(instructions);
}
} // namespace
