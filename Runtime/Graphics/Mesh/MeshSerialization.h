#pragma once
// The stored layout of Mesh (version 8) and of its records. Included by the source that
// instantiates the transferers and by code that transfers meshes directly.

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/VectorTransferTraits.h"

#include <type_traits>

class SafeBinaryRead;
class RemapPPtrTransfer;

namespace meshserialize
{
// Traits of a record transferred by a free function. kStoredAsInMemory: its stored bytes are its
// memory, without padding, so native arrays of it are read in one copy.
template <class T, bool kStoredAsInMemory>
struct RecordTraits
{
    typedef T value_type;
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = kStoredAsInMemory;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = kStoredAsInMemory ? sizeof(T) : 1;
};

// An older file's colour: "ColorRGBA32" version 2, one "rgba" word with r in its low byte.
struct StoredColor
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA32"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba");
    }
};

// Swaps the two bytes of every 16-bit index.
void ByteSwapIndices(dynamic_array<uint8_t>& indices);
// Fills the mesh's channels from the separate arrays of a mesh stored before version 6.
void ConvertOldVertexArrays(Mesh& mesh, const dynamic_array<Vector3f>& vertices, const dynamic_array<Vector2f>& uv,
                            const dynamic_array<Vector2f>& uv1, const dynamic_array<Vector4f>& tangents,
                            const dynamic_array<Vector3f>& normals, const dynamic_array<StoredColor>& colors);
} // namespace meshserialize

#define KORVO_MESH_RECORD_TRAITS(T, NAME, STORED_AS_IN_MEMORY)                                   \
    template <>                                                                                  \
    struct SerializeTraits<T> : meshserialize::RecordTraits<T, STORED_AS_IN_MEMORY>              \
    {                                                                                            \
        static const char* GetTypeString() { return NAME; }                                      \
        template <class TransferFunction>                                                        \
        static void Transfer(T& data, TransferFunction& transfer);                               \
    };

KORVO_MESH_RECORD_TRAITS(AABB, "AABB", true)
KORVO_MESH_RECORD_TRAITS(Matrix4x4f, "Matrix4x4f", false) // rows stored, columns in memory
KORVO_MESH_RECORD_TRAITS(SubMesh, "SubMesh", false)
KORVO_MESH_RECORD_TRAITS(BoneInfluence, "BoneInfluence", true)
KORVO_MESH_RECORD_TRAITS(BlendShapeVertex, "BlendShapeVertex", true)
KORVO_MESH_RECORD_TRAITS(MeshBlendShape, "MeshBlendShape", false) // padded in memory
KORVO_MESH_RECORD_TRAITS(MeshBlendShapeChannel, "MeshBlendShapeChannel", false)
KORVO_MESH_RECORD_TRAITS(BlendShapeData, "BlendShapeData", false)
#undef KORVO_MESH_RECORD_TRAITS
static_assert(sizeof(Vector3f) == 12 && sizeof(AABB) == 24 && sizeof(BlendShapeVertex) == 40 && sizeof(BoneInfluence) == 32,
              "records read in one copy have no padding");

template <class TransferFunction>
void SerializeTraits<AABB>::Transfer(AABB& box, TransferFunction& transfer)
{
    transfer.Transfer(box.m_Center, "m_Center");
    transfer.Transfer(box.m_Extent, "m_Extent");
}

// Stored row by row (e00, e01, ...) while memory holds the matrix column by column.
template <class TransferFunction>
void SerializeTraits<Matrix4x4f>::Transfer(Matrix4x4f& m, TransferFunction& transfer)
{
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            transfer.Transfer(m.Get(r, c), kNames[r * 4 + c]);
}

template <class TransferFunction>
void SerializeTraits<SubMesh>::Transfer(SubMesh& s, TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(s.firstByte, "firstByte");
    transfer.Transfer(s.indexCount, "indexCount");
    int32_t topology = int32_t(s.topology);
    transfer.Transfer(topology, "topology");
    s.topology = GfxPrimitiveType(topology); // fixed 32-bit underlying type: any stored value fits
    transfer.Transfer(s.firstVertex, "firstVertex");
    transfer.Transfer(s.vertexCount, "vertexCount");
    transfer.Transfer(s.localAABB, "localAABB");
    if (transfer.IsOldVersion(1))
    {
        uint32_t isTriStrip = 0;
        transfer.Transfer(isTriStrip, "isTriStrip");
        s.topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
    }
}

