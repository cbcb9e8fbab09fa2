#include "tests/Runtime/Graphics/Mesh/MeshGfxFixture.h"
#include "tests/Runtime/Graphics/Mesh/MeshTestSupport.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace meshtest;

namespace
{
std::vector<std::string>& MeshEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}
} // namespace

// A component that uses a mesh and records the mesh messages it gets.
class MeshUserProbe : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(MeshUserProbe, Korvo::Component, 324)
public:
    MeshUserProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode), node(this) {}
    static void InitializeClass()
    {
        Korvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnDeleted, Mesh::kClassID);
    }
    static void OnDeleted(void* receiver, int, MessageData& data)
    {
        MeshUserProbe* self = static_cast<MeshUserProbe*>(receiver);
        MeshEvents().push_back(self->label + " deleted " + data.GetObject<Mesh>()->GetClassName() + " linked " +
                               (self->node.IsInList() ? "yes" : "no"));
    }
    ListNode<Object> node;
    std::string label;
};
KORVO_IMPLEMENT_CLASS_INIT(MeshUserProbe, false, &MeshUserProbe::InitializeClass, nullptr, nullptr)

namespace
{
class MeshObjectEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Mesh();
        RegisterClass_MeshUserProbe();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override { Object::CleanupAllClasses(); }
};
const auto* s_MeshObjectEnvironment = ::testing::AddGlobalTestEnvironment(new MeshObjectEnvironment());

class RecordingIntermediateUser : public IntermediateUser
{
public:
    void OnAssetDeleted() override { MeshEvents().push_back("intermediate deleted"); }
    void OnAssetBoundsChanged() override { MeshEvents().push_back("intermediate bounds"); }
};

class RecordingPhysics : public IPhysics
{
public:
    void* CreateNxMeshFromKorvoMesh(Mesh*, bool convex, const Matrix4x4f&, int) override
    {
        MeshEvents().push_back(convex ? "physics build convex" : "physics build triangles");
        return convex ? &convexMesh : &triangleMesh;
    }
    void ReleaseNxTriangleMesh(void*) override { MeshEvents().push_back("physics release triangles"); }
    void ReleaseNxConvexMesh(void*) override { MeshEvents().push_back("physics release convex"); }
    int convexMesh = 0, triangleMesh = 0;
};
} // namespace

class MeshObject : public MeshGfxFixture
{
protected:
    MeshObject() { MeshEvents().clear(); }
    ~MeshObject() override
    {
        for (Mesh* m : meshes)
            DestroySingleObject(m);
        SetIPhysics(nullptr);
        CleanupMeshIDGenerator();
    }
    Mesh* NewMesh()
    {
        meshes.push_back(ProduceObject<Mesh>());
        return meshes.back();
    }
    void Destroy(Mesh* mesh)
    {
        meshes.erase(std::find(meshes.begin(), meshes.end(), mesh));
        DestroySingleObject(mesh);
    }
    // Three vertices of position and uv0 with device buffers as an upload leaves them.
    Mesh* UploadedMesh()
    {
        Mesh* mesh = NewMesh();
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_VertexData.Resize(3, Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0));
        data.m_IndexBuffer.resize_initialized(6, 0);
        SharedMeshRenderingData& rendering = *mesh->GetSharedMeshRenderingData();
        rendering.CreateIndexBuffer();
        rendering.GetVertexStream(0) = {device->CreateVertexBuffer(), data.m_VertexData.GetStream(0).stride};
        rendering.SetVertexFormat(GetMeshVertexFormatManager()->GetMeshVertexFormat(data.m_VertexData.GetChannelsInfo()));
        return mesh;
    }
    std::vector<Mesh*> meshes;
};

