// The Renderer component: its stored layout, sorting key, scene membership through the update
// lists, scene node fields, visibility events, subset indices, custom properties and transform.

#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/ExtractInstances.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/Runtime/BaseClasses/RecordingTransfer.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using serializetest::LogRecorder;
using Strings = std::vector<std::string>;

namespace
{
class RendererTest : public RendererWorldFixture
{
protected:
    MeshRenderer* MakeRenderer(const char* name = "R")
    {
        Korvo::GameObject* go = MakeObject(name);
        return Add<MeshRenderer>(*go);
    }
    static RendererScene& Scene() { return Korvo::GetRendererScene(); }
};

std::string FieldLine(const TypeTreeIterator& it)
{
    char flags[16];
    std::snprintf(flags, sizeof flags, "%x", unsigned(it.GetNode().m_MetaFlag));
    return std::string(it.Name()) + " " + it.Type().c_str() + " " + flags;
}
} // namespace

// [SECTION] Class and stored layout

TEST_F(RendererTest, ClassIsAbstractAndSmartResetGivesOneNullMaterialSlot)
{
    EXPECT_EQ(Object::Produce(Renderer::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    ASSERT_NE(Object::ClassIDToRTTI(25), nullptr);
    EXPECT_TRUE(Object::ClassIDToRTTI(25)->isAbstract);
    EXPECT_EQ(Object::GetSuperClassID(25), 2);
    EXPECT_EQ(Object::GetSuperClassID(23), 25);

    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    EXPECT_EQ(renderer->GetRendererType(), kRendererMesh);
    renderer->SmartReset();
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_TRUE(renderer->GetMaterial(0).IsNull());
    DestroySingleObject(renderer);
}

TEST_F(RendererTest, TypeTreeHoldsTheSixteenFieldsInOrderWithTheirFlags)
{
    MeshRenderer* renderer = ProduceObject<MeshRenderer>();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, renderer, int(sizeof(MeshRenderer)));
    renderer->VirtualRedirectTransfer(proxy);
    Strings fields;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        fields.push_back(FieldLine(it));
    EXPECT_EQ(fields, (Strings{"m_GameObject PPtr<GameObject> 10041", "m_Enabled bool 4001", "m_CastShadows UInt8 0",
                               "m_ReceiveShadows bool 4000", "m_LightmapIndex UInt16 800001",
                               "m_LightmapIndexDynamic UInt16 800001", "m_LightmapTilingOffset Vector4f a00001",
                               "m_LightmapTilingOffsetDynamic Vector4f a00001", "m_Materials vector 0",
                               "m_SubsetIndices vector 1", "m_StaticBatchRoot PPtr<Transform> 1",
                               "m_UseLightProbes bool 4000", "m_ReflectionProbeUsage int 0",
                               "m_ProbeAnchor PPtr<Transform> 4000", "m_SortingLayerID int 1",
                               "m_SortingOrder SInt16 4001", "m_AdditionalVertexStreams PPtr<Mesh> 1"}));
    EXPECT_EQ(FieldLine(serializetest::FindNode(tree, "m_Materials.Array.data")), "data PPtr<Material> 0");
    EXPECT_EQ(FieldLine(serializetest::FindNode(tree, "m_SubsetIndices.Array.data")), "data unsigned int 1");
    EXPECT_EQ(FieldLine(serializetest::FindNode(tree, "m_LightmapTilingOffset.w")), "w float a00001");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    DestroySingleObject(renderer);
}

TEST_F(RendererTest, StoredFieldsReadBackAndLightProbesAreUsedOnlyFromUsageOne)
{
    struct Case
    {
        int usage;
        int readBack;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        MeshRenderer* source = ProduceObject<MeshRenderer>();
        source->SetMaterialCount(3);
        source->SetSubsetIndex(1, 7);
        source->SetLightProbeUsage(c.usage);
        source->SetReflectionProbeUsage(3);
        source->SetSortingOrder(-12);
        source->SetLightmapIndex(4);
        source->SetCastShadows(2);
        source->SetReceiveShadows(false);
        for (bool swap : {false, true})
        {
            const TransferInstructionFlags flags = kTransferSkipHierarchyLinks;
            MeshRenderer* target = ProduceObject<MeshRenderer>();
            if (swap)
            {
                dynamic_array<uint8_t> bytes = serializetest::WriteToBytes<MeshRenderer, true>(*source, flags);
                EXPECT_TRUE((serializetest::ReadFromBytes<MeshRenderer, true>(*target, bytes, flags)));
            }
            else
            {
                dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(*source, flags);
                EXPECT_TRUE(serializetest::ReadFromBytes(*target, bytes, flags));
            }
            EXPECT_EQ(target->GetLightProbeUsage(), c.readBack) << c.usage;
            EXPECT_EQ(target->GetMaterialCount(), 3);
            EXPECT_EQ(target->GetSubsetIndices().size(), 3u);
            EXPECT_EQ(target->GetSubsetIndex(1), 7);
            EXPECT_EQ(target->GetReflectionProbeUsage(), 3);
            EXPECT_EQ(target->GetSortingOrder(), -12);
            EXPECT_EQ(target->GetLightmapIndex(), 4);
            EXPECT_EQ(target->GetCastShadows(), 2);
            EXPECT_FALSE(target->GetReceiveShadows());
            DestroySingleObject(target);
        }
        DestroySingleObject(source);
    }
}

// [SECTION] Sorting

TEST_F(RendererTest, SortingKeyPacksLayerValueAndOrder)
{
    struct Case
    {
        int layer;
        int order;
        uint32_t key;
    } cases[] = {{0, 0, 0x80008000u}, {-1, -1, 0x7FFF7FFFu}, {0, 32767, 0x8000FFFFu}, {0, -32768, 0x80000000u},
                 {2, 5, 0x80028005u}};
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::PackSortingKey(c.layer, c.order), c.key) << c.layer << " " << c.order;

    MeshRenderer* renderer = MakeRenderer();
    EXPECT_EQ(renderer->GetSortingKey(), 0x80008000u);
    renderer->SetSortingOrder(32767);
    EXPECT_EQ(renderer->GetSortingKey() & 0xFFFFu, 0xFFFFu);
    EXPECT_EQ(renderer->GetSortingKey() >> 16, 0x8000u);
}

