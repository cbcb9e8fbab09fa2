// MeshFilter and MeshRenderer: the filter keeps the renderer's mesh in step, the renderer follows
// its mesh's messages, computes its bounds (from its own sub-meshes when statically batched) and
// draws alone, in a list, or as render nodes.

#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{
class MeshRendererTest : public RendererWorldFixture
{
protected:
    ChannelAssigns channels = renderertest::PositionChannels();
};

// A filter as an older file stores it: the mesh under its former name.
struct OldMeshFilter
{
    PPtr<Mesh> m_LodMesh;
    static const char* GetTypeString() { return "MeshFilter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LodMesh, "m_LodMesh");
    }
};

void ExpectBox(const AABB& box, const Vector3f& min, const Vector3f& max)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(box.GetMin()[i], min[i]) << "min " << i;
        EXPECT_FLOAT_EQ(box.GetMax()[i], max[i]) << "max " << i;
    }
}
} // namespace

// [SECTION] The filter and the renderer's mesh

TEST_F(MeshRendererTest, StoredLodMeshReadsAsTheFiltersMesh)
{
    Mesh* mesh = MakeCube();
    OldMeshFilter stored;
    stored.m_LodMesh = PPtr<Mesh>(mesh);
    MeshFilter* filter = ProduceObject<MeshFilter>();
    SafeReadObject(stored, *filter, kTransferSkipHierarchyLinks);
    EXPECT_EQ(filter->GetSharedMesh(), PPtr<Mesh>(mesh));
    DestroySingleObject(filter);
}

TEST_F(MeshRendererTest, FilterGivesItsMeshToARendererAddedLaterAndToLaterChanges)
{
    Mesh* first = MakeCube();
    Mesh* second = MakeCube({6});
    Korvo::GameObject* go = MakeObject();
    MeshFilter* filter = Add<MeshFilter>(*go);
    filter->SetSharedMesh(PPtr<Mesh>(first));
    MeshRenderer* renderer = Add<MeshRenderer>(*go);
    EXPECT_EQ(renderer->GetMeshUsedForRendering(), first); // at once
    EXPECT_EQ(first->GetObjectUserCount(), 1u);

    filter->SetInstantiatedMesh(second);
    EXPECT_EQ(renderer->GetMeshUsedForRendering(), second);
    EXPECT_EQ(first->GetObjectUserCount(), 0u);
    EXPECT_EQ(second->GetObjectUserCount(), 1u);

    // A renderer without a filter has no mesh and draws nothing.
    MeshRenderer* alone = Add<MeshRenderer>(*MakeObject("Alone"));
    device->Log().Clear();
    alone->Render(0, channels);
    EXPECT_EQ(alone->GetMeshUsedForRendering(), nullptr);
    EXPECT_EQ(device->Log().Count("DrawBuffers"), 0u);
    RenderNodeQueue queue;
    EXPECT_EQ(alone->AddAsRenderNode(queue), -1);
    EXPECT_EQ(queue.GetNodeCount(), 0);
}

TEST_F(MeshRendererTest, TheSameMeshKeepsTheSubsetIndicesAnotherClearsThem)
{
    Mesh* combined = MakeCube({1, 1, 1, 1});
    MeshRenderer* renderer = MakeDrawn(combined);
    renderer->SetSubsetIndex(0, 3);
    renderer->SetSharedMesh(PPtr<Mesh>(combined));
    EXPECT_EQ(renderer->GetSubsetIndices().size(), 4u);
    EXPECT_EQ(renderer->GetStaticBatchIndex(), combined->GetInstanceID());

    renderer->SetSharedMesh(PPtr<Mesh>(MakeCube()));
    EXPECT_TRUE(renderer->GetSubsetIndices().empty());
    EXPECT_EQ(renderer->GetStaticBatchIndex(), 0);
}

TEST_F(MeshRendererTest, ADeletedMeshLeavesTheRendererDrawingNothingWithStaticBatchIndexZero)
{
    Mesh* mesh = MakeCube();
    MeshRenderer* renderer = MakeDrawn(mesh);
    renderer->SetSubsetIndex(1, 0);
    ASSERT_NE(renderer->GetStaticBatchIndex(), 0);
    DestroySingleObject(mesh);
    EXPECT_EQ(renderer->GetMeshUsedForRendering(), nullptr);
    EXPECT_EQ(renderer->GetStaticBatchIndex(), 0);
    EXPECT_EQ(renderer->GetMeshIDSmall(), 0u);
    device->Log().Clear();
    renderer->Render(0, channels);
    EXPECT_EQ(device->Log().Count("DrawBuffers"), 0u);
    AABB local;
    renderer->GetLocalAABB(local);
    EXPECT_EQ(local.GetExtent(), Vector3f(0, 0, 0));
}

