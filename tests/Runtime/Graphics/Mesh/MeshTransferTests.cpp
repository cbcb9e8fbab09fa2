#include "tests/Runtime/Graphics/Mesh/MeshAssetFixture.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <string>

using namespace meshtest;

namespace
{
std::vector<uint8_t> AsBytes(const dynamic_array<uint8_t>& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

// Reads only the data fields of a stored mesh, by name.
struct StoredMeshFields
{
    static const char* GetTypeString() { return "Mesh"; }
    dynamic_array<uint8_t> m_IndexBuffer = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<BoneInfluence> m_Skin = dynamic_array<BoneInfluence>(kMemTempAlloc);
    uint32_t vertexCount = 0;
    CompressedMesh m_CompressedMesh;
    struct Block
    {
        static const char* GetTypeString() { return "VertexData"; }
        uint32_t m_VertexCount = 0;
        template <class T>
        void Transfer(T& t)
        {
            t.Transfer(m_VertexCount, "m_VertexCount");
        }
    } m_VertexData;
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(m_IndexBuffer, "m_IndexBuffer");
        t.Transfer(m_Skin, "m_Skin");
        t.Transfer(m_VertexData, "m_VertexData");
        t.Transfer(m_CompressedMesh, "m_CompressedMesh");
    }
};

// The layout of older files: sub-meshes of version 1 and separate vertex arrays (mesh version 5).
struct OldSubMesh
{
    static const char* GetTypeString() { return "SubMesh"; }
    uint32_t firstByte = 0, indexCount = 0;
    int32_t topology = 0;
    uint32_t firstVertex = 0, vertexCount = 0;
    AABB localAABB;
    uint32_t isTriStrip = 0;
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(1);
        t.Transfer(firstByte, "firstByte");
        t.Transfer(indexCount, "indexCount");
        t.Transfer(topology, "topology");
        t.Transfer(firstVertex, "firstVertex");
        t.Transfer(vertexCount, "vertexCount");
        t.Transfer(localAABB, "localAABB");
        t.Transfer(isTriStrip, "isTriStrip");
    }
};

struct OldMesh
{
    static const char* GetTypeString() { return "Mesh"; }
    ConstantString m_Name;
    std::vector<OldSubMesh> m_SubMeshes;
    uint8_t m_MeshCompression = 0;
    dynamic_array<uint8_t> m_IndexBuffer = dynamic_array<uint8_t>(kMemTempAlloc);
    std::vector<Vector3f> m_Vertices, m_Normals;
    std::vector<Vector2f> m_UV, m_UV1;
    std::vector<Vector4f> m_Tangents;
    std::vector<meshserialize::StoredColor> m_Colors;
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(5);
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_SubMeshes, "m_SubMeshes");
        t.Transfer(m_MeshCompression, "m_MeshCompression");
        t.Align();
        t.Transfer(m_IndexBuffer, "m_IndexBuffer");
        t.Align();
        t.Transfer(m_Vertices, "m_Vertices");
        t.Transfer(m_UV, "m_UV");
        t.Transfer(m_UV1, "m_UV1");
        t.Transfer(m_Tangents, "m_Tangents");
        t.Transfer(m_Normals, "m_Normals");
        t.Transfer(m_Colors, "m_Colors");
    }
};

template <class T>
dynamic_array<uint8_t> WriteValue(T& value, TypeTree& tree)
{
    tree.Reset();
    ProxyTransfer proxy(tree, 0, &value, int(sizeof(T)));
    proxy.Transfer(value, "Base");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    value.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <class T>
void SafeReadValue(T& value, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(value, "Base");
}
} // namespace

