// Arbitrary vertices, index bytes and sub-mesh ranges in a mesh, then extraction, welding and
// cooking of both kinds: no read outside the mesh's arrays, and welded indices stay in range.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "MeshCookingFuzzer: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MeshColliderWorld* s_World = new MeshColliderWorld();
    (void)s_World;
    korvotest::FuzzInput in{data, size};
    const uint8_t mode = in.Take<uint8_t>();
    const unsigned vertexCount = in.Take<uint8_t>();
    const uint8_t subMeshCount = in.Take<uint8_t>() % 4;
    std::vector<Vector3f> points(vertexCount);
    for (Vector3f& p : points)
        p = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
    std::vector<SubMesh> ranges(subMeshCount);
    for (SubMesh& s : ranges)
    {
        s.topology = GfxPrimitiveType(in.Take<uint8_t>() % 7);
        s.firstByte = in.Take<uint16_t>();
        s.indexCount = in.Take<uint16_t>();
    }

    Mesh* mesh = ProduceObject<Mesh>();
    if (!points.empty())
        mesh->SetVertices(points.data(), points.size());
    SharedMeshData& shared = mesh->GetWritableSharedMeshData();
    shared.m_IndexBuffer.assign(in.data, in.data + in.size);
    shared.m_SubMeshes.clear();
    for (const SubMesh& s : ranges)
        shared.m_SubMeshes.push_back(s);

    dynamic_array<Vector3f> vertices;
    dynamic_array<std::uint32_t> triangles;
    dynamic_array<int> remap;
    if (ExtractDataFromMesh(*mesh, vertices, triangles, remap))
    {
        Require(triangles.size() % 3 == 0, "a partial triangle");
        for (std::uint32_t i : triangles)
            Require(i < vertices.size(), "a welded index past the vertices");
    }
    Matrix4x4f m;
    m.SetScale(Vector3f(1, (mode & 2) ? -1.0f : 2.0f, 1));
    const TransformType type = (mode & 1) ? TransformType(kTransformNonUniformScale | kTransformOddNegativeScale)
                                          : TransformType(kTransformNoScale);
    ReleasePxConvexMesh(CreatePxMeshFromKorvoMesh(mesh, true, m, type));
    ReleasePxTriangleMesh(CreatePxMeshFromKorvoMesh(mesh, false, m, type));
    DestroySingleObject(mesh);
    return 0;
}