TEST_F(MeshObject, NewMeshState)
{
    Mesh* mesh = NewMesh();
    EXPECT_EQ(mesh->GetClassID(), 43);
    EXPECT_STREQ(Object::ClassIDToString(43), "Mesh");
    EXPECT_EQ(Object::GetSuperClassID(43), 130);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    ASSERT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetSubMeshFast(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetSubMeshFast(0).topology, kPrimitiveTriangles);
    EXPECT_EQ(mesh->GetLocalAABB().GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(mesh->GetLocalAABB().GetExtent(), Vector3f(0, 0, 0));
    EXPECT_TRUE(mesh->CanAccessFromScript());
    EXPECT_EQ(mesh->GetStateFlags() & 0x1F, 3);
    EXPECT_EQ(mesh->GetMeshID(), 0u);
    EXPECT_EQ(mesh->GetMeshCompression(), 0);
    EXPECT_FALSE(mesh->GetKeepVertices() || mesh->GetKeepIndices());
    EXPECT_EQ(mesh->GetRootBoneNameHash(), 0u);
    EXPECT_EQ(mesh->GetMaxBoneIndex(), -1);
    EXPECT_EQ(mesh->GetMeshUsageFlags(), 0);
    EXPECT_TRUE(mesh->GetBlendShapeData().shapes.empty());
    EXPECT_TRUE(mesh->ShouldIgnoreInGarbageDependencyTracking());
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 1);
    EXPECT_EQ(mesh->GetSharedMeshRenderingData()->GetRefCount(), 1);
    mesh->MarkDynamic();
    EXPECT_TRUE(mesh->GetIsDynamic());
}

TEST_F(MeshObject, SubMeshRecordStartsWithADrawRange)
{
    SubMesh sub;
    sub.topology = kPrimitiveLines;
    sub.firstByte = 8;
    sub.indexCount = 6;
    sub.firstVertex = 2;
    sub.vertexCount = 5;
    const DrawBuffersRange& range = sub.AsDrawRange();
    EXPECT_EQ(range.topology, kPrimitiveLines);
    EXPECT_EQ(range.firstIndexByte, 8u);
    EXPECT_EQ(range.indexCount, 6u);
    EXPECT_EQ(range.firstVertex, 2u);
    EXPECT_EQ(range.vertexCount, 5u);
    EXPECT_EQ(range.instanceCount, 0u);
}

TEST_F(MeshObject, EditingAPayloadANodeHoldsCopiesOnce)
{
    Mesh* mesh = NewMesh();
    mesh->GetWritableSharedMeshData().m_VertexData.Resize(2, Bit(kShaderChannelVertex));
    const SharedMeshData* original = &mesh->GetSharedMeshData();
    EXPECT_EQ(&mesh->GetWritableSharedMeshData(), original); // sole holder: no copy

    MeshRenderingData node;
    node.Init(*mesh, nullptr, 7, nullptr);
    EXPECT_EQ(node.sharedMeshData, original);
    EXPECT_EQ(original->GetRefCount(), 2);

    SharedMeshData& edited = mesh->GetWritableSharedMeshData();
    EXPECT_NE(&edited, original);
    edited.m_VertexData.Resize(4, Bit(kShaderChannelNormal));
    edited.m_SubMeshes.push_back(SubMesh());
    EXPECT_EQ(node.sharedMeshData->m_VertexData.GetVertexCount(), 2u);
    EXPECT_EQ(node.sharedMeshData->m_VertexData.GetChannelMask(), Bit(kShaderChannelVertex));
    EXPECT_EQ(node.sharedMeshData->m_SubMeshes.size(), 1u);
    EXPECT_EQ(original->GetRefCount(), 1);
    EXPECT_EQ(&mesh->GetWritableSharedMeshData(), &edited); // the second edit copies no more
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    node.Release();
    EXPECT_EQ(node.sharedMeshData, nullptr);
}