class MeshTransfer : public MeshAssetFixture
{
protected:
    // Every stored part filled: two sub-meshes, skin, bind poses, hashes, blend shapes, flags.
    Mesh* RichMesh()
    {
        const uint32_t channels = Bit(kShaderChannelNormal) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0);
        Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, {0, 1, 2, 0, 2, 3, 1, 2}, channels);
        SetIndices(*mesh, {0, 1, 2, 0, 2, 3, 1, 2}, {{kPrimitiveTriangles, 0, 6}, {kPrimitiveLines, 6, 2}});
        mesh->SetName("rich");
        VertexData& v = mesh->GetWritableSharedMeshData().m_VertexData;
        for (unsigned i = 0; i < 4; ++i)
        {
            WriteAt<float>(v, kShaderChannelNormal, i, 2, 1.0f);
            WriteAt<uint8_t>(v, kShaderChannelColor, i, 0, uint8_t(10 + i));
            WriteAt<float>(v, kShaderChannelTexCoord0, i, 1, 0.5f * float(i));
        }
        BoneInfluence skin[4];
        for (int i = 0; i < 4; ++i)
        {
            skin[i].weight[0] = 1;
            skin[i].boneIndex[0] = i % 2;
        }
        mesh->SetBoneWeights(skin, 4);
        Matrix4x4f poses[2];
        poses[1].Get(0, 1) = 7;
        poses[1].Get(2, 3) = -3;
        mesh->SetBindPoses(poses, 2);
        const uint32_t hashes[2] = {111, 222};
        mesh->SetBoneNameHashes(hashes, 2);
        mesh->SetRootBoneNameHash(333);
        BlendShapeData& shapes = mesh->GetWritableBlendShapeData();
        BlendShapeVertex sv;
        sv.vertex = Vector3f(0, 0, 2);
        sv.normal = Vector3f(0, 1, 0);
        sv.index = 3;
        shapes.vertices.push_back(sv);
        shapes.shapes.push_back({0, 1, true, false});
        MeshBlendShapeChannel channel;
        channel.name = ConstantString("smile", kMemString);
        channel.nameHash = 0xABCD;
        channel.frameIndex = 0;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
        mesh->SetIsReadable(false);
        mesh->SetKeepIndices(true);
        mesh->SetMeshUsageFlags(6);
        mesh->RecalculateBounds();
        return mesh;
    }
};

TEST_F(MeshTransfer, RawRoundTripIsByteIdentical)
{
    Mesh* mesh = RichMesh();
    const dynamic_array<uint8_t> bytes = Write(*mesh);
    Mesh* back = Make();
    ASSERT_TRUE(Read(*back, bytes));
    EXPECT_EQ(AsBytes(bytes), AsBytes(Write(*back)));

    const SharedMeshData& a = mesh->GetSharedMeshData();
    const SharedMeshData& b = back->GetSharedMeshData();
    ASSERT_EQ(a.m_VertexData.GetDataSize(), b.m_VertexData.GetDataSize());
    EXPECT_EQ(0, std::memcmp(a.m_VertexData.GetDataPtr(), b.m_VertexData.GetDataPtr(), a.m_VertexData.GetDataSize()));
    EXPECT_EQ(AsBytes(a.m_IndexBuffer), AsBytes(b.m_IndexBuffer));
    ASSERT_EQ(2, back->GetSubMeshCount());
    EXPECT_EQ(kPrimitiveLines, back->GetSubMeshFast(1).topology);
    EXPECT_EQ(12u, back->GetSubMeshFast(1).firstByte);
    EXPECT_EQ(mesh->GetSubMeshFast(0).localAABB.GetExtent().y, back->GetSubMeshFast(0).localAABB.GetExtent().y);
    EXPECT_EQ(0, std::memcmp(a.m_Skin.data(), b.m_Skin.data(), sizeof(BoneInfluence) * 4));
    ASSERT_EQ(2u, b.m_BindPose.size());
    EXPECT_EQ(0, std::memcmp(a.m_BindPose.data(), b.m_BindPose.data(), sizeof(Matrix4x4f) * 2));
    EXPECT_EQ(222u, back->GetBoneNameHashes()[1]);
    EXPECT_EQ(333u, back->GetRootBoneNameHash());
    ASSERT_EQ(1u, back->GetBlendShapeData().channels.size());
    EXPECT_STREQ("smile", back->GetBlendShapeData().channels[0].name.c_str());
    EXPECT_EQ(0xABCDu, back->GetBlendShapeData().channels[0].nameHash);
    EXPECT_EQ(3u, back->GetBlendShapeData().vertices[0].index);
    EXPECT_TRUE(back->GetBlendShapeData().shapes[0].hasNormals);
    EXPECT_EQ(1.5f, back->GetLocalAABB().GetExtent().z); // the blend shape's vertex at z 3
    EXPECT_EQ(1.5f, back->GetLocalAABB().GetCenter().z);
    EXPECT_FALSE(back->GetIsReadable());
    EXPECT_TRUE(back->GetKeepIndices());
    EXPECT_EQ(6, back->GetMeshUsageFlags());
    EXPECT_STREQ("rich", back->GetName());
}

