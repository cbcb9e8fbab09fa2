#pragma once
// Mesh: the geometry asset. The CPU data lives in a copy-on-write SharedMeshData and the device
// buffers in a SharedMeshRenderingData; the mesh holds one reference to each and render nodes take
// their own. Every change to the payload goes through UnshareMeshData first.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Utilities/ConstantString.h"

#include <cstdint>
#include <vector>

struct MessageIdentifier;

struct BlendShapeVertex
{
    Vector3f vertex;  // position delta
    Vector3f normal;  // normal delta
    Vector3f tangent; // tangent delta
    uint32_t index = 0;
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct MeshBlendShapeChannel
{
    ConstantString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices = dynamic_array<BlendShapeVertex>(kMemGeometry);
    dynamic_array<MeshBlendShape> shapes = dynamic_array<MeshBlendShape>(kMemGeometry);
    std::vector<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights = dynamic_array<float>(kMemGeometry);
};

class Mesh : public NamedObject
{
    KORVO_DECLARE_OBJECT(Mesh, NamedObject, 43)
public:
    Mesh(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Mesh() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // [SECTION] Payloads
    // Gives the mesh a private SharedMeshData (a deep copy when others hold the current one).
    void UnshareMeshData();
    // Gives the mesh a private SharedMeshRenderingData that owns the device buffers; the object left
    // with the render nodes refers to the same buffers without owning them.
    void UnshareMeshRenderingData();
    // The payload with one reference added; release it with Release(kMemVertexData).
    SharedMeshData* AcquireSharedMeshData() const;
    SharedMeshRenderingData* AcquireSharedMeshRenderingData() const;
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedMeshData; }
    // The writable payload: private after this call.
    SharedMeshData& GetWritableSharedMeshData()
    {
        UnshareMeshData();
        return *m_SharedMeshData;
    }
    SharedMeshRenderingData* GetSharedMeshRenderingData() const { return m_SharedMeshRenderingData; }

    // [SECTION] Device buffers
    // After load: adapts the formats to the device, uploads what is dirty, and for a mesh scripts
    // may not read (and without bone weights) drops the CPU vertices and indices unless kept.
    void UploadMeshData(bool markNoLongerReadable);
    // Converts channels the device cannot read (Float16 without half-float vertices, Byte without
    // signed bytes; such a normal keeps 3 components) and lays the streams out as CalculateStreamsLayout.
    void UpdateVertexFormat();
    // Uploads the dirty vertex streams and indices (strips and quads appended as triangle lists).
    void CreateMesh();
    // The buffers of one draw; uploads a dirty mesh that keeps its CPU data first. False when the
    // mesh has no vertices or no uploaded format.
    bool GetMeshBuffers(MeshBuffers& buffers, uint32_t requiredChannels, const Mesh* additionalStreamsMesh = nullptr,
                        bool streamsOnly = false);
    // Skinned or blend-shaped meshes split hot and cold streams; others keep channels in stream 0
    // unless placed in another stream.
    VertexStreamsLayout CalculateStreamsLayout() const;
    // Marks the vertices (any channel) and optionally the indices for upload; a position or index
    // change also resets the collision and bone-bounds caches. Users hear kDidModifyMesh.
    void SetChannelsDirty(uint32_t channels, bool indicesDirty);
    const VertexData& GetVertexData() const { return m_SharedMeshData->m_VertexData; }
    unsigned GetVertexCount() const { return m_SharedMeshData->m_VertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_SharedMeshData->m_VertexData.GetChannelMask(); }
    void GetVertexBufferData(VertexBufferData& out) const;

    // [SECTION] Sub-meshes
    int GetSubMeshCount() const { return int(m_SharedMeshData->m_SubMeshes.size()); }
    const SubMesh& GetSubMeshFast(int i) const { return m_SharedMeshData->m_SubMeshes[i]; }
    // i clamped to 0 .. count - 1 (0 when there are none).
    int GetSubMeshIndex(int i) const;
    // Sub-mesh i's first index, or null when i or its first byte is outside the index buffer.
    const uint16_t* GetSubMeshBuffer16(int i) const;

    // [SECTION] Channels
    template <class T>
    StrideIterator<T> GetChannelBegin(ShaderChannel channel, VertexChannelFormat format, int minDimension) const
    {
        const VertexData& v = GetVertexData();
        const ChannelInfo& c = v.GetChannel(channel);
        if (c.format != format || c.dimension < minDimension || c.dimension == 0)
            return StrideIterator<T>();
        StrideIterator<T> it = v.MakeStrideIterator<T>(channel);
        return it.IsNull() ? StrideIterator<T>() : it;
    }
    template <class T>
    StrideIterator<T> GetChannelEnd(ShaderChannel channel, VertexChannelFormat format, int minDimension) const
    {
        StrideIterator<T> it = GetChannelBegin<T>(channel, format, minDimension);
        return it.IsNull() ? it : it + GetVertexCount();
    }