TEST_F(MeshObject, SubMeshIndexAndIndexPointerStayInRange)
{
    Mesh* mesh = NewMesh();
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_SubMeshes.resize_initialized(3);
    data.m_IndexBuffer.resize_initialized(8, 0);
    data.m_SubMeshes[1].firstByte = 4;
    data.m_SubMeshes[2].firstByte = 8; // at the end of the buffer
    struct Case
    {
        int in, out;
    } cases[] = {{5, 2}, {2, 2}, {0, 0}, {-1, 0}, {-100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(mesh->GetSubMeshIndex(c.in), c.out) << c.in;
    EXPECT_EQ(mesh->GetSubMeshBuffer16(1), reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + 4));
    EXPECT_EQ(mesh->GetSubMeshBuffer16(2), nullptr);
    EXPECT_EQ(mesh->GetSubMeshBuffer16(3), nullptr);
    EXPECT_EQ(mesh->GetSubMeshBuffer16(-1), nullptr);
    data.m_SubMeshes.clear();
    EXPECT_EQ(mesh->GetSubMeshIndex(4), 0);
    EXPECT_EQ(mesh->GetSubMeshIndex(-3), 0);
    data.m_SubMeshes.resize_initialized(1);
    data.m_IndexBuffer.clear();
    EXPECT_EQ(mesh->GetSubMeshBuffer16(0), nullptr);
}

TEST_F(MeshObject, ChannelIteratorsCheckFormatAndDimension)
{
    Mesh* mesh = UploadedMesh();
    StrideIterator<Vector3f> begin = mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    StrideIterator<Vector3f> end = mesh->GetChannelEnd<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    ASSERT_FALSE(begin.IsNull());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(end.GetPointer()) - reinterpret_cast<uint8_t*>(begin.GetPointer()), 3 * 20);
    EXPECT_TRUE((mesh->GetChannelBegin<Vector4f>(kShaderChannelVertex, kChannelFormatFloat, 4).IsNull()));
    EXPECT_TRUE((mesh->GetChannelBegin<float>(kShaderChannelTexCoord0, kChannelFormatFloat16, 2).IsNull()));
    EXPECT_EQ((mesh->GetChannelBegin<float>(kShaderChannelColor, kChannelFormatColor, 1).GetStride()), 0u);
}

TEST_F(MeshObject, CleanupRunsItsStepsInOrder)
{
    RecordingPhysics physics;
    SetIPhysics(&physics);
    Mesh* mesh = UploadedMesh();
    mesh->SetMeshUsageFlags(CollisionMeshData::kUsageTriangleMesh | CollisionMeshData::kUsageConvexMesh);
    mesh->AwakeFromLoadThreaded();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(mesh->GetMeshID(), 1u);

    MeshUserProbe* users[2] = {ProduceObject<MeshUserProbe>(), ProduceObject<MeshUserProbe>()};
    users[0]->label = "first";
    users[1]->label = "second";
    for (MeshUserProbe* u : users)
        mesh->AddObjectUser(u->node);
    RecordingIntermediateUser intermediate;
    mesh->GetIntermediateUsers().AddUser(intermediate);
    GfxBuffer* index = mesh->GetSharedMeshRenderingData()->GetIndexBuffer();
    const size_t liveBefore = device->LiveBufferCount();
    MeshEvents().clear();
    device->Log().Clear();

    mesh->MainThreadCleanup();
    EXPECT_EQ(MeshEvents(), (std::vector<std::string>{"first deleted Mesh linked yes", "second deleted Mesh linked yes",
                                                      "intermediate deleted", "physics release triangles",
                                                      "physics release convex"}));
    for (MeshUserProbe* u : users)
        EXPECT_FALSE(u->node.IsInList());
    EXPECT_FALSE(intermediate.IsLinked());
    EXPECT_EQ(mesh->GetObjectUserCount(), 0u);
    EXPECT_EQ(mesh->GetCollisionMesh().GetTriangleMesh(), nullptr);
    EXPECT_EQ(device->Log().Count("DeleteBuffer"), 2u);
    EXPECT_EQ(device->LiveBufferCount(), liveBefore - 2);
    EXPECT_EQ(device->IdOf(index), 0);
    EXPECT_EQ(mesh->GetSharedMeshRenderingData(), nullptr);
    EXPECT_TRUE(mesh->GetVerticesDirty() && mesh->GetIndicesDirty());
    EXPECT_EQ(mesh->GetMeshID(), 0u);

    Destroy(mesh); // the clean-up is not repeated: each user heard of the deletion once
    EXPECT_EQ(MeshEvents().size(), 5u);
    for (MeshUserProbe* u : users)
        DestroySingleObject(u);
}

