#pragma once
// ReravUveruv.Mesh: the script front of the engine's mesh. Scripts create meshes and read and write
// their channels, indices and bounds; a mesh scripts may not read logs "Not allowed to ..." and
// gives empty arrays. The list forms read and fill a List's backing array in place.
//
//   Ref<Mesh> quad = Mesh::New();
//   quad->SetVertices(corners);            // a List<Vector3>
//   quad->set_triangles(indices);
//   quad->RecalculateBounds();

#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace ReravUveruv
{
// The engine's primitive types.
enum class MeshTopology : int32_t
{
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

class Mesh : public Object
{
    KORVO_SCRIPT_CLASS(Mesh, Object)
public:
    // new Mesh(): an empty, readable engine mesh bound to the new wrapper.
    static Ref<Mesh> New();
    void Init(); // the script constructor
    static void Internal_Create(Ref<Mesh> self);

    // Clear() keeps the vertex layout.
    void Clear();
    void Clear(bool keepVertexLayout);
    bool get_canAccess();
    int32_t get_vertexCount();
    int32_t get_subMeshCount();

    // Null arrays and lists set no elements (which removes a channel other than the positions).
    Ref<Array<Vector3>> get_vertices();
    void set_vertices(Ref<Array<Vector3>> vertices);
    void SetVertices(Ref<ScriptRuntime::List<Vector3>> vertices);
    Ref<Array<Vector3>> get_normals();
    void set_normals(Ref<Array<Vector3>> normals);
    void SetNormals(Ref<ScriptRuntime::List<Vector3>> normals);
    Ref<Array<Vector4>> get_tangents();
    void set_tangents(Ref<Array<Vector4>> tangents);
    void SetTangents(Ref<ScriptRuntime::List<Vector4>> tangents);
    Ref<Array<Vector2>> get_uv();
    void set_uv(Ref<Array<Vector2>> uv);
    Ref<Array<Vector2>> get_uv2();
    void set_uv2(Ref<Array<Vector2>> uv);
    // Texture coordinates 0 to 3; a null list raises NullReferenceException and changes nothing.
    void SetUVs(int32_t channel, Ref<ScriptRuntime::List<Vector2>> uvs);
    // Fills the list with one element per vertex (its storage reused when it is large enough), or
    // empties it when the channel is absent, out of range or not readable. A null list raises
    // ArgumentException.
    void GetUVs(int32_t channel, Ref<ScriptRuntime::List<Vector2>> uvs);

    Bounds get_bounds();
    void set_bounds(Bounds bounds);
    void set_colors(Ref<Array<Color>> colors);
    Ref<Array<Color32>> get_colors32();
    void set_colors32(Ref<Array<Color32>> colors);
    void SetColors(Ref<ScriptRuntime::List<Color32>> colors);

    void RecalculateBounds();
    // Nothing to do in this system.
    void Optimize();
    void MarkDynamic();

    // Every sub-mesh's triangles; setting leaves one sub-mesh holding them.
    Ref<Array<int32_t>> get_triangles();
    void set_triangles(Ref<Array<int32_t>> triangles);
    void SetTriangles(Ref<ScriptRuntime::List<int32_t>> triangles, int32_t submesh);
    Ref<Array<int32_t>> GetIndices(int32_t submesh);
    void SetIndices(Ref<Array<int32_t>> indices, MeshTopology topology, int32_t submesh);

private:
    template <class T>
    void GetUVsImpl(int32_t channel, const Ref<ScriptRuntime::List<T>>& uvs, int32_t dimension);
};

void RegisterMeshClasses(ScriptRuntime::ImageBuilder& image);
}