    // [SECTION] Users
    // Components that use the mesh link a node whose data is the component.
    void AddObjectUser(ListNode<Object>& node) { m_ObjectUsers.push_back(node); }
    size_t GetObjectUserCount() const { return m_ObjectUsers.size(); }
    IntermediateUsers& GetIntermediateUsers() { return m_IntermediateUsers; }
    // Sends the message, with the mesh as its data, to every object user in list order.
    void NotifyObjectUsers(const MessageIdentifier& message);

    // [SECTION] Flags and state
    bool CanAccessFromScript() const { return m_IsReadable; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t compression) { m_MeshCompression = compression; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    int32_t GetMaxBoneIndex() const { return m_MaxBoneIndex; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    void MarkDynamic() { m_StateFlags |= kIsDynamic; }
    bool GetVerticesDirty() const { return (m_StateFlags & kVerticesDirty) != 0; }
    bool GetIndicesDirty() const { return (m_StateFlags & kIndicesDirty) != 0; }
    bool GetIsDynamic() const { return (m_StateFlags & kIsDynamic) != 0; }
    bool GetVertexColorsSwizzled() const { return (m_StateFlags & kVertexColorsSwizzled) != 0; }
    void SetVertexColorsSwizzled(bool swizzled)
    {
        m_StateFlags = uint8_t(swizzled ? m_StateFlags | kVertexColorsSwizzled : m_StateFlags & ~kVertexColorsSwizzled);
    }
    uint8_t GetStateFlags() const { return m_StateFlags; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    uint32_t GetMeshID() const { return m_MeshID; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    CollisionMeshData& GetCollisionMesh() { return m_CollisionMesh; }
    void* GetSharedPxMesh() { return m_CollisionMesh.GetSharedNxMesh(*this); }
    void* GetSharedPxConvexMesh() { return m_CollisionMesh.GetSharedNxConvexMesh(*this); }

    // [SECTION] Vertices and skin
    // Gives the mesh vertexCount vertices of exactly the channels of the mask; channels it did not
    // have, and those in formatChangeChannels, take their format from channelsLayout. Kept vertices
    // keep their data, new ones are zero; bone weights follow the count. Nothing happens when neither
    // the count nor the channel set changes.
    void ResizeVertices(unsigned vertexCount, uint32_t channels);
    void ResizeVertices(unsigned vertexCount, uint32_t channels, uint32_t formatChangeChannels,
                        const VertexChannelsLayout& channelsLayout);
    void ResizeVertices(unsigned vertexCount, uint32_t channels, uint32_t formatChangeChannels,
                        const VertexChannelsLayout& channelsLayout, const VertexStreamsLayout& streamsLayout);
    // Re-makes one channel in the format (other channels keep theirs). Does not unshare.
    void CreateCustomFormatChannel(ShaderChannel channel, VertexChannelFormat format, int dimension);
    // No weights (count 0), or one influence per vertex; the streams are laid out again for the
    // presence of skin. A count other than the vertex count is refused.
    bool SetBoneWeights(const BoneInfluence* weights, size_t count);
    void SetBindPoses(const Matrix4x4f* poses, size_t count);
    void SetBoneNameHashes(const uint32_t* hashes, size_t count) { m_BoneNameHashes.assign(hashes, hashes + count); }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    BlendShapeData& GetWritableBlendShapeData() { return m_Shapes; }
    void SetLocalAABB(const AABB& aabb) { m_LocalAABB = aabb; }

    // [SECTION] Editing
    // Each edit makes the payload private first, marks what must be uploaded and tells the users.
    // A refused edit logs an error and leaves the data as it was. Script readability is not checked.
    // At most 65,535 vertices, so every index fits 16 bits; the vertex count may not drop below an
    // index in use. A new count recomputes the bounds.
    void SetVertices(const Vector3f* data, size_t count);
    // No data or count 0 removes the channel; otherwise the count must equal the vertex count.
    void SetNormals(const Vector3f* data, size_t count);
    void SetTangents(const Vector4f* data, size_t count);
    // Texture coordinate channel 0-3 as Float x dimension (1-4); anything else does nothing.
    void SetUv(int channel, const float* data, int dimension, size_t count);
    void SetUv(int channel, const Vector2f* data, size_t count) { SetUv(channel, reinterpret_cast<const float*>(data), 2, count); }
    // Byte colours stay Color x 4 in the device's byte order; float colours are stored as floats.
    void SetColors(const ColorRGBA32* data, size_t count);
    void SetColors(const ColorRGBAf* data, size_t count);

    enum IndexFlags
    {
        kIndices16Bit = 1,        // the given indices are 16-bit (else 32-bit, cut to their low 16 bits)
        kIndicesCollision = 4,    // tell the collision data the geometry changed
        kIndicesSizeOnly = 8,     // only size the range (data may be null); the caller writes it
        kIndicesWholeRange = 0x10, // use every vertex and the mesh's bounds instead of computing them
        kIndicesKeepBounds = 0x20, // do not recompute the sub-mesh's bounds
    };
    // 32-bit indices into an existing sub-mesh, with the collision notice.
    bool SetIndices(const uint32_t* data, size_t count, int submesh, GfxPrimitiveType topology);
    bool SetIndicesComplex(const void* data, size_t count, int submesh, GfxPrimitiveType topology, int flags);
    // The storage step alone: resizes the sub-mesh's range, repacks the later ones, writes the indices.
    void SetIndexData(int submesh, size_t count, const void* data, GfxPrimitiveType topology, int flags);
    // The sub-mesh's indices widened to 32 bits; out stays empty for a sub-mesh that does not exist.
    void GetIndices(dynamic_array<uint32_t>& out, int submesh) const;
    void UpdateSubMeshVertexRange(int submesh);
    void SetSubMeshCount(unsigned count, bool recalculateBounds);
    // Empties indices, sub-meshes (one empty one stays), skin and blend shapes; the vertices go to 0,
    // keeping their channels with keepVertexLayout. The bounds stay.
    void Clear(bool keepVertexLayout);
    void SetBounds(const AABB& aabb);
    // This mesh becomes source with its positions, normals and tangents transformed by matrix;
    // the bounds are copied, not transformed.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    // Read-outs of vertex-count elements (nothing is written for a missing channel).
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractColorArray(ColorRGBA32* out) const;
    void ExtractColorArray(ColorRGBAf* out) const;
    void ExtractUvArray(int channel, float* out, int dimension) const;

    // [SECTION] Topology
    // The device range of a sub-mesh: quads as their triangle list without tessellation, strips
    // as theirs with it.
    DrawBuffersRange GetSubMeshDrawBuffersRange(int submesh, bool tessellationActive) const;
    // Appends a sub-mesh's triangles; logs and appends nothing for a bad index or a line or point
    // sub-mesh. Returns the code of the static AppendTriangles.
    int AppendTriangles(dynamic_array<uint32_t>& triangles, int submesh) const;
    void GetTriangles(dynamic_array<uint32_t>& triangles) const;
    void GetTriangles(dynamic_array<uint32_t>& triangles, int submesh) const;
    bool ExtractTriangle(uint32_t index, uint32_t out[3]) const;
    int GetPrimitiveCount() const;

    // [SECTION] Bounds and skinning caches
    void RecalculateBounds();
    void RecalculateBoundsInternal();
    void RecalculateSubmeshBoundsInternal(int submesh);
    // One bind-pose-space box per bone; empty (with an error) when an influence names a bone
    // outside the bind poses.
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    bool VerifyBoneIndices(int boneCount);
    // The influences for 4, 2 or 1 bones per vertex (BoneInfluence, BoneInfluence2, int32_t).
    const void* GetSkinInfluence(int bonesPerVertex);
    GfxBuffer* QueryGpuSkinSourceBuffer(int bonesPerVertex);
    void InvalidateGpuSkinSourceBuffers();
    void ClearSkinCache();

    // [SECTION] Serialization
    KORVO_DECLARE_SERIALIZE
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The checks a loaded mesh passes before any other code trusts its ranges: sub-mesh ranges
    // inside the index buffer, indices below the vertex count, no skin or one entry per vertex,
    // blend-shape indices and ranges inside their arrays. A failing mesh is logged and emptied.
    bool ValidateLoadedData();
    // Empties vertices, indices, skin and blend shapes, leaving one empty sub-mesh.
    void MakeEmpty();

    // Puts the colour bytes in the device's order when the capability asks for it (the conversion
    // of this system's devices keeps the bytes as they are).
    void SwizzleVertexColorsIfNeeded(bool convert);
    void UnswizzleVertexColors(bool convert);

    enum StateFlags : uint8_t
    {
        kVerticesDirty = 1 << 0,
        kIndicesDirty = 1 << 1,
        kIsDynamic = 1 << 2,
        kBufferLabel = 1 << 3,
        kVertexColorsSwizzled = 1 << 4,
    };

private:
    void ReleasePayloads();

    SharedMeshData* m_SharedMeshData;
    SharedMeshRenderingData* m_SharedMeshRenderingData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateFlags = 0;
    AABB m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB = dynamic_array<MinMaxAABB>(kMemGeometry);
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_MaxBoneIndex = -1;
    GfxBuffer* m_GpuSkinSourceBuffers[3] = {};
    CollisionMeshData m_CollisionMesh;
    int32_t m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    List<Object> m_ObjectUsers;
    IntermediateUsers m_IntermediateUsers;
};

void RegisterClass_Mesh();

// Widens out[bone] by every position (in bind-pose space) that the bone influences with a weight
// above 0; with blend-shape vertices, by each vertex's smallest and largest shape position.
void ComputeBoneBindPoseAABB(const Matrix4x4f* bindPoses, StrideIterator<Vector3f> positions,
                             const BoneInfluence* influences, unsigned vertexCount,
                             const dynamic_array<BlendShapeVertex>& shapeVertices, MinMaxAABB* out);

// The process-wide mesh-ID generator's start and shutdown (made on first use otherwise).
void CleanupMeshIDGenerator();
