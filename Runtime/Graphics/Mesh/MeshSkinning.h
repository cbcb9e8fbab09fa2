#pragma once
// Deformation of skinned meshes on the CPU: a mesh's blend shapes are added to its rest vertices
// with their weights, then the vertices are transformed by the bone matrices blended by each
// vertex's bone weights. One SkinMeshInfo describes one deformation; it runs directly or as a
// device geometry job (DeformSkinnedMeshJob), which then writes into mapped device memory.
//
//   SkinMeshInfo* info = SkinMeshInfo::Allocate(boneCount, activeShapes);
//   ...fill vertices, strides, influences, cachedPose, weights...
//   DeformSkinnedMesh(*info);
//   SkinMeshInfo::Deallocate(info);
//
// Vertices hold a position (3 floats), then optionally a normal (3 floats) and a tangent (4 floats)
// at the given offsets; input and output have the same layout.

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <string>

struct BlendShapeData;
struct MeshBlendShape;
struct BlendShapeVertex;
struct SharedMeshData;
class GfxBuffer;

struct SkinMeshInfo
{
    GeometryJobData geometry; // filled by the device when the job writes into a device buffer

    int bonesPerVertex = 0;              // 1, 2 or 4
    const void* compactSkin = nullptr;   // int32 bone indices, BoneInfluence2 or BoneInfluence records
    int influenceCount = 0;              // records in compactSkin: fewer than vertexCount refuses skinning
    int boneCount = 0;
    const void* inVertices = nullptr;
    void* outVertices = nullptr;
    int inStride = 0;
    int outStride = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool skinNormals = false;
    bool skinTangents = false;
    int vertexCount = 0;
    Matrix4x4f* cachedPose = nullptr; // one skinning matrix per bone, or null
    float* blendshapeWeights = nullptr;
    int blendshapeCount = 0;
    const BlendShapeData* blendshapes = nullptr;
    JobFence fence; // completed before the matrices are read
    bool deallocateAfterJob = true;
    bool skinOnGPU = false;
    GfxBuffer* sourceBuffer = nullptr;        // the mesh's skin source for device skinning
    const SharedMeshData* sharedMesh = nullptr; // a held reference, released at deallocation

    // One 64-byte aligned "TempJobAlloc" block: the zeroed record, one matrix per bone (at least
    // one reserved), one weight per blend-shape channel. cachedPose points at the matrices only
    // when boneCount is above 0.
    static SkinMeshInfo* Allocate(int boneCount, int blendShapeCount);
    // The block's first matrix, whether or not cachedPose points at it.
    Matrix4x4f* ReservedMatrices();
    // Completes a pending fence, releases the mesh reference and frees the block; null is allowed.
    static void Deallocate(SkinMeshInfo* info);
};

// Blend shapes, then skinning, into outVertices (nothing when it is null).
void DeformSkinnedMesh(SkinMeshInfo& info);
// The geometry-job body: mapped output memory becomes the output; frees the record when asked.
void DeformSkinnedMeshJob(GeometryJobData* job);

// The vectorised kernels on the packed layout (stride 12, 24 or 40, normal right after the
// position, tangent right after the normal); false when tangents are to be skinned without normals.
// Another bone count is handled by leaving the output as it is.
bool SkinMeshOptimizedMobile(SkinMeshInfo& info);
// The generic routines for any stride and offsets.
void SkinMeshMathLib(SkinMeshInfo& info);

void ApplyBlendShapes(SkinMeshInfo& info, void* destination);
void ApplyBlendShape(const MeshBlendShape& shape, const BlendShapeVertex* vertices, float weight,
                     const SkinMeshInfo& info, void* destination);

// The channel's name, or "" for an index outside the channels.
std::string GetChannelName(const BlendShapeData& data, int index);
// The first channel of that name or name hash, or -1.
int GetChannelIndex(const BlendShapeData& data, const char* name);
int GetChannelIndex(const BlendShapeData& data, uint32_t nameHash);
void ClearBlendShapes(BlendShapeData& data);
