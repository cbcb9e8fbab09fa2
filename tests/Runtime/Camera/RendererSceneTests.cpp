// The base renderer's defaults and lazy transform data, flattening into render nodes with the
// materials' reference counts, the render-node helpers, and the renderer scene's handles, deferred
// removals, visibility notifications and dirty bounds, over renderers of the test's own.

#include "Runtime/Camera/IndexList.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderNodeUtility.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class RendererSceneTest : public RendererWorldFixture
{
protected:
    static RendererScene& Scene() { return Korvo::GetRendererScene(); }

    SceneTestRenderer& MakeRenderer(const Vector3f& center = Vector3f(0, 0, 0))
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>());
        SceneTestRenderer& r = *renderers.back();
        r.SetBounds(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
        return r;
    }
    // n renderers added to the scene in order; renderer i has handle i.
    void AddRenderers(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            SceneTestRenderer& r = MakeRenderer(Vector3f(float(i), 0, 0));
            r.handle = Scene().AddRenderer(r);
        }
    }
    Korvo::Material* MakeMaterial()
    {
        Korvo::Material* m = ProduceObject<Korvo::Material>();
        materialIDs.push_back(m->GetInstanceID());
        return m;
    }
    // Every renderer still in the scene sits at the handle it was told.
    void ExpectHandlesConsistent()
    {
        for (const auto& r : renderers)
            if (r->handle >= 0)
            {
                ASSERT_LT(r->handle, Scene().GetNodeCount());
                EXPECT_EQ(Scene().GetNode(r->handle).renderer, r.get());
            }
    }
    ~RendererSceneTest() override
    {
        Scene().Clear();
        for (int id : materialIDs)
            if (Object* m = Object::IDToPointer(id))
                DestroySingleObject(m);
    }

    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<int> materialIDs;
};

// One visible list for the dynamic part, the others empty, sent as culling sends it.
void SendDynamicVisible(const std::vector<int>& handles)
{
    IndexList lists[kVisibleListCount];
    std::vector<int> copy = handles;
    lists[kDynamicRenderers].indices = copy.data();
    lists[kDynamicRenderers].size = int(copy.size());
    lists[kDynamicRenderers].reservedSize = int(copy.size());
    RendererCullData data[kVisibleListCount];
    GlobalCallbacks::Get().cullingOutputReady.Invoke(static_cast<const IndexList*>(lists),
                                                     static_cast<const RendererCullData*>(data));
}
} // namespace