TEST_F(RendererTest, UnknownSortingLayerIDLogsOncePerCallAndKeepsTheOldIDAndKey)
{
    TagManager* tags = ProduceObject<TagManager>();
    tags->Reset();
    RecordingTransfer read(true);
    read.hasSortingLayers = true;
    read.sortingLayers = {{"Background", 7}, {"Default", 0}, {"Foreground", 3}};
    tags->Transfer(read);
    SetManagerPtrInContext(kTagManager, tags);

    MeshRenderer* renderer = MakeRenderer();
    renderer->SetSortingLayerID(3);
    EXPECT_EQ(renderer->GetSortingLayerValue(), 1);
    EXPECT_EQ(renderer->GetSortingKey(), 0x80018000u);
    renderer->SetSortingLayerID(7);
    EXPECT_EQ(renderer->GetSortingKey(), 0x7FFF8000u);

    const char* kInvalid =
        "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).";
    LogRecorder log;
    renderer->SetSortingLayerID(1); // an index, not an ID
    EXPECT_EQ(log.Count(kInvalid), 1u);
    renderer->SetSortingLayerID(1);
    EXPECT_EQ(log.Count(kInvalid), 2u);
    EXPECT_EQ(renderer->GetSortingLayerID(), 7);
    EXPECT_EQ(renderer->GetSortingKey(), 0x7FFF8000u);

    // A load looks the value up again from the stored ID.
    tags->Transfer(read); // same layers
    renderer->AwakeFromLoad(AwakeFromLoadMode(4));
    EXPECT_EQ(renderer->GetSortingKey(), 0x7FFF8000u);

    SetManagerPtrInContext(kTagManager, nullptr);
    DestroySingleObject(tags);
}

// [SECTION] Scene membership and update lists

TEST_F(RendererTest, EnableDisableAndReenableWithinAFrameLeaveTheRendererLinkedOnce)
{
    MeshRenderer* renderer = MakeRenderer();
    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_TRUE(renderer->IsInScene());

    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_FALSE(renderer->IsOnUpdateList());
    renderer->SetEnabled(true);
    renderer->SetEnabled(false);
    renderer->SetEnabled(true);
    EXPECT_EQ(Renderer::GetUpdateListCount(), 1u);
    EXPECT_EQ(Scene().GetNodeCount(), 0);

    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(Renderer::GetUpdateListCount(), 0u);
    EXPECT_TRUE(renderer->IsInScene());
    EXPECT_EQ(Scene().GetNodeCount(), 1);

    // Deactivating the game object takes it out; activating brings it back at the next update.
    renderer->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(Scene().GetNodeCount(), 0);
    renderer->GetGameObject().Activate();
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_TRUE(renderer->IsInScene());
}