template <class TransferFunction>
void SerializeTraits<BoneInfluence>::Transfer(BoneInfluence& b, TransferFunction& transfer)
{
    static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
    static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(b.weight[i], kWeights[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(b.boneIndex[i], kBones[i]);
}

template <class TransferFunction>
void SerializeTraits<BlendShapeVertex>::Transfer(BlendShapeVertex& v, TransferFunction& transfer)
{
    transfer.Transfer(v.vertex, "vertex", kTransferMetaFlag0x200000);
    transfer.Transfer(v.normal, "normal", kTransferMetaFlag0x200000);
    transfer.Transfer(v.tangent, "tangent", kTransferMetaFlag0x200000);
    transfer.Transfer(v.index, "index");
}

template <class TransferFunction>
void SerializeTraits<MeshBlendShape>::Transfer(MeshBlendShape& s, TransferFunction& transfer)
{
    transfer.Transfer(s.firstVertex, "firstVertex");
    transfer.Transfer(s.vertexCount, "vertexCount");
    transfer.Transfer(s.hasNormals, "hasNormals");
    transfer.Transfer(s.hasTangents, "hasTangents");
    transfer.Align();
}

template <class TransferFunction>
void SerializeTraits<MeshBlendShapeChannel>::Transfer(MeshBlendShapeChannel& c, TransferFunction& transfer)
{
    transfer.Transfer(c.name, "name");
    transfer.Transfer(c.nameHash, "nameHash");
    transfer.Transfer(c.frameIndex, "frameIndex");
    transfer.Transfer(c.frameCount, "frameCount");
}

template <class TransferFunction>
void SerializeTraits<BlendShapeData>::Transfer(BlendShapeData& d, TransferFunction& transfer)
{
    transfer.Transfer(d.vertices, "vertices");
    transfer.Transfer(d.shapes, "shapes");
    transfer.Transfer(d.channels, "channels");
    transfer.Transfer(d.fullWeights, "fullWeights");
}

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return; // a mesh holds no object references
    else
    {
        constexpr bool kReading = TransferFunction::IsReading();
        transfer.SetVersion(8);
        UnshareMeshData();
        const uint8_t rememberedFlags = m_StateFlags;
        UnswizzleVertexColors(true);
        SharedMeshData& data = *m_SharedMeshData;

        transfer.Transfer(data.m_SubMeshes, "m_SubMeshes", kTransferMetaFlag0x1);
        transfer.Transfer(m_Shapes, "m_Shapes", kTransferMetaFlag0x1);
        transfer.Transfer(data.m_BindPose, "m_BindPose", kTransferMetaFlag0x1);
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kTransferMetaFlag0x1);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kTransferMetaFlag0x1);
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kTransferMetaFlag0x1);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kTransferMetaFlag0x1);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kTransferMetaFlag0x1);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kTransferMetaFlag0x1);
        transfer.Align();

        bool swapping = transfer.ConvertEndianess();
        if constexpr (requires { TransferFunction::IsSwapping(); })
            swapping = swapping || TransferFunction::IsSwapping();
        const bool raw = m_MeshCompression == 0 || (transfer.GetFlags() & kCopyObjectTransfer) != 0;
        bool oldLayout = false;
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
            oldLayout = transfer.IsVersionSmallerOrEqual(5);

        if (raw)
        {
            transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer", kTransferMetaFlag0x1);
            transfer.Align();
            if constexpr (kReading)
                if (swapping)
                    meshserialize::ByteSwapIndices(data.m_IndexBuffer);
            transfer.Transfer(data.m_Skin, "m_Skin", kTransferMetaFlag0x1);
            if (oldLayout)
            {
                if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
                {
                    dynamic_array<Vector3f> vertices(kMemTempAlloc), normals(kMemTempAlloc);
                    dynamic_array<Vector2f> uv(kMemTempAlloc), uv1(kMemTempAlloc);
                    dynamic_array<Vector4f> tangents(kMemTempAlloc);
                    dynamic_array<meshserialize::StoredColor> colors(kMemTempAlloc);
                    transfer.Transfer(vertices, "m_Vertices", kTransferMetaFlag0x1);
                    transfer.Transfer(uv, "m_UV", kTransferMetaFlag0x1);
                    transfer.Transfer(uv1, "m_UV1", kTransferMetaFlag0x1);
                    transfer.Transfer(tangents, "m_Tangents", kTransferMetaFlag0x1);
                    transfer.Transfer(normals, "m_Normals", kTransferMetaFlag0x1);
                    transfer.Transfer(colors, "m_Colors", kTransferMetaFlag0x1);
                    meshserialize::ConvertOldVertexArrays(*this, vertices, uv, uv1, tangents, normals, colors);
                }
            }
            else
            {
                transfer.Transfer(data.m_VertexData, "m_VertexData", kTransferMetaFlag0x1);
                if constexpr (kReading)
                    if (swapping)
                        data.m_VertexData.SwapEndianess();
            }
            transfer.Align();
            CompressedMesh unused;
            transfer.Transfer(unused, "m_CompressedMesh", kTransferMetaFlag0x1);
        }
        else
        {
            dynamic_array<uint8_t> indices(kMemTempAlloc);
            dynamic_array<BoneInfluence> skin(kMemTempAlloc);
            VertexData vertices;
            transfer.Transfer(indices, "m_IndexBuffer", kTransferMetaFlag0x1);
            transfer.Align();
            transfer.Transfer(skin, "m_Skin", kTransferMetaFlag0x1);
            transfer.Transfer(vertices, "m_VertexData", kTransferMetaFlag0x1);
            transfer.Align();
            CompressedMesh compressed;
            if constexpr (TransferFunction::IsWriting())
                compressed.Compress(*this, CompressedMesh::GetQuality(m_MeshCompression));
            transfer.Transfer(compressed, "m_CompressedMesh", kTransferMetaFlag0x1);
            if constexpr (kReading)
            {
                bool present = true;
                if constexpr (requires { transfer.DidReadLastProperty(); })
                    present = transfer.DidReadLastProperty();
                if (present && !transfer.HasError())
                    compressed.Decompress(*this);
            }
        }

        if (rememberedFlags & kVertexColorsSwizzled)
        {
            SwizzleVertexColorsIfNeeded(true);
            m_StateFlags |= kVertexColorsSwizzled;
        }

        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kTransferMetaFlag0x1);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kTransferMetaFlag0x1);
        dynamic_array<uint8_t> convex(kMemTempAlloc), triangles(kMemTempAlloc);
        transfer.Transfer(convex, "m_BakedConvexCollisionMesh", kTransferMetaFlag0x1);
        transfer.Align();
        transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh", kTransferMetaFlag0x1);
        transfer.Align();

        if constexpr (kReading)
        {
            m_CollisionMesh.LoadBakedStreams(convex.data(), convex.size(), triangles.data(), triangles.size());
            m_StateFlags |= kVerticesDirty | kIndicesDirty;
            ClearSkinCache();
            ValidateLoadedData();
        }
    }
}