TEST_F(RendererSceneTest, BaseRendererDefaultsTypesAndSortingKey)
{
    SceneTestRenderer r;
    EXPECT_EQ(r.GetLightmapST(), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(r.GetLightmapSTDynamic(), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(r.GetLightmapIndexRaw(kStaticLightmap), 0xFFFF);
    EXPECT_EQ(r.GetLightmapIndexRaw(kDynamicLightmap), 0xFFFF);
    EXPECT_EQ(r.GetLightmapIndexInt(kStaticLightmap), -1);
    EXPECT_EQ(r.GetCastShadows(), 1);
    EXPECT_TRUE(r.GetReceiveShadows());
    EXPECT_FALSE(r.IsVisibleInScene());
    EXPECT_EQ(r.GetReflectionProbeUsage(), 0);
    EXPECT_TRUE(r.m_TransformDirty);
    EXPECT_TRUE(r.m_BoundsDirty);
    EXPECT_EQ(r.GetCustomProperties(), nullptr);
    EXPECT_EQ(r.GetSortingKey(), 0x80008000u);
    EXPECT_EQ(r.GetLightProbeUsage(), 0);
    EXPECT_EQ(r.GetLightProbeIndex(), -1);
    EXPECT_EQ(r.GetProbeAnchor(), PPtr<Transform>());
    r.SetLightmapIndexDynamic(7);
    EXPECT_EQ(r.GetLightmapIndexInt(kDynamicLightmap), 7);

    EXPECT_EQ(int(kRendererMesh), 1);
    EXPECT_EQ(int(kRendererSkinnedMesh), 2);
    EXPECT_EQ(int(kRendererSprite), 4);
    EXPECT_EQ(int(kRendererLine), 7);
    EXPECT_EQ(int(kRendererParticleSystem), 8);
    EXPECT_EQ(int(kRendererIntermediate), 10);

    EXPECT_EQ(BaseRenderer::MakeSortingKey(0, 0), 0x80008000u);
    EXPECT_LT(BaseRenderer::MakeSortingKey(-1, 5), BaseRenderer::MakeSortingKey(0, -1));
    EXPECT_LT(BaseRenderer::MakeSortingKey(0, -1), BaseRenderer::MakeSortingKey(0, 0));
    EXPECT_LT(BaseRenderer::MakeSortingKey(3, 32767), BaseRenderer::MakeSortingKey(4, -32768));
    const int values[] = {-32768, -1, 0, 1, 32767};
    for (int layer : values)
        for (int order : values)
            EXPECT_EQ(Renderer::PackSortingKey(layer, order), BaseRenderer::MakeSortingKey(layer, order))
                << layer << " " << order;
}

TEST_F(RendererSceneTest, TransformInfoIsRebuiltOnlyWhenADirtyFlagIsSet)
{
    SceneTestRenderer& r = MakeRenderer(Vector3f(2, 0, 0));
    AABB box;
    r.GetWorldAABB(box);
    r.GetLocalAABB(box);
    r.GetWorldAABB(box);
    EXPECT_EQ(r.updateCount, 1);
    EXPECT_EQ(box.GetCenter(), Vector3f(2, 0, 0));
    r.m_BoundsDirty = true;
    r.GetWorldAABB(box);
    r.m_TransformDirty = true;
    r.GetLocalAABB(box);
    EXPECT_EQ(r.updateCount, 3);
    EXPECT_FALSE(r.m_TransformDirty || r.m_BoundsDirty);
}

TEST_F(RendererSceneTest, FlatteningTwiceAcquiresMaterialsTwiceAndCleanupReleasesBoth)
{
    Korvo::Material* material = MakeMaterial();
    const int tag = 5;
    material->SetOverrideTag(tag, 42);
    SceneTestRenderer& r = MakeRenderer(Vector3f(1, 2, 3));
    r.materials = {PPtr<Korvo::Material>(material), PPtr<Korvo::Material>()}; // slot 1 empty
    r.subsets = {3, 1};
    r.SetLightmapIndex(4);
    r.SetCastShadows(2);
    ShaderPropertySheet* block = new ShaderPropertySheet(kMemMaterial);
    block->ComputeHash();
    r.SetCustomProperties(block);

    Korvo::Material* fallback = Korvo::Material::GetDefault();
    ASSERT_NE(fallback, nullptr);
    SharedMaterialData& shared = material->GetSharedMaterialData();
    SharedMaterialData& fallbackShared = fallback->GetSharedMaterialData();
    const int sharedBefore = shared.GetRefCount(), fallbackBefore = fallbackShared.GetRefCount();
    const int blockBefore = block->GetRefCount();
    {
        RenderNodeQueue queue(kMemTempJobAlloc);
        const int a = r.AddAsRenderNode(queue, 7, 8, tag);
        const int b = r.AddAsRenderNode(queue);
        ASSERT_EQ(a, 0);
        ASSERT_EQ(b, 1);
        EXPECT_EQ(shared.GetRefCount(), sharedBefore + 2);
        EXPECT_EQ(fallbackShared.GetRefCount(), fallbackBefore + 2);
        EXPECT_EQ(block->GetRefCount(), blockBefore + 2);

        const RenderNode& node = queue.GetNode(a);
        EXPECT_EQ(node.userA, 7);
        EXPECT_EQ(node.userB, 8);
        EXPECT_EQ(node.renderer, &r);
        EXPECT_EQ(node.rendererType, int(kRendererUnknown));
        EXPECT_EQ(node.isRenderable, 0);
        EXPECT_EQ(node.materialCount, 2);
        EXPECT_EQ(node.worldAABB.GetCenter(), Vector3f(1, 2, 3));
        EXPECT_EQ(node.lightmapIndex.baked, 4);
        EXPECT_EQ(node.lightmapIndex.realtime, 0xFFFF);
        EXPECT_EQ(node.flags, uint32_t(kRenderNodeShadowsTwoSided | kRenderNodeReceiveShadows | kRenderNodeCastShadows));
        EXPECT_EQ(node.rendererDataOffset, -1);
        EXPECT_EQ(node.anchorProbeIndex, -1);
        EXPECT_EQ(node.anchorProbeImportance, -1);
        EXPECT_EQ(node.customPropsHash, block->GetHash());
        EXPECT_EQ(queue.GetMaterial(node, 0).sharedMaterialData, &shared);
        EXPECT_EQ(queue.GetMaterial(node, 0).overrideTag, 42);
        EXPECT_EQ(queue.GetMaterial(node, 1).sharedMaterialData, &fallbackShared);
        EXPECT_EQ(queue.GetMaterial(node, 1).overrideTag, -1); // the default material has no override
        EXPECT_EQ(queue.GetSubsetIndex(node, 0), 3);
        EXPECT_EQ(queue.GetSubsetIndex(node, 1), 1);
        EXPECT_EQ(queue.GetMaterial(queue.GetNode(b), 0).overrideTag, -1); // tag -1: none asked for
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&queue.GetMaterial(node, 0)) % 16, 0u);

        queue.Cleanup();
        EXPECT_EQ(queue.GetNodeCount(), 0);
        EXPECT_EQ(queue.GetExtraDataCapacity(), 0u);
        EXPECT_EQ(shared.GetRefCount(), sharedBefore);
        EXPECT_EQ(fallbackShared.GetRefCount(), fallbackBefore);
        EXPECT_EQ(block->GetRefCount(), blockBefore);
    }
    r.SetCustomProperties(nullptr);
    block->Release();
}

