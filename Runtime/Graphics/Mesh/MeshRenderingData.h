#pragma once
// MeshRenderingData: what a render node keeps of the mesh it draws. Init takes references on the
// payloads of the mesh (and of the additional-streams mesh); Release drops them after the draw.

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include <cstdint>

class Mesh;
struct SharedMeshData;

struct MeshRenderingData
{
    SharedMeshData* sharedMeshData = nullptr;
    SharedMeshData* additionalSharedMeshData = nullptr;
    SharedMeshRenderingData* renderingData = nullptr;
    SharedMeshRenderingData* additionalRenderingData = nullptr;
    int32_t instanceID = 0;
    GfxBuffer* stream0Override = nullptr; // replaces stream 0 (skinned vertices)

    void Init(const Mesh& mesh, const Mesh* additional, int32_t rendererInstanceID, GfxBuffer* stream0);
    void Release();
    // Fills the buffers of one draw that reads the required channels; false when nothing is drawable.
    bool ExtractMeshBuffers(uint32_t requiredChannels, MeshBuffers& buffers) const;
};