TEST_F(MeshTransfer, TypeTreeFieldsAndMatrixRows)
{
    Mesh* mesh = RichMesh();
    TypeTree tree;
    Tree(*mesh, tree);
    std::string top, matrix;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        top += std::string(it.Type().c_str()) + " " + it.Name() + " " + std::to_string(it.GetNode().m_MetaFlag & 1) + "\n";
    EXPECT_EQ("string m_Name 1\n"
              "vector m_SubMeshes 1\n"
              "BlendShapeData m_Shapes 1\n"
              "vector m_BindPose 1\n"
              "vector m_BoneNameHashes 1\n"
              "unsigned int m_RootBoneNameHash 1\n"
              "UInt8 m_MeshCompression 1\n"
              "bool m_IsReadable 1\n"
              "bool m_KeepVertices 1\n"
              "bool m_KeepIndices 1\n"
              "vector m_IndexBuffer 1\n"
              "vector m_Skin 1\n"
              "VertexData m_VertexData 1\n"
              "CompressedMesh m_CompressedMesh 1\n"
              "AABB m_LocalAABB 1\n"
              "int m_MeshUsageFlags 1\n"
              "vector m_BakedConvexCollisionMesh 1\n"
              "vector m_BakedTriangleCollisionMesh 1\n",
              top);
    EXPECT_EQ("Mesh", std::string(tree.Root().Type().c_str()));
    EXPECT_EQ(8, tree.Root().GetNode().m_Version);
    std::string names;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        if (std::string(it.Type().c_str()) == "Matrix4x4f")
        {
            for (TypeTreeIterator e = it.Children(); e; e = e.Next())
                names += std::string(e.Name()) + " ";
            break;
        }
        if (std::string(it.Type().c_str()) == "SubMesh")
        {
            EXPECT_EQ(2, it.GetNode().m_Version);
        }
        if (std::string(it.Name()) == "vertex" || std::string(it.Name()) == "tangent")
        {
            EXPECT_NE(0, it.GetNode().m_MetaFlag & kTransferMetaFlag0x200000);
        }
    }
    EXPECT_EQ("e00 e01 e02 e03 e10 e11 e12 e13 e20 e21 e22 e23 e30 e31 e32 e33 ", names);

    // Row by row: element (0, 1) is the second stored float, memory index 4.
    serializetest::Holder<Matrix4x4f> holder;
    holder.value.Get(0, 1) = 7;
    holder.value.Get(1, 0) = 9;
    const dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(holder);
    float stored[16];
    ASSERT_EQ(64u, bytes.size());
    std::memcpy(stored, bytes.data(), 64);
    EXPECT_EQ(7.0f, stored[1]);
    EXPECT_EQ(9.0f, stored[4]);
}