namespace
{
// A camera renderable that only counts its draws.
struct CountingRenderable final : Renderable
{
    int draws = 0;
    void RenderRenderable(const CullResults&, ShaderPassContext&) override { ++draws; }
};
} // namespace

TEST_F(RendererSceneTest, ACameraRenderableFlattensIntoAZeroedNodeOfItsOwn)
{
    SceneTestRenderer& r = MakeRenderer(Vector3f(1, 2, 3));
    CountingRenderable renderable;
    RenderNodeQueue queue(kMemTempJobAlloc);
    r.AddAsRenderNode(queue, 1, 2, -1);
    renderable.AddAsRenderNode(queue, 3000);
    ASSERT_EQ(queue.GetNodeCount(), 2);
    EXPECT_EQ(GetRenderable(queue.GetNode(0)), nullptr) << "a renderer's node";
    const RenderNode& node = queue.GetNode(1);
    EXPECT_EQ(GetRenderable(node), &renderable);
    EXPECT_EQ(node.userA, 3000);
    EXPECT_EQ(node.userB, 0);
    EXPECT_EQ(node.isRenderable, 1);
    EXPECT_EQ(node.materialCount, 0);
    EXPECT_EQ(node.rendererDataOffset, 0);
    EXPECT_EQ(node.cleanupCallback, nullptr);
    EXPECT_EQ(node.customProperties, nullptr);
    EXPECT_EQ(node.worldMatrix.m_Data[0], 0.0f);
    EXPECT_EQ(node.lightmapIndex.baked, 0);
    queue.Cleanup(); // releases the renderer's materials, nothing of the renderable's
    EXPECT_EQ(renderable.draws, 0);
}