TEST_F(MeshObject, MeshIdsStartAtOneAndAreReused)
{
    Mesh* a = NewMesh();
    Mesh* b = NewMesh();
    a->AwakeFromLoad(kDefaultAwakeFromLoad);
    b->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(a->GetMeshID(), 1u);
    EXPECT_EQ(b->GetMeshID(), 2u);
    a->AwakeFromLoad(kDefaultAwakeFromLoad); // kept on a second awake
    EXPECT_EQ(a->GetMeshID(), 1u);
    Destroy(a);
    Mesh* c = NewMesh();
    c->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(c->GetMeshID(), 1u);
}

TEST_F(MeshObject, CollisionMeshesFollowUsageFlagsAndThePhysicsModule)
{
    Mesh* mesh = NewMesh();
    mesh->SetMeshUsageFlags(CollisionMeshData::kUsageConvexMesh);
    mesh->AwakeFromLoadThreaded(); // no physics module: nothing is built
    EXPECT_EQ(mesh->GetSharedPxConvexMesh(), nullptr);
    mesh->GetCollisionMesh().VertexDataHasChanged();
    EXPECT_FALSE(mesh->GetCollisionMesh().NeedsRebuild());

    RecordingPhysics physics;
    SetIPhysics(&physics);
    mesh->AwakeFromLoadThreaded();
    EXPECT_EQ(MeshEvents(), (std::vector<std::string>{"physics build convex"}));
    EXPECT_EQ(mesh->GetSharedPxConvexMesh(), &physics.convexMesh);
    EXPECT_EQ(mesh->GetSharedPxMesh(), &physics.triangleMesh);
    EXPECT_EQ(MeshEvents().size(), 2u);
    mesh->GetCollisionMesh().VertexDataHasChanged();
    EXPECT_TRUE(mesh->GetCollisionMesh().NeedsRebuild());
    Destroy(mesh); // while the module is there: both meshes go back to it
    EXPECT_EQ(MeshEvents().size(), 4u);
}

TEST_F(MeshObject, ColourSwizzlingFollowsTheCapability)
{
    Mesh* mesh = NewMesh();
    mesh->GetWritableSharedMeshData().m_VertexData.Resize(1, Bit(kShaderChannelVertex) | Bit(kShaderChannelColor));
    GetGraphicsCaps().needsVertexColorSwizzle = true;
    mesh->SwizzleVertexColorsIfNeeded(true);
    EXPECT_TRUE(mesh->GetVertexColorsSwizzled());
    GetGraphicsCaps().needsVertexColorSwizzle = false;
    mesh->SwizzleVertexColorsIfNeeded(true);
    EXPECT_FALSE(mesh->GetVertexColorsSwizzled());
    GetGraphicsCaps().needsVertexColorSwizzle = true;
    mesh->SwizzleVertexColorsIfNeeded(false);
    mesh->UnswizzleVertexColors(true);
    EXPECT_FALSE(mesh->GetVertexColorsSwizzled());

    // Colours not in the Color format are never marked swizzled.
    mesh->SwizzleVertexColorsIfNeeded(true);
    mesh->GetWritableSharedMeshData().m_VertexData.Resize(1, Bit(kShaderChannelColor), 0,
                                                          VertexLayouts::kVertexStreamsDefault,
                                                          DefaultWith(kShaderChannelColor, kChannelFormatFloat, 4));
    mesh->SwizzleVertexColorsIfNeeded(true);
    EXPECT_FALSE(mesh->GetVertexColorsSwizzled());
}