TEST_F(MeshTransfer, CompressedMeshesStoreOnlyThePackedForm)
{
    Mesh* mesh = RichMesh();
    mesh->SetMeshCompression(2);
    TypeTree tree;
    Tree(*mesh, tree);
    StoredMeshFields stored;
    SafeRead(*reinterpret_cast<Mesh*>(Make()), tree, Write(*mesh)); // the tree reads its own bytes
    SafeReadValue(stored, tree, Write(*mesh));
    EXPECT_TRUE(stored.m_IndexBuffer.empty());
    EXPECT_TRUE(stored.m_Skin.empty());
    EXPECT_EQ(0u, stored.m_VertexData.m_VertexCount);
    EXPECT_EQ(12u, stored.m_CompressedMesh.m_Vertices.m_NumItems);
    EXPECT_EQ(8u, stored.m_CompressedMesh.m_Triangles.m_NumItems);

    // A clone carries the raw data and an empty packed form.
    StoredMeshFields cloned;
    SafeReadValue(cloned, tree, Write(*mesh, kCopyObjectTransfer));
    EXPECT_EQ(16u, cloned.m_IndexBuffer.size());
    EXPECT_EQ(4u, cloned.m_Skin.size());
    EXPECT_EQ(4u, cloned.m_VertexData.m_VertexCount);
    EXPECT_EQ(0u, cloned.m_CompressedMesh.m_Vertices.m_NumItems);

    // Reading the compressed form rebuilds vertices, indices and skin.
    Mesh* back = Make();
    ASSERT_TRUE(Read(*back, Write(*mesh)));
    EXPECT_EQ(4u, back->GetVertexCount());
    EXPECT_EQ(AsBytes(mesh->GetSharedMeshData().m_IndexBuffer), AsBytes(back->GetSharedMeshData().m_IndexBuffer));
    EXPECT_EQ(4u, back->GetSharedMeshData().m_Skin.size());
    EXPECT_EQ(1, back->GetSharedMeshData().m_Skin[3].boneIndex[0]);
    EXPECT_NEAR(1.0f, ReadAt<float>(back->GetVertexData(), kShaderChannelVertex, 2, 1), 1e-4f);
    EXPECT_EQ(13, ReadAt<uint8_t>(back->GetVertexData(), kShaderChannelColor, 3, 0));
}

TEST_F(MeshTransfer, DeviceOrderColoursSurviveWriting)
{
    GetGraphicsCaps().needsVertexColorSwizzle = true;
    Mesh* mesh = RichMesh();
    mesh->SwizzleVertexColorsIfNeeded(true);
    ASSERT_TRUE(mesh->GetVertexColorsSwizzled());
    const dynamic_array<uint8_t> bytes = Write(*mesh);
    EXPECT_TRUE(mesh->GetVertexColorsSwizzled());
    Mesh* back = Make();
    ASSERT_TRUE(Read(*back, bytes));
    EXPECT_EQ(12, ReadAt<uint8_t>(back->GetVertexData(), kShaderChannelColor, 2, 0));
    GetGraphicsCaps().needsVertexColorSwizzle = false;
}

TEST_F(MeshTransfer, SwappedFilesSwapIndicesAndVertexComponents)
{
    Mesh* mesh = RichMesh();
    const dynamic_array<uint8_t> native = Write(*mesh);
    // A big-endian file: the swapping writer swaps the stored words, the index and vertex bytes
    // are swapped here first.
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    meshserialize::ByteSwapIndices(data.m_IndexBuffer);
    data.m_VertexData.SwapEndianess();
    const dynamic_array<uint8_t> swapped = Write<true>(*mesh);
    EXPECT_EQ(data.m_IndexBuffer[0 + 1], 0); // index 0 of the file: bytes 0x00 0x00
    EXPECT_EQ(data.m_IndexBuffer[2 * 2 + 1], 2); // index 2 is stored 0x00 0x02
    Mesh* back = Make();
    ASSERT_TRUE(Read<true>(*back, swapped));
    EXPECT_EQ(AsBytes(native), AsBytes(Write(*back)));
    EXPECT_EQ(1.0f, ReadAt<float>(back->GetVertexData(), kShaderChannelVertex, 2, 1));
    EXPECT_EQ(2u, back->GetSharedMeshData().m_IndexBuffer[4]);
    EXPECT_EQ(333u, back->GetRootBoneNameHash());
    // The tolerant reader swaps the same way when the transfer asks for byte swapping.
    TypeTree tree;
    Tree(*back, tree);
    Mesh* tolerant = Make();
    SafeRead(*tolerant, tree, swapped, kSwapByteOrderTransfer);
    EXPECT_EQ(AsBytes(native), AsBytes(Write(*tolerant)));

    dynamic_array<uint8_t> one(kMemTempAlloc);
    one.push_back(7);
    meshserialize::ByteSwapIndices(one);
    EXPECT_EQ(7, one[0]);
}

