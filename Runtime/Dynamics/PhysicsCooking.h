#pragma once
// Cooking of physics meshes from render meshes: vertex extraction, exact-duplicate welding, and the
// in-memory stream the kit's cooker writes and its mesh creation reads. The physics module's mesh
// slots forward here; cloth reuses the extraction and welding.

#include "Platform/PhysX/PxCooking.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/TransformType.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// Both an output stream (the cooker writes it) and an input stream (mesh creation reads it).
class MemoryStream : public physx::PxOutputStream, public physx::PxInputData
{
public:
    // A null buffer allocates `length` bytes and owns them; a given buffer is read as written bytes.
    MemoryStream(std::uint8_t* buffer, std::uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    physx::PxU32 write(const void* src, physx::PxU32 count) override;
    // Copies at most the written bytes not read yet.
    physx::PxU32 read(void* dest, physx::PxU32 count) override;
    physx::PxU32 getLength() const override { return m_WritePos; }
    physx::PxU32 tell() const override { return m_ReadPos; }

    const std::uint8_t* data() const { return m_Buffer; }
    std::uint32_t capacity() const { return m_Capacity; }
    std::uint32_t written() const { return m_WritePos; }

private:
    bool m_Owns;
    std::uint32_t m_ReadPos = 0;
    std::uint32_t m_WritePos;
    std::uint32_t m_Capacity;
    std::uint8_t* m_Buffer;
};

// Merges exactly equal vertices (and, with influences, equal weights within 1e-6 and equal bone
// indices), rewriting `triangles` through `remap`; false, leaving everything as it was, when no two
// vertices are equal. Indices outside the vertices are left for the caller to have refused.
bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<std::uint32_t>& triangles,
                     dynamic_array<int>& remap);
bool WeldVertexArray(dynamic_array<Vector3f>& vertices, dynamic_array<BoneInfluence>* influences,
                     dynamic_array<std::uint32_t>& triangles, dynamic_array<int>& remap);

// "<scene path of the mesh> Mesh name \"<name>\"", for the messages about a mesh.
std::string GetMeshLocationDetail(const Mesh& mesh);

// The welded positions and the triangle list of every sub-mesh (strips converted); false with an
// error for inaccessible vertices, a sub-mesh without indices or with an index past the vertices,
// or a topology other than triangles and strips.
bool ExtractDataFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<std::uint32_t>& triangles,
                         dynamic_array<int>& remap);

// Cooks the mesh (its vertices by the 3x3 part of matrix unless type is 0) into the stream.
bool CreatePxStreamFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type,
                                 MemoryStream& stream);
// A kit convex mesh (physx::PxConvexMesh) or triangle mesh (physx::PxTriangleMesh); null on failure
// or without a physics SDK.
void* CreatePxMeshFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type);
// A kit mesh from baked bytes; null for bytes the cooker did not write.
void* CreatePxMeshFromPxStream(bool convex, const void* data, std::size_t size);
// The cooked bytes for the target platform (0 or 1); empty on failure.
void BakePxMeshStreamFromKorvoMesh(Mesh* mesh, bool convex, bool platformFlag, std::vector<std::uint8_t>& bytes);
void ReleasePxTriangleMesh(void* mesh);
void ReleasePxConvexMesh(void* mesh);
