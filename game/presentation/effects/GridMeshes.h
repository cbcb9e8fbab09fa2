#pragma once
// Grids of points as meshes for effects that draw one primitive per pixel of a grid: Quads gives
// four corners per cell, Triangles three, all corners of a cell at the cell's position in clip
// space and told apart by their first texture coordinates. The arrays are kept between calls.

#include "Runtime/ScriptApi/Mesh.h"

#include <cstdint>

namespace Game
{
class Quads final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Quads, ScriptingObject)
public:
    using Meshes = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Mesh>>>;
    // 65000 vertices' worth of cells per mesh.
    static constexpr int32_t kPerMesh = 10833;

    static bool HasMeshes();
    static void Cleanup();
    // The meshes for width x height cells, the same array while the count stays.
    static Meshes GetMeshes(int32_t width, int32_t height);
    static ScriptRuntime::Ref<ReravUveruv::Mesh> GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height);
};

class Triangles final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Triangles, ScriptingObject)
public:
    using Meshes = Quads::Meshes;
    static constexpr int32_t kPerMesh = 21666;

    static bool HasMeshes();
    static void Cleanup();
    static Meshes GetMeshes(int32_t width, int32_t height);
    static ScriptRuntime::Ref<ReravUveruv::Mesh> GetMesh(int32_t count, int32_t offset, int32_t width, int32_t height);
};

void RegisterGridMeshClasses(ScriptRuntime::ImageBuilder& image);
}