TEST_F(MeshTransfer, OlderLayoutsThroughTheTolerantReader)
{
    OldMesh old;
    old.m_Name = ConstantString("old", kMemString);
    OldSubMesh strip;
    strip.indexCount = 3;
    strip.topology = 12345;
    strip.isTriStrip = 7;
    old.m_SubMeshes = {strip, OldSubMesh()};
    for (uint8_t b : {0, 0, 1, 0, 3, 0})
        old.m_IndexBuffer.push_back(b);
    old.m_Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    old.m_Normals = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    old.m_Colors = {{0x04030201u}, {0xFFFFFFFFu}};
    TypeTree tree;
    const dynamic_array<uint8_t> bytes = WriteValue(old, tree);

    Mesh* mesh = Make();
    LogRecorder log;
    SafeRead(*mesh, tree, bytes);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    ASSERT_EQ(2, mesh->GetSubMeshCount());
    EXPECT_EQ(kPrimitiveTriangleStrip, mesh->GetSubMeshFast(0).topology);
    EXPECT_EQ(kPrimitiveTriangles, mesh->GetSubMeshFast(1).topology);
    const VertexData& v = mesh->GetVertexData();
    EXPECT_EQ(4u, v.GetVertexCount());
    EXPECT_EQ(Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelColor), v.GetChannelMask());
    EXPECT_EQ(1.0f, ReadAt<float>(v, kShaderChannelVertex, 3, 1));
    EXPECT_EQ(1.0f, ReadAt<float>(v, kShaderChannelNormal, 3, 0));
    EXPECT_EQ(3, ReadAt<uint8_t>(v, kShaderChannelColor, 0, 2));
    EXPECT_EQ(255, ReadAt<uint8_t>(v, kShaderChannelColor, 1, 3));
    for (unsigned i : {2u, 3u})
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_EQ(0, ReadAt<uint8_t>(v, kShaderChannelColor, i, k));
    EXPECT_STREQ("old", mesh->GetName());
}

