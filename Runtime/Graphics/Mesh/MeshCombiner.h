#pragma once
// Static batching's engine half: the vertices of many meshes combined into one mesh in a common
// space, and their sub-meshes' indices into one sub-mesh per instance. Instances that are not
// batchable are skipped (their vertex range is not written, their sub-mesh stays empty), so the
// records game code builds can never make a write past the combined buffers.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <vector>

class Mesh;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    Mesh* additionalVertexStreams = nullptr; // or null
    int subMeshIndex = 0;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
    int vertexOffset = 0; // of the mesh's first vertex in the combined mesh
};
typedef std::vector<CombineInstance> CombineInstances;

// A mesh with vertex data in memory, a sub-mesh index within its count, and additional streams (when
// given) of the same vertex count.
bool IsMeshBatchable(const CombineInstance& instance);
// The same answer; source names the additional-streams mesh when it has the channel, else the mesh.
bool IsBatchableAndGetMeshForChannel(const CombineInstance& instance, ShaderChannel channel, const Mesh*& source);

// Fills mesh (cleared first) with the vertices of the batchable instances one after another, each
// transformed by its matrix when transformVertices; missing normals, tangents and colours take
// (0, 1, 0), (1, 0, 0, 1) and opaque white; lightmap scale-offsets apply to uv1 and uv2.
void CombineMeshVerticesForStaticBatching(const CombineInstances& instances, const char* name, Mesh& mesh,
                                          bool transformVertices);
// Gives mesh one triangle-list sub-mesh per instance (or, merging, one for all) holding the
// instance's sub-mesh raised by its vertex offset (or a running total). A mirrored instance's
// triangles are reversed. With vertex offsets, an instance whose range is not inside mesh's
// vertices (or past 16-bit indices) counts as not batchable.
void CombineMeshIndicesForStaticBatching(const CombineInstances& instances, Mesh& mesh, bool mergeSubMeshes,
                                         bool useVertexOffsets);
// The instance's sub-mesh as triangles, each index raised by vertexOffset, appended to out.
void ExtractMeshIndices(const CombineInstance& instance, uint32_t vertexOffset, std::vector<uint16_t>& out);