TEST_F(RendererSceneTest, ProbeAnchorMovesTheNodeBoundsWithoutAProbeManager)
{
    Korvo::GameObject* anchorObject = MakeObject("Anchor");
    TransformOf(*anchorObject).SetLocalPosition(Vector3f(9, 8, 7));
    SceneTestRenderer& r = MakeRenderer(Vector3f(1, 1, 1));
    r.SetProbeAnchor(PPtr<Transform>(&TransformOf(*anchorObject)));
    RenderNodeQueue queue;
    const RenderNode& node = queue.GetNode(r.AddAsRenderNode(queue));
    EXPECT_EQ(node.worldAABB.GetCenter(), Vector3f(9, 8, 7));
    EXPECT_EQ(node.worldAABB.GetExtent(), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(node.anchorProbeIndex, -1);
    EXPECT_EQ(node.anchorProbeImportance, -1);
}

TEST_F(RendererSceneTest, SubShaderChoiceForReplacementRendering)
{
    Shader* shader = ProduceObject<Shader>();
    Shader* replacement = ProduceObject<Shader>();
    EXPECT_EQ(CalculateSubShaderIndexToUse(*shader, replacement, -1, 3), 0);
    EXPECT_EQ(CalculateSubShaderIndexToUse(*shader, nullptr, 4, 3), shader->GetActiveSubShaderIndex());
    // The shader has no value for the tag, and the replacement no subshader carrying one.
    EXPECT_EQ(CalculateSubShaderIndexToUse(*shader, replacement, 4, -1), -1);
    EXPECT_EQ(CalculateSubShaderIndexToUse(*shader, replacement, 4, 2), -1);
    DestroySingleObject(shader);
    DestroySingleObject(replacement);
}

namespace
{
class ModeLightmapTables : public LightmapTables
{
public:
    explicit ModeLightmapTables(int m) : mode(m) {}
    int GetLightmapsMode() const override { return mode; }
    void GetBakedLightmap(int index, TextureID& color, TextureID& direction) const override
    {
        color = 100 + index;
        direction = 200 + index;
    }
    void GetRealtimeLightmap(int index, TextureID& color, TextureID& directionality, TextureID& normal) const override
    {
        color = 300 + index;
        directionality = 400 + index;
        normal = 500 + index;
    }
    int mode;
};

TextureID BuiltinTextureBinding(const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsTexEnvBuiltinParam(name, &index)) << name;
    return index < 0 ? TextureID(-1) : GetGfxDevice().m_BuiltinParamValues.texEnvs[index].textureID;
}

std::string EnabledLightmapKeywords(const ShaderKeywordSet& set)
{
    static const char* const kNames[] = {"LIGHTMAP_ON",          "LIGHTMAP_OFF",         "DIRLIGHTMAP_OFF",
                                         "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_ON",
                                         "DYNAMICLIGHTMAP_OFF"};
    std::string out;
    for (const char* name : kNames)
        if (set.IsEnabled(keywords::Create(name)))
            out += out.empty() ? name : std::string(" ") + name;
    return out;
}
} // namespace