namespace
{
// Links the renderer again while the update walk runs (through the LOD lookup, which the walk
// calls for a renderer with a LOD group).
int s_LODCalls = 0;
void RelinkWhileUpdating(LODGroup&, const Renderer& renderer, uint16_t& index, uint32_t& mask)
{
    ++s_LODCalls;
    index = 5;
    mask = 0x30;
    const_cast<Renderer&>(renderer).UpdateManagerState(true);
}
} // namespace

TEST_F(RendererTest, ARendererThatLinksItselfDuringTheWalkWaitsForTheNextFullUpdate)
{
    MeshRenderer* relinking = MakeRenderer("Relinking");
    MeshRenderer* plain = MakeRenderer("Plain");
    int dummyGroup = 0;
    relinking->SetLODGroup(reinterpret_cast<LODGroup*>(&dummyGroup));
    SetRendererLODDataFunc(&RelinkWhileUpdating);
    s_LODCalls = 0;

    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(s_LODCalls, 1);
    EXPECT_EQ(Renderer::GetUpdateListCount(), 0u);
    EXPECT_EQ(Renderer::GetDeferredUpdateListCount(), 1u);
    EXPECT_TRUE(plain->IsInScene());
    const SceneNode& node = Scene().GetNode(relinking->GetSceneHandle());
    EXPECT_EQ(node.lodGroupIndex, 5);
    EXPECT_EQ(node.lodIndexMask, 0x30u);
    EXPECT_EQ(node.lodGroupCollection, 0);

    Renderer::UpdateAllRenderersInternal(false); // culling's call leaves the deferred list alone
    EXPECT_EQ(s_LODCalls, 1);
    EXPECT_EQ(Renderer::GetDeferredUpdateListCount(), 1u);

    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(s_LODCalls, 2);

    SetRendererLODDataFunc(nullptr);
    relinking->SetLODGroup(nullptr);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(Scene().GetNode(relinking->GetSceneHandle()).lodIndexMask, 0u);
    EXPECT_EQ(Renderer::GetDeferredUpdateListCount(), 0u);
}

TEST_F(RendererTest, SceneNodeGetsBoundsLayerAndListenerBitAndFollowsHandleMoves)
{
    Mesh* mesh = MakeCube({6});
    MeshRenderer* first = MakeDrawn(mesh, "First");
    MeshRenderer* second = MakeDrawn(mesh, "Second");
    TransformOf(second->GetGameObject()).SetLocalPosition(Vector3f(10, 0, 0));
    second->GetGameObject().SetLayer(4);
    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_TRUE(first->IsInScene() && second->IsInScene());

    AABB world;
    second->GetWorldAABB(world);
    const AABB& stored = Scene().GetBoundingBox(second->GetSceneHandle());
    EXPECT_EQ(stored.GetCenter(), world.GetCenter());
    EXPECT_EQ(stored.GetCenter(), Vector3f(10.5f, 0.5f, 0.5f));
    EXPECT_EQ(Scene().GetNode(second->GetSceneHandle()).layer, 4u);
    EXPECT_FALSE(Scene().GetNode(second->GetSceneHandle()).needsCullCallback);

    second->SupportedMessagesDidChange(1 << 4);
    EXPECT_TRUE(Scene().GetNode(second->GetSceneHandle()).needsCullCallback);
    second->GetGameObject().SetLayer(9); // the layer message reaches the node
    EXPECT_EQ(Scene().GetNode(second->GetSceneHandle()).layer, 9u);

    // Removing node 0 moves the last node into its place and tells its renderer.
    MeshRenderer* atZero = first->GetSceneHandle() == 0 ? first : second;
    MeshRenderer* last = atZero == first ? second : first;
    ASSERT_EQ(last->GetSceneHandle(), 1);
    atZero->SetEnabled(false);
    EXPECT_EQ(Scene().GetNodeCount(), 1);
    EXPECT_EQ(last->GetSceneHandle(), 0);
    EXPECT_EQ(Scene().GetNode(0).renderer, static_cast<BaseRenderer*>(last));

    LogRecorder log;
    Scene().RemoveRenderer(7);
    EXPECT_EQ(log.Count("Invalid SceneHandle"), 1u);
}

