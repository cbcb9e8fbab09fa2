// LineRenderer: its stored fields and reset state, bounds from the points, the camera-facing ribbon,
// and the geometry jobs that write every line of a camera into one dynamic-buffer chunk, once per
// camera view, on the real job system.

#include "tests/Runtime/Graphics/LineRendererTestSupport.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{
// A dynamic buffer that grants at most `limit` vertex bytes per chunk.
class LimitedDynamicVBO : public GenericDynamicVBO
{
public:
    explicit LimitedDynamicVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}
    uint32_t limit = 0xFFFFFFFFu;

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override
    {
        return bytes > limit ? nullptr : GenericDynamicVBO::AllocateVB(bytes, handle);
    }
};

// Counts the geometry batches scheduled and remembers the last batch's instructions.
class LineTestDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return vbo = new LimitedDynamicVBO(*this); }
    void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*), GeometryJobInstruction* instructions,
                                                unsigned count, GfxPrimitiveType primitive,
                                                DynamicVBOChunkHandle* chunk) override
    {
        ++batches;
        lastPrimitive = primitive;
        lastVertexCounts.clear();
        for (unsigned i = 0; i < count; ++i)
            lastVertexCounts.push_back(instructions[i].vertexCount);
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(job, instructions, count, primitive, chunk);
    }
    LimitedDynamicVBO* vbo = nullptr;
    int batches = 0;
    GfxPrimitiveType lastPrimitive = kPrimitiveTriangles;
    std::vector<uint32_t> lastVertexCounts;
};

// A camera at (0, 0, -10) looking along +z, with an orthographic projection.
Camera* MakeCamera(float x = 0.0f)
{
    Camera* camera = ProduceObject<Camera>();
    Matrix4x4f view;
    view.SetScale(Vector3f(1, 1, -1));
    view.Translate(Vector3f(-x, 0, 10));
    camera->SetWorldToCameraMatrix(view);
    Matrix4x4f projection;
    projection.SetOrtho(-4, 4, -2, 2, 0.1f, 100);
    camera->SetProjectionMatrix(projection);
    return camera;
}

// A line as an older file stores it: the space flag under its former name.
struct OldLine
{
    bool m_WorldSpace = false;
    static const char* GetTypeString() { return "LineRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_WorldSpace, "m_WorldSpace");
    }
};

void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " component " << i;
}
} // namespace

class LineRendererTest : public RendererWorldFixture
{
protected:
    LineRendererTest()
    {
        // A device that can refuse memory and counts batches, in place of the plain recording one.
        delete device;
        line = new LineTestDevice();
        device = line;
        SetGfxDevice(device);
        CreateJobQueue("Korvo Job System", "Worker Thread", 0); // jobs run inline
    }
    ~LineRendererTest() override
    {
        DestroyJobQueue();
        SetCurrentCamera(nullptr);
        for (Camera* camera : cameras)
            DestroySingleObject(camera);
    }