TEST_F(MeshObject, RenderingDataCopiesLeaveTheBuffersToTheMesh)
{
    Mesh* mesh = UploadedMesh();
    SharedMeshRenderingData* first = mesh->GetSharedMeshRenderingData();
    GfxBuffer* stream = first->GetVertexStream(0).buffer;
    GfxBuffer* index = first->GetIndexBuffer();

    MeshRenderingData node;
    node.Init(*mesh, nullptr, 1, nullptr);
    mesh->UnshareMeshRenderingData();
    SharedMeshRenderingData* second = mesh->GetSharedMeshRenderingData();
    ASSERT_NE(second, first);
    EXPECT_TRUE(second->OwnsBuffers());
    EXPECT_FALSE(first->OwnsBuffers());
    EXPECT_EQ(second->GetVertexStream(0).buffer, stream);
    EXPECT_EQ(second->GetIndexBuffer(), index);
    EXPECT_EQ(second->GetVertexFormat(), first->GetVertexFormat());

    // The node still draws with the old object's handles; releasing it deletes none of them.
    MeshBuffers buffers;
    ASSERT_TRUE(node.ExtractMeshBuffers(Bit(kShaderChannelVertex), buffers));
    EXPECT_EQ(buffers.vertexStreams[0].buffer, stream);
    device->Log().Clear();
    node.Release();
    EXPECT_EQ(device->Log().Count("DeleteBuffer"), 0u);
    EXPECT_NE(device->IdOf(stream), 0);
    EXPECT_NE(device->IdOf(index), 0);

    // A second copy made while a node holds the new object moves ownership again.
    node.Init(*mesh, nullptr, 1, nullptr);
    mesh->UnshareMeshRenderingData();
    node.Release();
    EXPECT_EQ(device->Log().Count("DeleteBuffer"), 0u);

    // The mesh's own clean-up deletes each buffer exactly once.
    mesh->MainThreadCleanup();
    EXPECT_EQ(device->Log().Count("DeleteBuffer"), 2u);
    EXPECT_EQ(device->IdOf(stream), 0);
}

TEST_F(MeshObject, ExtractMeshBuffersForOneDraw)
{
    GetGraphicsCaps().requiredShaderChannels = Bit(kShaderChannelColor);
    Mesh* mesh = UploadedMesh();
    SharedMeshRenderingData& rendering = *mesh->GetSharedMeshRenderingData();
    MeshRenderingData node;
    node.Init(*mesh, nullptr, 3, nullptr);

    const uint32_t required = Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0);
    MeshBuffers buffers;
    ASSERT_TRUE(node.ExtractMeshBuffers(required, buffers));
    EXPECT_EQ(buffers.indexBuffer, rendering.GetIndexBuffer());
    ASSERT_EQ(buffers.vertexStreamCount, 2);
    EXPECT_EQ(buffers.vertexStreams[0].buffer, rendering.GetVertexStream(0).buffer);
    EXPECT_EQ(buffers.vertexStreams[0].stride, 20u);
    EXPECT_EQ(device->BufferBytes(buffers.vertexStreams[1].buffer).size(), 4u * 8);
    EXPECT_EQ(LastDeclaration(), "{VERTEX:0/0/0x3 COLOR:1/0/2x4 TEXCOORD:0/12/0x2}");
    EXPECT_NE(buffers.vertexDecl, nullptr);
    node.Release();

    // The skinned-vertex override replaces stream 0's buffer and keeps its stride.
    GfxBuffer* skinned = device->CreateVertexBuffer();
    node.Init(*mesh, nullptr, 3, skinned);
    ASSERT_TRUE(node.ExtractMeshBuffers(Bit(kShaderChannelVertex), buffers));
    EXPECT_EQ(buffers.vertexStreamCount, 1);
    EXPECT_EQ(buffers.vertexStreams[0].buffer, skinned);
    EXPECT_EQ(buffers.vertexStreams[0].stride, 20u);
    node.Release();

    // An additional mesh's colour stream follows the mesh's: no default stream is needed.
    Mesh* colours = NewMesh();
    colours->GetWritableSharedMeshData().m_VertexData.Resize(3, Bit(kShaderChannelColor));
    SharedMeshRenderingData& extra = *colours->GetSharedMeshRenderingData();
    extra.GetVertexStream(0) = {device->CreateVertexBuffer(), 4};
    extra.SetVertexFormat(GetMeshVertexFormatManager()->GetMeshVertexFormat(colours->GetVertexData().GetChannelsInfo()));
    node.Init(*mesh, colours, 3, nullptr);
    ASSERT_TRUE(node.ExtractMeshBuffers(required, buffers));
    ASSERT_EQ(buffers.vertexStreamCount, 2);
    EXPECT_EQ(buffers.vertexStreams[1].buffer, extra.GetVertexStream(0).buffer);
    EXPECT_EQ(LastDeclaration(), "{VERTEX:0/0/0x3 COLOR:1/0/2x4 TEXCOORD:0/12/0x2}");
    node.Release();

    // A mesh of 0 vertices extracts nothing.
    mesh->GetWritableSharedMeshData().m_VertexData.Resize(0, 0);
    node.Init(*mesh, nullptr, 3, nullptr);
    buffers.vertexStreamCount = 3;
    EXPECT_FALSE(node.ExtractMeshBuffers(required, buffers));
    EXPECT_EQ(buffers.vertexStreamCount, 0);
    EXPECT_EQ(buffers.indexBuffer, nullptr);
    EXPECT_EQ(buffers.vertexDecl, nullptr);
    node.Release();
}