TEST_F(RendererTest, SuspendedSceneRefusesAddsAndQueuesRemovals)
{
    Mesh* mesh = MakeCube({6});
    MeshRenderer* a = MakeDrawn(mesh, "A");
    MeshRenderer* b = MakeDrawn(mesh, "B");
    MeshRenderer* c = MakeDrawn(mesh, "C");
    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_EQ(Scene().GetNodeCount(), 3);

    Scene().SetPreventAddRemoveRenderer(true);
    a->SetEnabled(false);
    b->SetEnabled(false);
    EXPECT_EQ(Scene().GetNodeCount(), 3); // queued
    b->SetEnabled(true);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_FALSE(b->IsInScene()); // refused while suspended
    Scene().SetPreventAddRemoveRenderer(false);
    Scene().EndCameraRender();
    ASSERT_EQ(Scene().GetNodeCount(), 1);
    EXPECT_EQ(c->GetSceneHandle(), 0);
    EXPECT_EQ(Scene().GetNode(0).renderer, static_cast<BaseRenderer*>(c));
    b->UpdateManagerState(true);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_TRUE(b->IsInScene());
}

TEST_F(RendererTest, BoundsChangedMarksTheSceneNodeOnce)
{
    Mesh* mesh = MakeCube({6});
    MeshRenderer* renderer = MakeDrawn(mesh);
    Renderer::UpdateAllRenderersInternal(true);
    const int handle = renderer->GetSceneHandle();
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(Scene().GetDirtyNodes().empty());

    renderer->BoundsChanged();
    renderer->BoundsChanged();
    TransformOf(renderer->GetGameObject()).SetLocalPosition(Vector3f(0, 3, 0)); // kTransformChanged
    EXPECT_EQ(Scene().GetDirtyNodes().size(), 1u);
    EXPECT_TRUE(Scene().GetNode(handle).dirtyAABB);
    Scene().RecalculateDirtyBounds();
    EXPECT_EQ(Scene().GetBoundingBox(handle).GetCenter(), Vector3f(0.5f, 3.5f, 0.5f));
    EXPECT_FALSE(Scene().GetNode(handle).dirtyAABB);
}

// [SECTION] Visibility

namespace
{
std::vector<int> s_Events;
void RecordEvent(void*, void*, int code) { s_Events.push_back(code); }
} // namespace

TEST_F(RendererTest, VisibilityCallbacksInvokeTheEventsAndSendTheMessages)
{
    MeshRenderer* renderer = MakeRenderer("Seen");
    Add<VisibilityListener>(renderer->GetGameObject());
    renderer->AddEvent(&RecordEvent, nullptr);
    Renderer::UpdateAllRenderersInternal(true);
    s_Events.clear();
    VisibilityListener::Messages().clear();

    renderer->RendererBecameVisible();
    EXPECT_TRUE(renderer->IsVisibleInScene());
    renderer->RendererBecameInvisible();
    EXPECT_FALSE(renderer->IsVisibleInScene());
    EXPECT_EQ(s_Events, (std::vector<int>{0, 1}));
    EXPECT_EQ(VisibilityListener::Messages(), (Strings{"Seen:OnBecameVisible", "Seen:OnBecameInvisible"}));

    // Leaving the scene while seen: became invisible once (message, then event 1), then the
    // hide's own event 1.
    renderer->RendererBecameVisible();
    s_Events.clear();
    VisibilityListener::Messages().clear();
    renderer->SetVisible(false);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(s_Events, (std::vector<int>{1, 1}));
    EXPECT_EQ(VisibilityListener::Messages(), (Strings{"Seen:OnBecameInvisible"}));
    renderer->RemoveEvent(&RecordEvent, nullptr);
}

// [SECTION] Materials and subsets

TEST_F(RendererTest, SubsetIndicesHealFillAndClear)
{
    MeshRenderer* renderer = MakeRenderer();
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndex(0, 2);
    EXPECT_EQ(renderer->GetSubsetIndices().size(), 1u);
    renderer->SetMaterialCount(3); // heals: new entry i is i
    EXPECT_EQ(std::vector<uint32_t>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()),
              (std::vector<uint32_t>{2, 1, 2}));

    // Empty list: SetSubsetIndex fills 0, 1, ... first; an index outside the list is ignored.
    renderer->ClearSubsetIndices();
    EXPECT_EQ(renderer->GetSubsetIndex(2), 2);
    renderer->SetSubsetIndex(1, 9);
    renderer->SetSubsetIndex(5, 4);
    EXPECT_EQ(std::vector<uint32_t>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()),
              (std::vector<uint32_t>{0, 9, 2}));
}

