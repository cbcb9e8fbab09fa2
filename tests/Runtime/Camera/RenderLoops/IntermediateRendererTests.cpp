// Intermediate renderers: the pools, initialisation, clearing by tag with the nodes and bounds that
// stay, the asset notices, the canvas batch's sub-batch draws, the camera's and the scene's lists
// over a render and a frame, and culling reading them as lists 2 and 3.

#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Camera/IndexList.h"
#include "Runtime/Containers/MemoryPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class IntermediateRendererTest : public RenderLoopFixture
{
protected:
    IntermediateRendererTest()
    {
        vertices = device->CreateVertexBuffer();
        indices = device->CreateIndexBuffer();
    }
    ~IntermediateRendererTest() override
    {
        Korvo::GetRendererScene().ClearIntermediateRenderers();
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
    }
    CanvasBatchIntermediateRenderer* AddCanvas(Camera* to, const Vector3f& at = Vector3f(0, 0, 5), int layer = 5,
                                               IntermediateUsers* canvas = nullptr)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(at);
        return AddCanvasIntermediateRenderer(canvas, vertices, nullptr, 24, indices, matrix, 3,
                                             AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0)), PPtr<Korvo::Material>(),
                                             layer, 0, false, to);
    }
    // A one-frame renderer of the test's own kind with a clear tag.
    class TaggedRenderer : public IntermediateRenderer
    {
    public:
        void Render(int, const ChannelAssigns&) override {}
        void OnAssetDeleted() override {}
    };
    TaggedRenderer* MakeTagged(int tag, float x)
    {
        TaggedRenderer* r = new TaggedRenderer();
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(x, 0, 0));
        r->Initialize(matrix, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), PPtr<Korvo::Material>(), 1, 0, true, tag);
        return r;
    }

    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
};
} // namespace

TEST_F(IntermediateRendererTest, CanvasBatchesComeFromTheirPool)
{
    InitializeIntermediateRendererPools();
    MemoryPool* canvas = GetCanvasBatchIntermediateRendererPool();
    MemoryPool* mesh = GetMeshIntermediateRendererPool();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(canvas->GetBubbleSize(), 65536);
    EXPECT_EQ(mesh->GetBubbleSize(), 65536);
    EXPECT_EQ(canvas->GetBlockSize(), int(sizeof(CanvasBatchIntermediateRenderer)));
    const int perBubble = canvas->GetBlocksPerBubble();
    const size_t bubbles = canvas->GetBubbleCount();
    for (int i = 0; i <= perBubble; ++i)
        AddCanvas(nullptr);
    EXPECT_GE(canvas->GetBubbleCount(), bubbles + 1);
    Korvo::GetRendererScene().ClearIntermediateRenderers();
    EXPECT_EQ(Korvo::GetRendererScene().GetIntermediateRenderers().GetRendererCount(), 0);
}

// The pools go at runtime clean-up; a camera that outlives them must not destroy renderers in freed
// pool memory later, so the clean-up empties the camera lists as well as the scene's.
TEST_F(IntermediateRendererTest, ThePoolCleanUpEmptiesEveryList)
{
    AddCanvas(camera);
    AddCanvas(nullptr);
    IntermediateRenderers standalone;
    standalone.Add(MakeTagged(7, 0.0f));
    CleanupIntermediateRendererPools();
    EXPECT_EQ(GetCameraIntermediateRenderers(*camera).GetRendererCount(), 0);
    EXPECT_EQ(Korvo::GetRendererScene().GetIntermediateRenderers().GetRendererCount(), 0);
    EXPECT_EQ(standalone.GetRendererCount(), 0) << "any tag";
    InitializeIntermediateRendererPools();
    AddCanvas(camera);
    EXPECT_EQ(GetCameraIntermediateRenderers(*camera).GetRendererCount(), 1);
}

