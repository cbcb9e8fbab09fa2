#pragma once
// Mesh-mode particle geometry: every particle draws one of the renderer's meshes, placed at its
// position, turned by its rotation and scaled by its size, written by its geometry job into one
// interleaved stream (position, normal, colour, texture coordinates, tangent; the channels of the
// job's ParticleSystemTempMeshData) with 16-bit indices rebased per batch.
//
// TransformParticleMesh writes one mesh for one particle; its instances are specialised on
// normals, tangents and the texture sheet, so the per-vertex loop does not branch on them.

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"

#include <cstdint>

class Mesh;
struct ParticleSystemParticles;
struct ParticleSystemParticlesTempData;
struct ParticleSystemRendererData;
struct ParticleSystemTempData;

// The channels of one mesh as the writer reads them: positions and normals as 3 floats, colours as
// 4 bytes, texture coordinates as floats of their dimension, tangents as 4 floats. A channel the
// mesh lacks reads zeros (colours white); channels stored in another format are converted once.
struct ParticleMeshSource
{
    explicit ParticleMeshSource(const SharedMeshData& data);
    ParticleMeshSource(const ParticleMeshSource&) = delete;
    ParticleMeshSource& operator=(const ParticleMeshSource&) = delete;

    uint32_t vertexCount = 0;
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;
    StrideIterator<ColorRGBA32> colors;
    StrideIterator<float> texCoords[4];
    uint8_t texCoordDimensions[4] = {};
    StrideIterator<Vector4f> tangents;

private:
    VertexData m_Converted;
};

// A mesh the writer can draw: one with vertices.
bool ParticleMeshHasVertexData(const Mesh& mesh);

// The vertices of one mesh for one particle at the output cursor, which moves past them. The
// instances without the sheet do not read the particle index nor the particle temp data.
template <bool kNormals, bool kTangents, bool kTextureSheet>
void TransformParticleMesh(const ParticleMeshSource& mesh, size_t particleIndex, const ParticleSystemTempData& tempData,
                           const ParticleSystemParticlesTempData& particleTempData, ColorRGBA32 color,
                           const VertexChannelsLayout& layout, int texCoordCount, const Matrix4x4f& particleMatrix,
                           const Matrix4x4f& rotationMatrix, const Vector3f& pivotOffset, uint8_t*& out);

extern template void TransformParticleMesh<true, true, true>(const ParticleMeshSource&, size_t,
                                                             const ParticleSystemTempData&,
                                                             const ParticleSystemParticlesTempData&, ColorRGBA32,
                                                             const VertexChannelsLayout&, int, const Matrix4x4f&,
                                                             const Matrix4x4f&, const Vector3f&, uint8_t*&);
extern template void TransformParticleMesh<true, false, true>(const ParticleMeshSource&, size_t,
                                                              const ParticleSystemTempData&,
                                                              const ParticleSystemParticlesTempData&, ColorRGBA32,
                                                              const VertexChannelsLayout&, int, const Matrix4x4f&,
                                                              const Matrix4x4f&, const Vector3f&, uint8_t*&);
extern template void TransformParticleMesh<false, false, true>(const ParticleMeshSource&, size_t,
                                                               const ParticleSystemTempData&,
                                                               const ParticleSystemParticlesTempData&, ColorRGBA32,
                                                               const VertexChannelsLayout&, int, const Matrix4x4f&,
                                                               const Matrix4x4f&, const Vector3f&, uint8_t*&);
extern template void TransformParticleMesh<true, true, false>(const ParticleMeshSource&, size_t,
                                                              const ParticleSystemTempData&,
                                                              const ParticleSystemParticlesTempData&, ColorRGBA32,
                                                              const VertexChannelsLayout&, int, const Matrix4x4f&,
                                                              const Matrix4x4f&, const Vector3f&, uint8_t*&);
extern template void TransformParticleMesh<true, false, false>(const ParticleMeshSource&, size_t,
                                                               const ParticleSystemTempData&,
                                                               const ParticleSystemParticlesTempData&, ColorRGBA32,
                                                               const VertexChannelsLayout&, int, const Matrix4x4f&,
                                                               const Matrix4x4f&, const Vector3f&, uint8_t*&);
extern template void TransformParticleMesh<false, false, false>(const ParticleMeshSource&, size_t,
                                                                const ParticleSystemTempData&,
                                                                const ParticleSystemParticlesTempData&, ColorRGBA32,
                                                                const VertexChannelsLayout&, int, const Matrix4x4f&,
                                                                const Matrix4x4f&, const Vector3f&, uint8_t*&);

// The particle's two matrices and pivot offset: rotationMatrix places and turns it (its 3D
// rotation, else its rotation Z about its axis of rotation), particleMatrix also scales by its size
// and the system's particle scale (twice when the system does not move with its transform).
void ParticleMeshMatrices(const ParticleSystemParticles& particles, size_t j, float size,
                          const ParticleSystemTempData& tempData, const Vector3f& pivot, Matrix4x4f& rotationMatrix,
                          Matrix4x4f& particleMatrix, Vector3f& pivotOffset);

// The mesh loop of a job: the particles in storage order into the vertex and index memory, never
// past the given capacities (the counts the scheduler reserved). `written` receives the batches as
// written; with one mesh, or the store in the order it was counted in, they are the counted ones.
void WriteMeshParticles(const ParticleSystemTempData& tempData, const ParticleSystemTempMeshData& meshData,
                        const ParticleSystemRendererData& rendererData, const ParticleSystemParticles& particles,
                        const ParticleSystemParticlesTempData& particleTempData, void* vertices,
                        uint32_t vertexCapacity, uint16_t* indices, uint32_t indexCapacity,
                        ParticleMeshBatches& written);