TEST_F(MeshTransfer, TolerantReadOfTheCurrentLayout)
{
    Mesh* mesh = RichMesh();
    TypeTree tree;
    Tree(*mesh, tree);
    Mesh* back = Make();
    SafeRead(*back, tree, Write(*mesh));
    EXPECT_EQ(AsBytes(Write(*mesh)), AsBytes(Write(*back)));

    // Compressed data without its packed field keeps the mesh's vertices, silently.
    mesh->SetMeshCompression(1);
    const dynamic_array<uint8_t> compressed = Write(*mesh);
    Tree(*mesh, tree);
    Mesh* other = MakeMesh({{1, 2, 3}}, {0});
    LogRecorder log;
    SafeRead(*other, tree, compressed);
    EXPECT_EQ(4u, other->GetVertexCount());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MeshTransfer, LoadedMeshesThatFailTheChecksAreEmptied)
{
    using Fault = void (*)(Mesh&);
    struct Case
    {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"sub-mesh range", [](Mesh& m) { m.GetWritableSharedMeshData().m_SubMeshes[1].indexCount = 3; }},
        {"sub-mesh start", [](Mesh& m) { m.GetWritableSharedMeshData().m_SubMeshes[0].firstByte = 0xFFFFFFF0u; }},
        {"odd sub-mesh start", [](Mesh& m) { m.GetWritableSharedMeshData().m_SubMeshes[1].firstByte = 11; }},
        {"index", [](Mesh& m) { m.GetWritableSharedMeshData().m_IndexBuffer[14] = 4; }},
        {"skin length", [](Mesh& m) { m.GetWritableSharedMeshData().m_Skin.pop_back(); }},
        {"blend-shape index", [](Mesh& m) { m.GetWritableBlendShapeData().vertices[0].index = 4; }},
        {"shape range", [](Mesh& m) { m.GetWritableBlendShapeData().shapes[0].vertexCount = 2; }},
        {"channel range", [](Mesh& m) { m.GetWritableBlendShapeData().channels[0].frameCount = 2; }},
        {"channel start", [](Mesh& m) { m.GetWritableBlendShapeData().channels[0].frameIndex = -1; }},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = RichMesh();
        c.fault(*mesh);
        const dynamic_array<uint8_t> bytes = Write(*mesh);
        Mesh* back = Make();
        LogRecorder log;
        EXPECT_TRUE(Read(*back, bytes)) << c.what;
        ASSERT_EQ(1u, log.Count("Mesh 'rich' has invalid data")) << c.what;
        EXPECT_EQ(0u, back->GetVertexCount()) << c.what;
        ASSERT_EQ(1, back->GetSubMeshCount()) << c.what;
        EXPECT_EQ(0u, back->GetSubMeshFast(0).indexCount) << c.what;
        EXPECT_TRUE(back->GetSharedMeshData().m_IndexBuffer.empty()) << c.what;
        EXPECT_TRUE(back->GetSharedMeshData().m_Skin.empty()) << c.what;
        EXPECT_TRUE(back->GetBlendShapeData().vertices.empty()) << c.what;
    }
}

namespace
{
class StreamPhysics : public IPhysics
{
public:
    void* CreateNxMeshFromNxStream(bool convex, const void* data, size_t size) override
    {
        made.push_back(std::string(convex ? "convex " : "triangles ") +
                       std::string(static_cast<const char*>(data), size));
        return convex ? static_cast<void*>(&convexMesh) : static_cast<void*>(&triangleMesh);
    }
    std::vector<std::string> made;
    int convexMesh = 0, triangleMesh = 0;
};
} // namespace

TEST_F(MeshTransfer, BakedCollisionStreamsGoToThePhysicsModule)
{
    Mesh* mesh = RichMesh();
    dynamic_array<uint8_t> bytes = Write(*mesh);
    // The writer stores two empty arrays last; put baked streams in their place.
    ASSERT_EQ(0u, bytes[bytes.size() - 1] | bytes[bytes.size() - 5]);
    bytes.resize_uninitialized(bytes.size() - 8);
    for (uint8_t b : std::initializer_list<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0, 2, 0, 0, 0, 'x', 'y', 0, 0})
        bytes.push_back(b);
    Mesh* without = Make();
    ASSERT_TRUE(Read(*without, bytes)); // no physics module: the streams are dropped
    EXPECT_EQ(nullptr, without->GetCollisionMesh().GetConvexMesh());

    StreamPhysics physics;
    SetIPhysics(&physics);
    Mesh* back = Make();
    ASSERT_TRUE(Read(*back, bytes));
    EXPECT_EQ((std::vector<std::string>{"convex abc", "triangles xy"}), physics.made);
    EXPECT_EQ(&physics.convexMesh, back->GetCollisionMesh().GetConvexMesh());
    EXPECT_EQ(&physics.triangleMesh, back->GetCollisionMesh().GetTriangleMesh());
    back->GetCollisionMesh().Cleanup();
    SetIPhysics(nullptr);
}