// [SECTION] Bounds

TEST_F(MeshRendererTest, LocalBoundsComeFromTheMeshOrTheBatchedSubMeshes)
{
    // A combined mesh of eight one-face sub-meshes (the cube's six faces, then two again).
    Mesh* combined = MakeCube({1, 1, 1, 1, 1, 1, 1, 1}, Vector3f(10, 20, 30));
    MeshRenderer* renderer = MakeDrawn(combined);
    AABB local;
    renderer->GetLocalAABB(local);
    ExpectBox(local, Vector3f(10, 20, 30), Vector3f(11, 21, 31)); // the mesh's bounds

    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 4);
    renderer->SetSubsetIndex(1, 7);
    const AABB& four = combined->GetSubMeshFast(4).localAABB;  // the face x = 10
    const AABB& seven = combined->GetSubMeshFast(7).localAABB; // the face z = 31
    renderer->GetLocalAABB(local);
    for (const AABB* part : {&four, &seven})
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_LE(local.GetMin()[i], part->GetMin()[i]);
            EXPECT_GE(local.GetMax()[i], part->GetMax()[i]);
        }
    MinMaxAABB both(four);
    both.Encapsulate(seven.GetMin());
    both.Encapsulate(seven.GetMax());
    ExpectBox(local, both.GetMin(), both.GetMax());

    renderer->SetMaterialCount(1);
    renderer->GetLocalAABB(local);
    ExpectBox(local, four.GetMin(), four.GetMax());

    // The mesh's bounds message makes the renderer compute its bounds again.
    renderer->ClearSubsetIndices();
    renderer->GetLocalAABB(local);
    EXPECT_FALSE(renderer->m_BoundsDirty);
    combined->RecalculateBounds();
    EXPECT_TRUE(renderer->m_BoundsDirty);
}

// [SECTION] Drawing