TEST_F(RendererSceneTest, LightmapKeywordsFollowTheIndexMarkers)
{
    struct Case
    {
        uint16_t baked, realtime;
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {0xFFFF, 0xFFFF, 1, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF"},
        {2, 0xFFFF, 1, "LIGHTMAP_ON DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_OFF"},
        {2, 0xFFFF, 2, "LIGHTMAP_ON DIRLIGHTMAP_SEPARATE DYNAMICLIGHTMAP_OFF"},
        {2, 0xFFFF, 0, "LIGHTMAP_ON DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF"},
        // The marker 0xFFFE is no baked lightmap, but a realtime index still picks the directional mode.
        {0xFFFE, 3, 1, "LIGHTMAP_OFF DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_ON"},
        {0xFFFE, 0xFFFF, 2, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF"},
        {0xFFFF, 0xFFFE, 2, "LIGHTMAP_OFF DIRLIGHTMAP_SEPARATE DYNAMICLIGHTMAP_ON"},
        {0xFFFD, 0xFFFF, 2, "LIGHTMAP_ON DIRLIGHTMAP_SEPARATE DYNAMICLIGHTMAP_OFF"},
    };
    ShaderPassContext context;
    for (const Case& c : cases)
    {
        // Start from the opposite state so that every keyword has to be written.
        for (const char* name : {"LIGHTMAP_ON", "LIGHTMAP_OFF", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED",
                                 "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_ON", "DYNAMICLIGHTMAP_OFF"})
            context.keywords.Enable(keywords::Create(name));
        LightmapIndices indices;
        indices.baked = c.baked;
        indices.realtime = c.realtime;
        SetupObjectLightmaps(ModeLightmapTables(c.mode), indices, context);
        EXPECT_EQ(EnabledLightmapKeywords(context.keywords), c.expected)
            << std::hex << c.baked << " " << c.realtime << " mode " << c.mode;
    }
}

TEST_F(RendererSceneTest, LightmapsAreBoundToTheBuiltinTexturesTheModeUses)
{
    const char* const kNames[] = {"korvo_Lightmap", "korvo_LightmapInd", "korvo_DynamicLightmap",
                                  "korvo_DynamicDirectionality", "korvo_DynamicNormal"};
    struct Case
    {
        int mode;
        TextureID expected[5];
    };
    // Realtime directionality is bound from mode 1 on, the realtime normal only in mode 2.
    const Case cases[] = {{0, {102, 202, 303, 0, 0}}, {1, {102, 202, 303, 403, 0}}, {2, {102, 202, 303, 403, 503}}};
    for (const Case& c : cases)
    {
        for (const char* name : kNames)
        {
            int index = -1;
            ASSERT_TRUE(IsTexEnvBuiltinParam(name, &index));
            GetGfxDevice().m_BuiltinParamValues.texEnvs[index].textureID = 0;
        }
        ShaderPassContext context;
        LightmapIndices indices;
        indices.baked = 2;
        indices.realtime = 3;
        SetupObjectLightmaps(ModeLightmapTables(c.mode), indices, context);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(BuiltinTextureBinding(kNames[i]), c.expected[i]) << kNames[i] << " mode " << c.mode;
    }
}

TEST_F(RendererSceneTest, RemovalMovesTheLastNodeAndTellsOnlyItsRenderer)
{
    AddRenderers(4);
    ASSERT_EQ(Scene().GetNodeCount(), 4);
    EXPECT_EQ(Scene().GetNode(2).pvsHandle, -1);
    EXPECT_EQ(Scene().RemoveRenderer(1), renderers[1].get());
    renderers[1]->handle = -1;
    EXPECT_EQ(Scene().GetNodeCount(), 3);
    EXPECT_EQ(renderers[3]->handleChanges, 1);
    EXPECT_EQ(renderers[3]->handle, 1);
    EXPECT_EQ(Scene().GetBoundingBox(1).GetCenter(), Vector3f(3, 0, 0));

    // The last node: the arrays shrink, nobody is told.
    Scene().RemoveRenderer(2);
    renderers[2]->handle = -1;
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    for (const auto& r : renderers)
        EXPECT_EQ(r->handleChanges, r.get() == renderers[3].get() ? 1 : 0);
    ExpectHandlesConsistent();

    serializetest::LogRecorder log;
    EXPECT_EQ(Scene().RemoveRenderer(-1), nullptr);
    EXPECT_EQ(Scene().RemoveRenderer(2), nullptr);
    EXPECT_EQ(log.Count("Invalid SceneHandle"), 2u);
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    ExpectHandlesConsistent();

    // No occlusion data: everything is dynamic.
    EXPECT_EQ(Scene().GetStaticObjectCount(), 0);
    EXPECT_EQ(Scene().GetDynamicObjectCount(), Scene().GetNodeCount());
    EXPECT_EQ(Scene().GetDynamicSceneNodes(), Scene().GetStaticSceneNodes());
    EXPECT_EQ(Scene().GetDynamicBoundingBoxes(), Scene().GetStaticBoundingBoxes());
}

TEST_F(RendererSceneTest, RemovalsRequestedUnderLockTakeEffectAtEndCameraRenderHighestFirst)
{
    AddRenderers(8);
    Scene().SetPreventAddRemoveRenderer(true);
    SceneTestRenderer& late = MakeRenderer();
    EXPECT_EQ(Scene().AddRenderer(late), -1);
    EXPECT_EQ(Scene().GetNodeCount(), 8);
    for (int handle : {3, 7})
    {
        EXPECT_EQ(Scene().RemoveRenderer(handle), renderers[size_t(handle)].get());
        renderers[size_t(handle)]->handle = -1;
    }
    EXPECT_EQ(Scene().GetNodeCount(), 8);
    EXPECT_TRUE(Scene().GetNode(3).disable);
    EXPECT_TRUE(Scene().GetNode(7).disable);
    Scene().EndCameraRender(); // still locked: nothing moves
    EXPECT_EQ(Scene().GetNodeCount(), 8);
    Scene().SetPreventAddRemoveRenderer(false);
    Scene().EndCameraRender();

    EXPECT_EQ(Scene().GetNodeCount(), 6);
    EXPECT_TRUE(Scene().GetPendingRemovals().empty());
    // 7 went first (the last node: nobody told), then 6 moved into 3.
    EXPECT_EQ(renderers[6]->handle, 3);
    EXPECT_EQ(renderers[7]->handleChanges, 0);
    EXPECT_EQ(renderers[3]->handleChanges, 0);
    for (int i = 0; i < Scene().GetNodeCount(); ++i)
        EXPECT_FALSE(Scene().GetNode(i).disable);
    ExpectHandlesConsistent();
}

TEST_F(RendererSceneTest, APendingNodeMovedByAnotherRemovalKeepsItsPlaceInTheQueueAndIsNeverCalled)
{
    AddRenderers(4);
    Scene().SetPreventAddRemoveRenderer(true);
    Scene().RemoveRenderer(3); // pending, and the last node
    renderers[3]->handle = -1;
    Scene().SetPreventAddRemoveRenderer(false);
    // Before the camera's end, another renderer leaves at once: the pending node moves into its slot.
    Scene().RemoveRenderer(0);
    renderers[0]->handle = -1;
    EXPECT_EQ(renderers[3]->handleChanges, 0);
    ASSERT_EQ(Scene().GetPendingRemovals().size(), 1u);
    EXPECT_EQ(Scene().GetPendingRemovals()[0], 0);
    SendDynamicVisible({0, 1, 2});
    EXPECT_EQ(renderers[3]->becameVisible, 0);
    Scene().EndCameraRender();
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    ExpectHandlesConsistent();
}

TEST_F(RendererSceneTest, VisibilityNotificationsComeOncePerStretchOfFrames)
{
    AddRenderers(3);
    // Frame 1: two cameras see renderer 0, one of them renderer 1 as well.
    Scene().NotifyInvisible();
    SendDynamicVisible({0, 1});
    SendDynamicVisible({0});
    EXPECT_EQ(renderers[0]->becameVisible, 1);
    EXPECT_EQ(renderers[1]->becameVisible, 1);
    EXPECT_EQ(Scene().GetVisibilityBits(0), kVisibleThisFrame | kBecameVisibleSent);
    // Frame 2: renderer 0 stays visible, renderer 1 is not seen.
    Scene().NotifyInvisible();
    EXPECT_EQ(renderers[1]->becameInvisible, 0);
    SendDynamicVisible({0});
    // Frame 3: nobody is seen; frame 2 closes with renderer 1's became-invisible.
    Scene().NotifyInvisible();
    EXPECT_EQ(renderers[1]->becameInvisible, 1);
    EXPECT_EQ(renderers[0]->becameInvisible, 0);
    // Frame 4: frame 3 closes with renderer 0's.
    Scene().NotifyInvisible();
    EXPECT_EQ(renderers[0]->becameVisible, 1);
    EXPECT_EQ(renderers[0]->becameInvisible, 1);
    EXPECT_EQ(renderers[1]->becameInvisible, 1);
    EXPECT_EQ(renderers[2]->becameVisible + renderers[2]->becameInvisible, 0);
    Scene().NotifyInvisible();
    EXPECT_EQ(renderers[0]->becameInvisible, 1);
    // Seen again later: told again.
    SendDynamicVisible({0});
    EXPECT_EQ(renderers[0]->becameVisible, 2);
}

TEST_F(RendererSceneTest, ThePlayerLoopServiceClosesTheFramesVisibility)
{
    AddRenderers(1);
    SendDynamicVisible({0});
    PlayerLoopServices& services = GetEnginePlayerLoopServices();
    services.RendererSceneNotifyInvisible();
    services.RendererSceneNotifyInvisible();
    EXPECT_EQ(renderers[0]->becameInvisible, 1);
}

TEST_F(RendererSceneTest, ARemovalAskedForByABecameInvisibleHandlerWaitsForTheLoop)
{
    AddRenderers(3);
    SendDynamicVisible({0, 1, 2});
    Scene().NotifyInvisible();
    // Renderer 0 leaves the scene from its became-invisible (node 2 moves into its place).
    renderers[0]->onBecameInvisible = [&](SceneTestRenderer& self) {
        Scene().RemoveRenderer(self.handle);
        self.handle = -1;
    };
    Scene().NotifyInvisible();
    EXPECT_EQ(renderers[0]->becameInvisible, 1);
    EXPECT_EQ(renderers[1]->becameInvisible, 1);
    EXPECT_EQ(renderers[2]->becameInvisible, 1);
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    ExpectHandlesConsistent();
}

TEST_F(RendererSceneTest, DirtyBoundsAreRecomputedOncePerDirtyRenderer)
{
    AddRenderers(3);
    for (const auto& r : renderers)
        r->updateCount = 0;
    renderers[1]->SetBounds(AABB(Vector3f(5, 5, 5), Vector3f(1, 1, 1)));
    Scene().SetDirtyAABB(1);
    Scene().SetDirtyAABB(1);
    Scene().SetDirtyAABB(2);
    EXPECT_EQ(Scene().GetDirtyNodes().size(), 2u);
    Scene().RemoveRenderer(2); // its queue entry goes stale
    renderers[2]->handle = -1;
    Scene().RecalculateDirtyBounds();
    Scene().RecalculateDirtyBounds();
    EXPECT_EQ(renderers[1]->updateCount, 1);
    EXPECT_EQ(renderers[2]->updateCount, 0);
    EXPECT_EQ(Scene().GetBoundingBox(1).GetCenter(), Vector3f(5, 5, 5));
    EXPECT_FALSE(Scene().GetNode(1).dirtyAABB);
    EXPECT_TRUE(Scene().GetDirtyNodes().empty());

    // A dirty node moved by a removal is queued at its new handle.
    AddRenderers(1); // handle 2 again
    renderers.back()->SetBounds(AABB(Vector3f(-4, 0, 0), Vector3f(1, 1, 1)));
    Scene().SetDirtyAABB(2);
    Scene().RecalculateDirtyBounds();
    Scene().SetDirtyAABB(2);
    Scene().RemoveRenderer(0);
    renderers[0]->handle = -1;
    renderers.back()->SetBounds(AABB(Vector3f(-6, 0, 0), Vector3f(1, 1, 1)));
    Scene().RecalculateDirtyBounds();
    EXPECT_EQ(renderers.back()->handle, 0);
    EXPECT_EQ(Scene().GetBoundingBox(0).GetCenter(), Vector3f(-6, 0, 0));
}

TEST_F(RendererSceneTest, TheSixtyFifthCallbackRegistrationIsRefused)
{
    CallbackArrayBase<void (*)(const IndexList*, const RendererCullData*)> list;
    for (int i = 0; i < kMaxCallback; ++i)
        ASSERT_TRUE(list.Register(&RendererScene::SceneAfterCullingOutputReady));
    serializetest::LogRecorder log;
    EXPECT_FALSE(list.Register(&RendererScene::SceneAfterCullingOutputReady));
    EXPECT_EQ(log.Count("Callback registration failed. Increase kMaxCallback."), 1u);
    EXPECT_EQ(list.Count(), unsigned(kMaxCallback));
}
