#pragma once
// SharedMeshData: a mesh's CPU payload (vertices, 16-bit indices, sub-meshes, skin), reference
// counted so render nodes and skinning jobs read a snapshot while the mesh is edited; the mesh
// makes it private (Mesh::UnshareMeshData) before every change.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/VectorUnitRoutines.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstddef>
#include <cstdint>

// One part of a mesh drawn with one material. The first seven words are a device draw range.
struct SubMesh
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstByte = 0;  // of the first index in the index buffer
    uint32_t indexCount = 0; // 16-bit indices
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    uint32_t triangleFirstByte = 0; // the uploaded triangle-list form of a strip or quad sub-mesh
    uint32_t triangleIndexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    const DrawBuffersRange& AsDrawRange() const { return *reinterpret_cast<const DrawBuffersRange*>(this); }
};
static_assert(offsetof(SubMesh, instanceCount) == 24 && offsetof(DrawBuffersRange, instanceCount) == 24 &&
                  sizeof(DrawBuffersRange) == 28,
              "a sub-mesh starts with a device draw range");

struct BoneInfluence
{
    float weight[4] = {};
    int32_t boneIndex[4] = {};
};
static_assert(sizeof(BoneInfluence) == 32, "bone influences are 32 bytes");

// BoneInfluence2, the two-bone form, is the skinning routines' own record.
static_assert(sizeof(BoneInfluence2) == 16, "two-bone influences are 16 bytes");

struct SharedMeshData : public ThreadSharedObject
{
    SharedMeshData();
    // A deep copy (reference count 1).
    explicit SharedMeshData(const SharedMeshData& source);
    struct WithoutContents
    {
    };
    // The source's vertex layout and count without vertex memory, and its bind poses; no indices,
    // sub-meshes or influences (reference count 1). A payload about to be cleared starts from it.
    SharedMeshData(const SharedMeshData& source, WithoutContents);
    ~SharedMeshData() override;

    VertexData m_VertexData;
    dynamic_array<uint8_t> m_IndexBuffer = dynamic_array<uint8_t>(kMemVertexData); // every sub-mesh's indices back to back
    dynamic_array<SubMesh> m_SubMeshes = dynamic_array<SubMesh>(kMemGeometry);
    // Skinning: one bind pose per bone, no influences or one per vertex, and the derived forms.
    dynamic_array<Matrix4x4f> m_BindPose = dynamic_array<Matrix4x4f>(kMemVertexData);
    dynamic_array<BoneInfluence> m_Skin = dynamic_array<BoneInfluence>(kMemVertexData);
    dynamic_array<BoneInfluence2> m_Skin2 = dynamic_array<BoneInfluence2>(kMemVertexData);
    dynamic_array<int32_t> m_Skin1 = dynamic_array<int32_t>(kMemVertexData);
};