TEST_F(MeshObject, IntermediateUsersHearBoundsAndDeletion)
{
    IntermediateUsers users;
    RecordingIntermediateUser a, b;
    users.AddUser(a);
    users.AddUser(b);
    users.Notify(IntermediateUsers::kBoundsChanged);
    EXPECT_EQ(MeshEvents(), (std::vector<std::string>{"intermediate bounds", "intermediate bounds"}));
    EXPECT_EQ(users.Count(), 2u);
    users.NotifyAndClear(IntermediateUsers::kDeleted);
    EXPECT_EQ(MeshEvents().size(), 4u);
    EXPECT_EQ(users.Count(), 0u);
    EXPECT_FALSE(a.IsLinked());
}

TEST_F(MeshObject, NewPayloadArraysStartEmpty)
{
    SharedMeshData data;
    EXPECT_TRUE(data.m_IndexBuffer.empty());
    EXPECT_TRUE(data.m_Skin1.empty());
    EXPECT_TRUE(data.m_BindPose.empty());
    EXPECT_TRUE(NewMesh()->GetSharedMeshData().m_IndexBuffer.empty());
}

TEST_F(MeshObject, JobsReadTheirSnapshotWhileTheMeshIsEdited)
{
    Mesh* mesh = NewMesh();
    VertexData& vertices = mesh->GetWritableSharedMeshData().m_VertexData;
    vertices.Resize(64, Bit(kShaderChannelVertex));
    for (unsigned i = 0; i < 64; ++i)
        WriteAt<float>(vertices, kShaderChannelVertex, i, 0, float(i));

    const int kJobs = 4;
    std::vector<MeshRenderingData> nodes(kJobs);
    for (MeshRenderingData& node : nodes)
        node.Init(*mesh, nullptr, 1, nullptr);
    std::vector<float> sums(kJobs, 0.0f);
    std::vector<std::thread> jobs;
    for (int j = 0; j < kJobs; ++j)
        jobs.emplace_back([&, j] {
            const VertexData& snapshot = nodes[j].sharedMeshData->m_VertexData;
            for (unsigned i = 0; i < snapshot.GetVertexCount(); ++i)
                sums[j] += ReadAt<float>(snapshot, kShaderChannelVertex, i);
            nodes[j].Release();
        });
    // Meanwhile the main thread edits: each edit sees a private copy, never the jobs' payload.
    for (int round = 0; round < 50; ++round)
    {
        VertexData& edited = mesh->GetWritableSharedMeshData().m_VertexData;
        WriteAt<float>(edited, kShaderChannelVertex, 0, 0, -1000.0f * float(round + 1));
    }
    for (std::thread& t : jobs)
        t.join();
    for (float sum : sums)
        EXPECT_EQ(sum, 63.0f * 64.0f / 2.0f);
    EXPECT_EQ(mesh->GetSharedMeshData().GetRefCount(), 1);
}