namespace
{
// What a file may hold: three materials and a one-entry subset list.
struct StoredSubsets
{
    std::vector<PPtr<Korvo::Material>> m_Materials = std::vector<PPtr<Korvo::Material>>(3);
    std::vector<uint32_t> m_SubsetIndices = {2};
    static const char* GetTypeString() { return "MeshRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    }
};
} // namespace

TEST_F(RendererTest, AStoredSubsetListShorterThanTheMaterialsIsBoundedThenHealed)
{
    StoredSubsets stored;
    MeshRenderer* target = ProduceObject<MeshRenderer>();
    SafeReadObject(stored, *target, kTransferSkipHierarchyLinks);
    ASSERT_EQ(target->GetMaterialCount(), 3);
    ASSERT_EQ(target->GetSubsetIndices().size(), 1u);
    // Before the check nothing reads past the list: material i past its end draws sub-mesh i.
    EXPECT_EQ(target->GetSubsetIndex(0), 2);
    EXPECT_EQ(target->GetSubsetIndex(2), 2);
    target->CheckConsistency();
    EXPECT_EQ(std::vector<uint32_t>(target->GetSubsetIndices().begin(), target->GetSubsetIndices().end()),
              (std::vector<uint32_t>{2, 1, 2}));
    DestroySingleObject(target);
}

TEST_F(RendererTest, CustomPropertiesArePrivateBeforeEachWrite)
{
    MeshRenderer* renderer = MakeRenderer();
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);
    ShaderPropertySheet& first = renderer->GetCustomPropertiesRememberToUpdateHash();
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(&renderer->GetCustomPropertiesRememberToUpdateHash(), &first); // not shared: kept

    first.AddRef(); // a render node holds it
    ShaderPropertySheet& second = renderer->GetCustomPropertiesRememberToUpdateHash();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(second.GetRefCount(), 1);
    first.Release();
    renderer->ClearCustomProperties();
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);
}

// [SECTION] Transform

TEST_F(RendererTest, AStaticallyBatchedRendererWithoutARootDrawsWithTheIdentityTransform)
{
    Mesh* mesh = MakeCube({6});
    MeshRenderer* renderer = MakeDrawn(mesh);
    TransformOf(renderer->GetGameObject()).SetLocalPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(renderer->GetTransformPtr(), &TransformOf(renderer->GetGameObject()));

    renderer->SetSubsetIndex(0, 0);
    ASSERT_NE(Renderer::GetIdentityTransform(), nullptr);
    EXPECT_EQ(renderer->GetTransformPtr(), Renderer::GetIdentityTransform());
    EXPECT_EQ(Renderer::GetIdentityTransform()->GetGameObject().GetHideFlags(), 61);
    renderer->TransformChanged(0);
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_EQ(renderer->GetTransformInfo().worldMatrix.GetPosition(), Vector3f(0, 0, 0));

    Korvo::GameObject* root = MakeObject("Root");
    TransformOf(*root).SetLocalPosition(Vector3f(0, 7, 0));
    renderer->SetStaticBatchRoot(PPtr<Transform>(&TransformOf(*root)));
    renderer->TransformChanged(0);
    renderer->GetWorldAABB(world);
    EXPECT_EQ(renderer->GetTransformInfo().worldMatrix.GetPosition(), Vector3f(0, 7, 0));
}

// [SECTION] The scene's renderers

TEST_F(RendererTest, ExtractAllRenderersInSceneListsOnlyThoseNotLoadedFromFiles)
{
    MeshRenderer* live = MakeRenderer("Live");
    MeshRenderer* stored = MakeRenderer("Stored");
    stored->SetIsPersistent(true);
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    ExtractAllRenderersInScene(renderers);
    EXPECT_NE(std::find(renderers.begin(), renderers.end(), live), renderers.end());
    EXPECT_EQ(std::find(renderers.begin(), renderers.end(), stored), renderers.end());
    stored->SetIsPersistent(false);
}