TEST_F(MeshRendererTest, RenderPassesCustomPropertiesAndAdditionalStreams)
{
    Mesh* mesh = MakeCube();
    Mesh* extra = MakeCube();
    extra->ResizeVertices(8, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    MeshRenderer* renderer = MakeDrawn(mesh);
    renderer->SetAdditionalVertexStreams(extra);
    EXPECT_EQ(renderer->GetAdditionalVertexStreams(), extra);
    renderer->GetCustomPropertiesRememberToUpdateHash().SetFloat(Vistrel::FastPropertyName("_Fade"), 0.5f, false);

    ChannelAssigns withColor = channels;
    withColor.Bind(kShaderChannelColor, kVertexCompColor);
    device->Log().Clear();
    renderer->Render(1, withColor);
    const Strings calls = device->Log().Filter({"SetShaderPropertiesShared", "DrawBuffers"}).Lines();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SetShaderPropertiesShared()");
    const std::string& draw = calls[1];
    const std::string streams = draw.substr(draw.find('[') + 1, draw.find(']') - draw.find('[') - 1);
    EXPECT_EQ(std::count(streams.begin(), streams.end(), '#'), 2) << draw; // the mesh's and the extra one
}

TEST_F(MeshRendererTest, RenderMultipleDrawsEachEntryWithItsMatrix)
{
    Mesh* mesh = MakeCube();
    MeshRenderer* a = MakeDrawn(mesh, "A");
    MeshRenderer* b = MakeDrawn(mesh, "B");
    EXPECT_TRUE(a->AllowsBatching());
    // Mirrored entries are never batched: each is drawn with its own matrix.
    RenderMultipleMeshEntry entries[2];
    entries[0].transformType = entries[1].transformType = kTransformOddNegativeScale;
    entries[0].worldMatrix.SetTranslate(Vector3f(1, 0, 0));
    entries[0].renderer = a;
    entries[0].subsetIndex = 0;
    entries[1].worldMatrix.SetTranslate(Vector3f(2, 0, 0));
    entries[1].renderer = b;
    entries[1].subsetIndex = 1;
    device->Log().Clear();
    a->RenderMultiple(entries, 2, channels);
    const GfxCallLog calls = device->Log().Filter({"SetWorldMatrixAndType", "DrawBuffers"});
    ASSERT_EQ(calls.Size(), 4u);
    EXPECT_EQ(calls.Calls()[0].op, "SetWorldMatrixAndType");
    EXPECT_EQ(calls.Calls()[1].op, "DrawBuffers");
    EXPECT_EQ(DrawnRanges(), (Strings{"0:0+18", "0:36+18"}));
}

TEST_F(MeshRendererTest, RenderNodesCarryTheMeshDataAndTheirCallbacksAndUploadADirtyMeshFirst)
{
    Mesh* mesh = MakeCube();
    MeshRenderer* renderer = MakeDrawn(mesh);
    renderer->GetCustomPropertiesRememberToUpdateHash();
    TransformOf(renderer->GetGameObject()).SetLocalPosition(Vector3f(0, 4, 0));
    device->Log().Clear();
    ASSERT_TRUE(mesh->GetVerticesDirty());

    RenderNodeQueue queue;
    const int index = renderer->AddAsRenderNode(queue);
    ASSERT_EQ(index, 0);
    EXPECT_FALSE(mesh->GetVerticesDirty()); // uploaded before the node took the buffers
    EXPECT_GE(device->Log().Count("UpdateBuffer"), 2u);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(node.renderer, static_cast<BaseRenderer*>(renderer));
    EXPECT_EQ(node.rendererType, kRendererMesh);
    EXPECT_EQ(node.meshIDSmall, mesh->GetMeshID());
    EXPECT_EQ(node.staticBatchIndex, 0);
    EXPECT_EQ(node.materialCount, 2);
    EXPECT_EQ(node.worldMatrix.GetPosition(), Vector3f(0, 4, 0));
    EXPECT_TRUE(node.flags & kRenderNodeAllowsBatching);
    EXPECT_EQ(node.customProperties, renderer->GetCustomProperties());
    // The mesh rendering data of the mesh, the extra streams mesh and the renderer's ID: 24 bytes
    // with 4-byte pointers, 48 here.
    EXPECT_EQ(node.extraDataSize, sizeof(MeshRenderingData));
    // One buffer holds each node's material pairs, its sub-mesh indices and its mesh data, each
    // block rounded up to 16 bytes.
    auto rounded = [](size_t n) { return (n + 15) & ~size_t(15); };
    const size_t perNode =
        rounded(2 * sizeof(RenderNodeMaterial)) + rounded(2 * sizeof(int32_t)) + rounded(sizeof(MeshRenderingData));
    EXPECT_EQ(queue.GetExtraDataSize(), perNode);
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(queue.GetExtraData(node));
    EXPECT_EQ(data->sharedMeshData, &mesh->GetSharedMeshData());
    EXPECT_EQ(data->instanceID, renderer->GetInstanceID());
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 2);
    EXPECT_EQ(node.drawCallback, &DrawUtil::DrawMeshRawFromNodeQueue);
    EXPECT_EQ(node.drawMultipleCallback, &RenderMultipleMeshesFromNodeQueue);
    EXPECT_EQ(node.cleanupCallback, &DrawUtil::CleanupDrawMeshRawFromNodeQueue);

    // Drawn from the queue: the node's matrix, its shared properties, the sub-mesh's range.
    device->Log().Clear();
    node.drawCallback(queue, index, channels, 1);
    EXPECT_EQ(device->Log().Filter({"SetWorldMatrixAndType", "SetShaderPropertiesShared", "DrawBuffers"}).Size(), 3u);
    EXPECT_EQ(DrawnRanges(), (Strings{"0:36+18"}));
    device->Log().Clear();
    RenderNodeBatchEntry batch[2] = {{index, 0}, {index, 5}}; // 5: clamped to the last
    node.drawMultipleCallback(queue, batch, 2, channels, true);
    // The node has properties of its own: drawn one by one, each with them.
    EXPECT_EQ(DrawnRanges(), (Strings{"0:0+18", "0:36+18"}));
    EXPECT_EQ(device->Log().Count("SetShaderPropertiesShared"), 2u);

    // The queue's extra data grows by doubling, or to what is needed.
    for (int i = 0; i < 3; ++i)
        renderer->AddAsRenderNode(queue);
    EXPECT_EQ(queue.GetExtraDataSize(), 4 * perNode);
    EXPECT_GE(queue.GetExtraDataCapacity(), 4 * perNode);
    EXPECT_LE(queue.GetExtraDataCapacity(), 8 * perNode);
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 5);

    // Clearing runs each node's clean-up: the references are given back.
    queue.Clear();
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 1);
    EXPECT_EQ(renderer->GetCustomProperties()->GetRefCount(), 1);
}