TEST_F(IntermediateRendererTest, InitializeFixesTheTransformAndKeepsLayersInRange)
{
    for (auto [layer, stored] : {std::pair{40, 0}, std::pair{31, 31}, std::pair{-3, 0}, std::pair{7, 7}})
    {
        CanvasBatchIntermediateRenderer* r = AddCanvas(nullptr, Vector3f(2, 0, 0), layer);
        EXPECT_EQ(r->GetLayer(), stored) << layer;
        EXPECT_EQ(r->GetLayerMask(), 1u << stored);
    }
    CanvasBatchIntermediateRenderer* r = AddCanvas(nullptr, Vector3f(2, 0, 0));
    EXPECT_TRUE(r->IsVisibleInScene());
    EXPECT_FALSE(r->m_TransformDirty || r->m_BoundsDirty);
    EXPECT_EQ(r->GetRendererType(), kRendererIntermediate);
    EXPECT_EQ(r->GetMaterialCount(), 1);
    EXPECT_EQ(r->GetDistanceSortPriority(), 3);
    EXPECT_EQ(r->GetTransformInfo().worldAABB.GetCenter(), Vector3f(2, 0, 0));
    const IntermediateRenderers& list = Korvo::GetRendererScene().GetIntermediateRenderers();
    const int last = list.GetRendererCount() - 1;
    EXPECT_EQ(list.GetSceneNodes()[last].renderer, r);
    EXPECT_EQ(list.GetSceneNodes()[last].layer, 5u);
    EXPECT_EQ(list.GetSceneNodes()[last].pvsHandle, -1);
    EXPECT_EQ(list.GetBoundingBoxes()[last].GetCenter(), Vector3f(2, 0, 0));
}

TEST_F(IntermediateRendererTest, ClearDestroysTheTaggedFromTheFirstIndexAndCompactsTheRest)
{
    IntermediateRenderers list;
    for (int i = 0; i < 4; ++i)
        list.Add(MakeTagged(-1, float(i)));
    list.Clear(2, -1);
    ASSERT_EQ(list.GetRendererCount(), 2);
    EXPECT_EQ(list.GetBoundingBoxes()[1].GetCenter().x, 1.0f);

    IntermediateRenderers mixed;
    mixed.Add(MakeTagged(-1, 0));
    TaggedRenderer* kept = MakeTagged(5, 1);
    mixed.Add(kept);
    mixed.Add(MakeTagged(-1, 2));
    mixed.Clear(0, -1);
    ASSERT_EQ(mixed.GetRendererCount(), 1);
    EXPECT_EQ(mixed.GetSceneNodes()[0].renderer, kept);
    EXPECT_EQ(mixed.GetBoundingBoxes()[0].GetCenter().x, 1.0f);
    mixed.Clear(5, 5); // past the end: nothing
    EXPECT_EQ(mixed.GetRendererCount(), 1);
}

TEST_F(IntermediateRendererTest, TwoSubBatchesDrawTwiceWithTheSecondSheetBeforeTheSecondDrawOnly)
{
    CanvasBatchIntermediateRenderer* r = AddCanvas(nullptr);
    DrawBuffersRange first, second;
    first.indexCount = 6;
    second.firstIndexByte = 12;
    second.indexCount = 3;
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetFloat(Vistrel::FastPropertyName("_Alpha"), 0.5f, false);
    r->AddSubBatch(first, nullptr);
    r->AddSubBatch(second, &sheet);
    sheet.SetFloat(Vistrel::FastPropertyName("_Alpha"), 1.0f, false); // the renderer keeps its copy
    device->Log().Clear();
    r->Render(0, renderertest::PositionChannels());
    const GfxCallLog calls = device->Log().Filter({"SetShaderPropertiesCopied", "DrawBuffers"});
    std::vector<std::string> ops;
    for (const GfxCall& call : calls.Calls())
        ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"DrawBuffers", "SetShaderPropertiesCopied", "DrawBuffers"}));
}