    LineRenderer* MakeLine(std::vector<Vector3f> points, const char* name = "Line")
    {
        LineRenderer* renderer = Add<LineRenderer>(*MakeObject(name));
        SetPoints(*renderer, points);
        return renderer;
    }
    static void SetPoints(LineRenderer& renderer, const std::vector<Vector3f>& points)
    {
        linetest::SetPoints(renderer, points);
    }
    Camera* NewCamera(float x = 0.0f)
    {
        cameras.push_back(MakeCamera(x));
        return cameras.back();
    }
    static void Cull(std::vector<LineRenderer*> lines, Camera* camera)
    {
        std::vector<BaseRenderer*> list(lines.begin(), lines.end());
        LineRenderer::RendererCullingOutputReady(list.data(), int(list.size()), camera);
    }
    // The vertices the jobs wrote for the renderer, read back from the chunk's device buffer.
    std::vector<LineVertex> VerticesOf(const LineRenderer& renderer)
    {
        GenericDynamicVBOChunk* chunk = line->GetDynamicVBO().HandleToChunk(renderer.GetGeometryChunk());
        if (chunk == nullptr || chunk->vertexBuffer == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = line->BufferBytes(chunk->vertexBuffer);
        std::vector<LineVertex> out(renderer.GetPositions().size() * 2);
        const size_t at = chunk->vertexByteOffset + renderer.GetVertexOffset();
        if (at + out.size() * sizeof(LineVertex) > bytes.size())
            return {};
        std::memcpy(out.data(), bytes.data() + at, out.size() * sizeof(LineVertex));
        return out;
    }

    LineTestDevice* line;
    std::vector<Camera*> cameras;
};

// [SECTION] Stored form and reset state

TEST_F(LineRendererTest, ResetGivesTwoWorldSpacePointsWhiteAndVisibleAndStoredFieldsReadBack)
{
    LineRenderer* renderer = Add<LineRenderer>(*MakeObject());
    EXPECT_TRUE(renderer->GetUseWorldSpace());
    ASSERT_EQ(renderer->GetPositionCount(), 2);
    EXPECT_EQ(renderer->GetPositions()[1], Vector3f(0, 0, 1));
    EXPECT_EQ(renderer->GetParameters().startColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(renderer->GetParameters().endColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_TRUE(renderer->GetVisible());

    TypeTree tree;
    ProxyTransfer proxy(tree, 0, renderer, int(sizeof(LineRenderer)));
    renderer->VirtualRedirectTransfer(proxy);
    Strings last;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        last.push_back(it.Name());
    ASSERT_GE(last.size(), 3u);
    EXPECT_EQ(Strings(last.end() - 3, last.end()), (Strings{"m_Positions", "m_Parameters", "m_UseWorldSpace"}));
    const TypeTreeIterator start = serializetest::FindNode(tree, "m_Parameters.m_StartColor");
    EXPECT_STREQ(start.Type().c_str(), "ColorRGBA");
    EXPECT_EQ(start.GetNode().m_Version, 2);
    EXPECT_EQ(std::string(start.Children().Name()), "rgba");

    renderer->SetWidth(2, 0.5f);
    renderer->SetColors(ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8));
    renderer->SetUseWorldSpace(false);
    renderer->SetPosition(1, Vector3f(3, 4, 5));
    LineRenderer* copy = ProduceObject<LineRenderer>();
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(*renderer, kTransferSkipHierarchyLinks);
    ASSERT_TRUE(serializetest::ReadFromBytes(*copy, bytes, kTransferSkipHierarchyLinks));
    EXPECT_FALSE(copy->GetUseWorldSpace());
    EXPECT_EQ(copy->GetPositions()[1], Vector3f(3, 4, 5));
    EXPECT_EQ(copy->GetParameters().startWidth, 2.0f);
    EXPECT_EQ(copy->GetParameters().endWidth, 0.5f);
    EXPECT_EQ(copy->GetParameters().startColor, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(copy->GetParameters().endColor, ColorRGBA32(5, 6, 7, 8));
    DestroySingleObject(copy);
}

TEST_F(LineRendererTest, FormerWorldSpaceFieldReadsAsUseWorldSpace)
{
    OldLine stored;
    LineRenderer* renderer = ProduceObject<LineRenderer>();
    renderer->Reset();
    SafeReadObject(stored, *renderer, kTransferSkipHierarchyLinks);
    EXPECT_FALSE(renderer->GetUseWorldSpace());
    DestroySingleObject(renderer);
}

TEST_F(LineRendererTest, OnePointHidesTheLineAndAnIndexOutsideThePointsLogsAndChangesNothing)
{
    LineRenderer* renderer = MakeLine({Vector3f(1, 2, 3)});
    EXPECT_FALSE(renderer->GetVisible());
    Messages().clear();
    for (int index : {1, -1})
        renderer->SetPosition(index, Vector3f(9, 9, 9));
    EXPECT_EQ(Messages(), (Strings{"LineRenderer.SetPosition index out of bounds!",
                                   "LineRenderer.SetPosition index out of bounds!"}));
    EXPECT_EQ(renderer->GetPositions()[0], Vector3f(1, 2, 3));

    SetPoints(*renderer, {Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
    EXPECT_TRUE(renderer->GetVisible());
}

TEST_F(LineRendererTest, BoundsAreThePointsBoxInWorldOrLocalSpaceNotWidenedByTheWidth)
{
    LineRenderer* renderer = MakeLine({Vector3f(1, 2, 3), Vector3f(-1, 0, 5), Vector3f(0, 4, 4)});
    renderer->SetWidth(10, 10);
    Transform& transform = TransformOf(*renderer->GetGameObjectPtr());
    transform.SetPosition(Vector3f(100, 0, 0));

    AABB world, local;
    renderer->TransformChanged(0);
    renderer->GetWorldAABB(world);
    renderer->GetLocalAABB(local);
    ExpectNear(world.GetMin(), Vector3f(-1, 0, 3), "world min");
    ExpectNear(world.GetMax(), Vector3f(1, 4, 5), "world max");
    ExpectNear(local.GetMin(), Vector3f(-101, 0, 3), "local min (the inverse transform)");

    renderer->SetUseWorldSpace(false);
    renderer->GetWorldAABB(world);
    renderer->GetLocalAABB(local);
    ExpectNear(local.GetMin(), Vector3f(-1, 0, 3), "local min");
    ExpectNear(world.GetMin(), Vector3f(99, 0, 3), "world min (through the transform)");
    ExpectNear(world.GetMax(), Vector3f(101, 4, 5), "world max");
}

// [SECTION] The ribbon

TEST_F(LineRendererTest, RibbonFacesTheCameraWithWidthsColoursAndTextureCoordinatesAlongThePoints)
{
    Camera* camera = NewCamera();
    const Matrix4x4f& toCamera = camera->GetWorldToCameraMatrix();
    struct Case
    {
        float startWidth, endWidth;
        float halfStart, halfEnd;
    } cases[] = {{1, 1, 0.5f, 0.5f}, {2, 0, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        LineParameters parameters;
        parameters.startWidth = c.startWidth;
        parameters.endWidth = c.endWidth;
        parameters.startColor = ColorRGBA32(255, 0, 0, 255);
        parameters.endColor = ColorRGBA32(0, 0, 255, 1);
        parameters.worldToCamera = toCamera;
        parameters.cameraToWorld = camera->GetCameraToWorldMatrix();
        LineVertex out[4];
        parameters.output = out;
        const Vector3f points[2] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
        Build3DLine(parameters, points, 2);

        const float expectedY[4] = {-c.halfStart, c.halfStart, -c.halfEnd, c.halfEnd};
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f inCamera = toCamera.MultiplyPoint3(out[i].position);
            EXPECT_NEAR(inCamera.y, expectedY[i], 1e-5f) << "vertex " << i;
            EXPECT_NEAR(inCamera.x, i < 2 ? 0.0f : 1.0f, 1e-5f) << "vertex " << i;
            EXPECT_EQ(out[i].u, uv[i][0]);
            EXPECT_EQ(out[i].v, uv[i][1]);
        }
        EXPECT_EQ(out[0].color, ColorRGBA32(255, 0, 0, 255));
        EXPECT_EQ(out[3].color, ColorRGBA32(0, 0, 255, 1));
    }

    // Three points: the middle colour is the per-channel blend at t = 0.5; a segment along the
    // viewing ray has no width at its start, and the last point keeps the last segment's side.
    LineParameters parameters;
    parameters.startColor = ColorRGBA32(0, 100, 255, 255);
    parameters.endColor = ColorRGBA32(255, 200, 0, 55);
    parameters.worldToCamera = toCamera;
    parameters.cameraToWorld = camera->GetCameraToWorldMatrix();
    LineVertex out[6];
    parameters.output = out;
    const Vector3f points[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 5), Vector3f(1, 0, 5)};
    Build3DLine(parameters, points, 3);
    EXPECT_EQ(out[2].color, ColorRGBA32(128, 150, 128, 155));
    ExpectNear(out[0].position, out[1].position, "end-on segment: both vertices on the point");
    ExpectNear(toCamera.MultiplyPoint3(out[5].position) - toCamera.MultiplyPoint3(out[4].position),
               toCamera.MultiplyPoint3(out[3].position) - toCamera.MultiplyPoint3(out[2].position),
               "the last point's side is the last segment's");
}

// [SECTION] Geometry jobs

TEST_F(LineRendererTest, OneChunkAndOneBatchPerCameraAndTheSameViewTwiceBuildsOnce)
{
    LineRenderer* a = MakeLine({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, "A");
    LineRenderer* b = MakeLine({Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(2, 1, 0)}, "B");
    LineRenderer* single = MakeLine({Vector3f(5, 5, 5)}, "Single");
    Camera* camera = NewCamera();

    Cull({a, b, single}, camera);
    EXPECT_EQ(line->batches, 1);
    EXPECT_EQ(line->lastPrimitive, kPrimitiveTriangleStrip);
    EXPECT_EQ(line->lastVertexCounts, (std::vector<uint32_t>{4, 6})); // the one-point line gets no job
    EXPECT_EQ(a->GetGeometryChunk().id, b->GetGeometryChunk().id);
    EXPECT_EQ(a->GetVertexOffset(), 0u);
    EXPECT_EQ(b->GetVertexOffset(), 96u); // 48 bytes per point of the lines before
    const std::vector<LineVertex> vertices = VerticesOf(*b);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_NEAR(vertices[0].position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(vertices[5].position.x, 2.0f, 1e-5f);

    Cull({a, b}, camera); // the same matrix and mask: nothing is built
    EXPECT_EQ(line->batches, 1);

    Cull({a, b}, NewCamera(3.0f)); // another view builds again
    EXPECT_EQ(line->batches, 2);

    DynamicVBO::NextFrame(); // the chunk is gone with its frame
    Cull({a}, camera);
    EXPECT_EQ(line->batches, 3);
    EXPECT_EQ(line->lastVertexCounts, (std::vector<uint32_t>{4}));
}

TEST_F(LineRendererTest, LocalSpacePointsGoThroughTheWorldMatrixInTheJob)
{
    LineRenderer* renderer = MakeLine({Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
    renderer->SetUseWorldSpace(false);
    TransformOf(*renderer->GetGameObjectPtr()).SetPosition(Vector3f(0, 3, 0));
    renderer->TransformChanged(0);
    Cull({renderer}, NewCamera());
    const std::vector<LineVertex> vertices = VerticesOf(*renderer);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_NEAR(vertices[0].position.y, 2.5f, 1e-5f);
    EXPECT_NEAR(vertices[1].position.y, 3.5f, 1e-5f);
}

TEST_F(LineRendererTest, ALineLargerThanTheBufferGrantsDrawsNothingThatFrame)
{
    LineRenderer* renderer = MakeLine({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)});
    line->GetDynamicVBO(); // made on first use
    ASSERT_NE(line->vbo, nullptr);
    line->vbo->limit = 100; // less than the 144 bytes of three points
    Camera* camera = NewCamera();
    Cull({renderer}, camera);
    EXPECT_EQ(renderer->GetGeometryChunk().vbPtr, nullptr);
    SetCurrentCamera(camera);
    device->Log().Clear();
    renderer->Render(0, renderertest::PositionChannels());
    EXPECT_EQ(device->Log().Count("DrawBuffers"), 0u);
}

// [SECTION] Drawing

TEST_F(LineRendererTest, RenderDrawsItsRangeAndRenderMultipleOneChunkWithAllRanges)
{
    LineRenderer* a = MakeLine({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, "A");
    LineRenderer* b = MakeLine({Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(2, 1, 0)}, "B");
    LineRenderer* single = MakeLine({Vector3f(5, 5, 5)}, "Single");
    Camera* camera = NewCamera();
    SetCurrentCamera(camera);
    b->GetCustomPropertiesRememberToUpdateHash().SetFloat(Vistrel::FastPropertyName("_Glow"), 1.0f, false);

    // Render alone makes the geometry for the current camera first, then draws its 6 vertices.
    device->Log().Clear();
    b->Render(0, renderertest::PositionChannels());
    EXPECT_EQ(line->batches, 1);
    EXPECT_EQ(device->Log().Count("SetShaderPropertiesShared"), 1u);
    EXPECT_EQ(DrawnRanges(), (Strings{"1:0+0"})); // a triangle strip without indices
    const GfxCallLog alone = device->Log().Filter({"DrawBuffers"});
    ASSERT_EQ(alone.Size(), 1u);
    EXPECT_NE(alone.Calls()[0].args.find("v0/0+6"), std::string::npos) << alone.Calls()[0].args;

    // Culled together next frame: one chunk, drawn once with both ranges (the one-point line has none).
    DynamicVBO::NextFrame();
    Cull({a, b, single}, camera);
    device->Log().Clear();
    RenderMultipleMeshEntry entries[3];
    entries[0].renderer = a;
    entries[1].renderer = single;
    entries[2].renderer = b;
    a->RenderMultiple(entries, 3, renderertest::PositionChannels());
    const GfxCallLog batch = device->Log().Filter({"DrawBuffers"});
    ASSERT_EQ(batch.Size(), 1u);
    EXPECT_NE(batch.Calls()[0].args.find("[1:0+0 v0/0+4 1:0+0 v0/4+6]"), std::string::npos) << batch.Calls()[0].args;
    EXPECT_EQ(device->Log().Count("SetShaderPropertiesShared"), 1u);

    // A second view remakes only a's geometry, in a chunk of its own: each line draws from its chunk.
    Cull({a}, NewCamera(3.0f));
    ASSERT_NE(a->GetGeometryChunk().id, b->GetGeometryChunk().id);
    device->Log().Clear();
    RenderMultipleMeshEntry both[2];
    both[0].renderer = a;
    both[1].renderer = b;
    a->RenderMultiple(both, 2, renderertest::PositionChannels());
    const GfxCallLog split = device->Log().Filter({"DrawBuffers"});
    ASSERT_EQ(split.Size(), 2u);
    EXPECT_NE(split.Calls()[0].args.find("[1:0+0 v0/0+4]"), std::string::npos) << split.Calls()[0].args;
    EXPECT_NE(split.Calls()[1].args.find("[1:0+0 v0/4+6]"), std::string::npos) << split.Calls()[1].args;
}

TEST_F(LineRendererTest, TheCullingCallbackListRefusesA65thEntry)
{
    CallbackArrayBase<RendererCullingCallback>& list =
        GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine];
    ASSERT_EQ(list.Count(), 1u); // the line renderer's own, from its class set-up
    for (unsigned i = list.Count(); i < kMaxCallback; ++i)
        EXPECT_TRUE(list.Register(&LineRenderer::RendererCullingOutputReady));
    Messages().clear();
    EXPECT_FALSE(list.Register(&LineRenderer::RendererCullingOutputReady));
    EXPECT_EQ(Messages(), (Strings{"Callback registration failed. Increase kMaxCallback."}));
    while (list.Count() > 1)
        list.Unregister(&LineRenderer::RendererCullingOutputReady);
}

// The jobs run on worker threads as well (under ThreadSanitizer with the threaded tests).
TEST_F(LineRendererTest, ManyLinesOnWorkerThreadsWriteTheSameVerticesAsInline)
{
    std::vector<LineRenderer*> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back(MakeLine({Vector3f(0, float(i), 0), Vector3f(1, float(i), 1), Vector3f(2, float(i), 0)}));
    Camera* camera = NewCamera();
    Cull(lines, camera);
    std::vector<std::vector<LineVertex>> inline_;
    for (LineRenderer* l : lines)
        inline_.push_back(VerticesOf(*l));

    CreateJobQueue("Korvo Job System", "Worker Thread", 3);
    DynamicVBO::NextFrame();
    Cull(lines, camera);
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<LineVertex> threaded = VerticesOf(*lines[i]);
        ASSERT_EQ(threaded.size(), inline_[i].size());
        EXPECT_EQ(std::memcmp(threaded.data(), inline_[i].data(), threaded.size() * sizeof(LineVertex)), 0) << i;
    }
}

