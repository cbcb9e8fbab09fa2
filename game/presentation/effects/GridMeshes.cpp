#include "game/presentation/effects/GridMeshes.h"

#include "game/util/Liveness.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <array>

namespace Game
{
namespace
{
using ReravUveruv::Mesh;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Array;
using ScriptRuntime::Ref;

// One grid kind: its corners per cell, their texture coordinates and the cells' indices.
struct Grid
{
    int32_t corners;
    int32_t perMesh;
    std::array<Vector2, 4> uvs;
    std::array<int32_t, 6> indices; // relative to the cell's first vertex
    int32_t indexCount;
};
const Grid kQuads{4, Quads::kPerMesh, {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)}, {0, 1, 2, 1, 2, 3}, 6};
const Grid kTriangles{3, Triangles::kPerMesh, {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)}, {0, 1, 2, 0, 0, 0}, 3};

// The kept array of a kind and the cell count it was built for.
struct Kept
{
    Quads::Meshes meshes;
    int64_t cells = 0;
};
Kept& KeptQuads()
{
    static Kept s_Kept;
    return s_Kept;
}
Kept& KeptTriangles()
{
    static Kept s_Kept;
    return s_Kept;
}
[[maybe_unused]] const bool s_GridReset = (ScriptRuntime::RegisterResetHook("GridMeshes", [] {
                                              KeptQuads() = Kept();
                                              KeptTriangles() = Kept();
                                          }),
                                          true);

bool Complete(const Kept& kept)
{
    if (!kept.meshes)
        return false;
    for (const Ref<Mesh>& mesh : *kept.meshes)
        if (!IsLive(mesh))
            return false;
    return true;
}

void Clean(Kept& kept)
{
    if (kept.meshes)
        for (Ref<Mesh>& mesh : *kept.meshes)
        {
            if (IsLive(mesh))
                ReravUveruv::Object::DestroyImmediate(mesh);
            mesh = nullptr;
        }
    kept = Kept();
}

Ref<Mesh> MakeMesh(const Grid& grid, int32_t count, int32_t offset, int32_t width, int32_t height)
{
    const Ref<Mesh> mesh = Mesh::New();
    mesh->set_hideFlags(ReravUveruv::HideFlags::DontSave);
    count = std::max(count, 0);
    const size_t vertices = size_t(count) * size_t(grid.corners);
    auto positions = ScriptRuntime::NewArray<Vector3>(vertices);
    auto uvs = ScriptRuntime::NewArray<Vector2>(vertices);
    auto cells = ScriptRuntime::NewArray<Vector2>(vertices);
    auto indices = ScriptRuntime::NewArray<int32_t>(size_t(count) * size_t(grid.indexCount));
    for (int32_t k = 0; k < count; ++k)
    {
        const int64_t j = int64_t(offset) + k;
        const float x = width > 0 ? float(j % width) / float(width) : 0.0f;
        const float y = width > 0 && height > 0 ? float(j / width) / float(height) : 0.0f;
        const size_t v = size_t(k) * size_t(grid.corners);
        for (int32_t c = 0; c < grid.corners; ++c)
        {
            (*positions)[v + size_t(c)] = Vector3(2 * x - 1, 2 * y - 1, 1);
            (*uvs)[v + size_t(c)] = grid.uvs[size_t(c)];
            (*cells)[v + size_t(c)] = Vector2(x, y);
        }
        for (int32_t i = 0; i < grid.indexCount; ++i)
            (*indices)[size_t(k) * size_t(grid.indexCount) + size_t(i)] = int32_t(v) + grid.indices[size_t(i)];
    }
    mesh->set_vertices(positions);
    mesh->set_uv(uvs);
    mesh->set_uv2(cells);
    mesh->set_triangles(indices);
    return mesh;
}

Quads::Meshes GridMeshes(const Grid& grid, Kept& kept, int32_t width, int32_t height)
{
    const int64_t cells = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0));
    if (Complete(kept) && kept.cells == cells)
        return kept.meshes;
    // The old array is left to its owner: Cleanup destroys it.
    kept.cells = cells;
    const int64_t count = (cells + grid.perMesh - 1) / grid.perMesh;
    kept.meshes = ScriptRuntime::NewArray<Ref<Mesh>>(size_t(count));
    for (int64_t i = 0; i * grid.perMesh < cells; ++i)
        (*kept.meshes)[size_t(i)] = MakeMesh(grid, int32_t(std::min<int64_t>(cells - i * grid.perMesh, grid.perMesh)),
                                             int32_t(i * grid.perMesh), width, height);
    return kept.meshes;
}
}

bool Quads::HasMeshes() { return Complete(KeptQuads()); }
void Quads::Cleanup() { Clean(KeptQuads()); }
Quads::Meshes Quads::GetMeshes(int32_t width, int32_t height) { return GridMeshes(kQuads, KeptQuads(), width, height); }
Ref<Mesh> Quads::GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height)
{
    return MakeMesh(kQuads, count, offset, width, height);
}

bool Triangles::HasMeshes() { return Complete(KeptTriangles()); }
void Triangles::Cleanup() { Clean(KeptTriangles()); }
Triangles::Meshes Triangles::GetMeshes(int32_t width, int32_t height)
{
    return GridMeshes(kTriangles, KeptTriangles(), width, height);
}
Ref<Mesh> Triangles::GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height)
{
    return MakeMesh(kTriangles, count, offset, width, height);
}

void RegisterGridMeshClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Quads>("", "Quads")
        .Method<&Quads::HasMeshes>("HasMeshes")
        .Method<&Quads::Cleanup>("Cleanup")
        .Method<&Quads::GetMeshes>("GetMeshes")
        .Method<&Quads::GetMesh>("GetMesh");
    image.Class<Triangles>("", "Triangles")
        .Method<&Triangles::HasMeshes>("HasMeshes")
        .Method<&Triangles::Cleanup>("Cleanup")
        .Method<&Triangles::GetMeshes>("GetMeshes")
        .Method<&Triangles::GetMesh>("GetMesh");
}
}