TEST_F(IntermediateRendererTest, AssetNoticesByKindAndADeletedMeshLeavesNothingToDraw)
{
    Mesh* mesh = MakeCube({1});
    IntermediateUsers canvas;
    CanvasBatchIntermediateRenderer* onMesh = AddCanvas(nullptr, Vector3f(0, 0, 5), 5, &mesh->GetIntermediateUsers());
    CanvasBatchIntermediateRenderer* onCanvas = AddCanvas(nullptr, Vector3f(0, 0, 5), 5, &canvas);
    DrawBuffersRange range;
    range.indexCount = 3;
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetFloat(Vistrel::FastPropertyName("_Alpha"), 0.5f, false);
    onMesh->AddSubBatch(range, &sheet);
    onCanvas->AddSubBatch(range, &sheet);
    EXPECT_EQ(canvas.Count(), 1u);

    canvas.Notify(IntermediateUsers::kBoundsChanged);
    canvas.Notify(7); // no such kind
    EXPECT_EQ(onCanvas->GetSubBatchCount(), 1u);
    DestroySingleObject(mesh); // the mesh tells its users it is gone (kind 0)
    EXPECT_EQ(onMesh->GetSubBatchCount(), 0u);
    canvas.Notify(IntermediateUsers::kDeleted);
    EXPECT_EQ(onCanvas->GetSubBatchCount(), 0u);
    device->Log().Clear();
    onMesh->Render(0, renderertest::PositionChannels());
    onCanvas->Render(0, renderertest::PositionChannels());
    EXPECT_EQ(device->Log().Count("DrawBuffers"), 0u);

    Korvo::GetRendererScene().ClearIntermediateRenderers(); // destroyed: they leave the canvas's list
    EXPECT_EQ(canvas.Count(), 0u);
}

TEST_F(IntermediateRendererTest, ACameraDropsItsOwnAfterRenderingUnlessAskedToKeepThem)
{
    ResetCameraRenderHooks();
    InstallRenderLoopHooks();
    for (int flags : {0, int(kRenderFlagKeepIntermediateRenderers)})
    {
        AddCanvas(camera);
        AddCanvas(camera);
        CullResults results;
        results.isValid = true;
        camera->Render(results, g_SharedPassContext, flags);
        EXPECT_EQ(GetCameraIntermediateRenderers(*camera).GetRendererCount(), flags == 0 ? 0 : 2) << flags;
        camera->ClearIntermediateRenderers(1);
        EXPECT_EQ(GetCameraIntermediateRenderers(*camera).GetRendererCount(), flags == 0 ? 0 : 1);
    }
    // The scene's list lives until the frame has been presented.
    AddCanvas(nullptr);
    CullResults results;
    results.isValid = true;
    camera->Render(results, g_SharedPassContext, 0);
    EXPECT_EQ(Korvo::GetRendererScene().GetIntermediateRenderers().GetRendererCount(), 1);
    GetEnginePlayerLoopServices().RendererSceneClearIntermediateRenderers();
    EXPECT_EQ(Korvo::GetRendererScene().GetIntermediateRenderers().GetRendererCount(), 0);
    // And when play mode ends.
    AddCanvas(nullptr);
    GetEngineStartupServices().ClearIntermediateRenderers();
    EXPECT_EQ(Korvo::GetRendererScene().GetIntermediateRenderers().GetRendererCount(), 0);
}

TEST_F(IntermediateRendererTest, CullingReadsTheSceneAndCameraListsAsListsTwoAndThree)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    CanvasBatchIntermediateRenderer* scene = AddCanvas(nullptr, Vector3f(0, 0, 5), 0);
    CanvasBatchIntermediateRenderer* own = AddCanvas(camera, Vector3f(0, 0, 6), 0);
    AddCanvas(camera, Vector3f(0, 0, -6), 0); // behind the camera
    RendererCullData lists[kVisibleListCount];
    FillSceneRendererLists(Korvo::GetRendererScene(), lists);
    EXPECT_EQ(lists[kSceneIntermediateRenderers].rendererCount, 1u);
    EXPECT_EQ(lists[kCameraIntermediateRenderers].rendererCount, 0u);
    {
        CullResults results;
        camera->Cull(results);
        SyncFenceCullResults(results);
        ASSERT_TRUE(results.isValid);
        std::vector<BaseRenderer*> visible;
        for (const VisibleNode& node : results.nodes)
            visible.push_back(node.renderer);
        EXPECT_EQ(visible, (std::vector<BaseRenderer*>{scene, own}));
        EXPECT_EQ(results.sceneCullParameters.renderers[kCameraIntermediateRenderers].rendererCount, 2u);
    }
    DestroyJobQueue();
}
