#include "Runtime/ScriptApi/Mesh.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/MeshFilter.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace ReravUveruv
{
namespace
{
using ScriptRuntime::List;

using MeshArrayGetCall = InternalCall<ScriptingArray* (*)(ScriptingObject*)>;
using MeshArraySetCall = InternalCall<void (*)(ScriptingObject*, ScriptingArray*)>;
using MeshListSetCall = InternalCall<void (*)(ScriptingObject*, ScriptingObject*)>;
using MeshVoidCall = InternalCall<void (*)(ScriptingObject*)>;
using MeshIntGetCall = InternalCall<int32_t (*)(ScriptingObject*)>;
using MeshBoundsCall = InternalCall<void (*)(ScriptingObject*, Bounds&)>;
using MeshObjectGetCall = InternalCall<ScriptingObject* (*)(ScriptingObject*)>;
using MeshObjectSetCall = InternalCall<void (*)(ScriptingObject*, ScriptingObject*)>;

MeshVoidCall s_MeshInternalCreate(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_Internal_Create));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_MeshClear(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_Clear));
InternalCall<uint8_t (*)(ScriptingObject*)> s_MeshCanAccess(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_canAccess));
MeshIntGetCall s_MeshVertexCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_vertexCount));
MeshIntGetCall s_MeshSubMeshCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_subMeshCount));
MeshArrayGetCall s_MeshGetVertices(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_vertices));
MeshArraySetCall s_MeshSetVertices(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_vertices));
MeshListSetCall s_MeshSetVerticesInternal(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_SetVerticesInternal));
MeshArrayGetCall s_MeshGetNormals(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_normals));
MeshArraySetCall s_MeshSetNormals(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_normals));
MeshListSetCall s_MeshSetNormalsInternal(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_SetNormalsInternal));
MeshArrayGetCall s_MeshGetTangents(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_tangents));
MeshArraySetCall s_MeshSetTangents(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_tangents));
MeshListSetCall s_MeshSetTangentsInternal(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_SetTangentsInternal));
MeshArrayGetCall s_MeshGetUv(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_uv));
MeshArraySetCall s_MeshSetUv(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_uv));
MeshArrayGetCall s_MeshGetUv2(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_uv2));
MeshArraySetCall s_MeshSetUv2(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_uv2));
InternalCall<ScriptingArray* (*)(ScriptingObject*)> s_MeshExtractListData(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_ExtractListData));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*, int32_t, int32_t, int32_t)> s_MeshSetUVsInternal(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_SetUVsInternal));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*, int32_t, int32_t)> s_MeshGetUVsInternal(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_GetUVsInternal));
InternalCall<uint8_t (*)(ScriptingObject*, int32_t)> s_MeshCheckCanAccessUVChannel(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_CheckCanAccessUVChannel));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_MeshResizeList(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_ResizeList));
MeshBoundsCall s_MeshGetBounds(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_INTERNAL_get_bounds));
MeshBoundsCall s_MeshSetBounds(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_INTERNAL_set_bounds));
MeshArraySetCall s_MeshSetColors(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_colors));
MeshArrayGetCall s_MeshGetColors32(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_colors32));
MeshArraySetCall s_MeshSetColors32(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_colors32));
MeshListSetCall s_MeshSetColors32Internal(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_SetColors32Internal));
MeshVoidCall s_MeshRecalculateBounds(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_RecalculateBounds));
MeshVoidCall s_MeshOptimize(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_Optimize));
MeshArrayGetCall s_MeshGetTriangles(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_get_triangles));
MeshArraySetCall s_MeshSetTriangles(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_set_triangles));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*, int32_t)> s_MeshSetTrianglesInternal(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_SetTrianglesInternal));
InternalCall<ScriptingArray* (*)(ScriptingObject*, int32_t)> s_MeshGetIndices(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_GetIndices));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*, int32_t, int32_t)> s_MeshSetIndices(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_SetIndices));
MeshVoidCall s_MeshMarkDynamic(KORVO_ICALL_SIGNATURE(ReravUveruv_Mesh_MarkDynamic));

MeshObjectSetCall s_MeshFilterSetMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_MeshFilter_set_mesh));
MeshObjectGetCall s_MeshFilterGetSharedMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_MeshFilter_get_sharedMesh));
MeshObjectSetCall s_MeshFilterSetSharedMesh(KORVO_ICALL_SIGNATURE(ReravUveruv_MeshFilter_set_sharedMesh));
MeshObjectGetCall s_MeshRendererGetStreams(KORVO_ICALL_SIGNATURE(ReravUveruv_MeshRenderer_get_additionalVertexStreams));
MeshObjectSetCall s_MeshRendererSetStreams(KORVO_ICALL_SIGNATURE(ReravUveruv_MeshRenderer_set_additionalVertexStreams));

// An array the engine made, as its typed view (the view's class is resolved before the call, so
// arrays of the element class are made as that view).
template <class T, class Call>
Ref<Array<T>> TypedArrayResult(Call&& call)
{
    ClassOf<Array<T>>();
    return Ref<Array<T>>(static_cast<Array<T>*>(call()));
}

Ref<Mesh> MeshResult(ScriptingObject* object) { return Ref<Mesh>(static_cast<Mesh*>(object)); }
} // namespace

// [SECTION] Mesh
Ref<Mesh> Mesh::New() { return ScriptRuntime::New<Mesh>(); }
void Mesh::Init() { Internal_Create(Ref<Mesh>(this)); }
void Mesh::Internal_Create(Ref<Mesh> self) { s_MeshInternalCreate(self.Get()); }

void Mesh::Clear() { Clear(true); }
void Mesh::Clear(bool keepVertexLayout) { s_MeshClear(this, keepVertexLayout ? 1 : 0); }
bool Mesh::get_canAccess() { return s_MeshCanAccess(this) != 0; }
int32_t Mesh::get_vertexCount() { return s_MeshVertexCount(this); }
int32_t Mesh::get_subMeshCount() { return s_MeshSubMeshCount(this); }

Ref<Array<Vector3>> Mesh::get_vertices()
{
    return TypedArrayResult<Vector3>([&] { return s_MeshGetVertices(this); });
}
void Mesh::set_vertices(Ref<Array<Vector3>> vertices) { s_MeshSetVertices(this, vertices.Get()); }
void Mesh::SetVertices(Ref<List<Vector3>> vertices) { s_MeshSetVerticesInternal(this, vertices.Get()); }
Ref<Array<Vector3>> Mesh::get_normals()
{
    return TypedArrayResult<Vector3>([&] { return s_MeshGetNormals(this); });
}
void Mesh::set_normals(Ref<Array<Vector3>> normals) { s_MeshSetNormals(this, normals.Get()); }
void Mesh::SetNormals(Ref<List<Vector3>> normals) { s_MeshSetNormalsInternal(this, normals.Get()); }
Ref<Array<Vector4>> Mesh::get_tangents()
{
    return TypedArrayResult<Vector4>([&] { return s_MeshGetTangents(this); });
}
void Mesh::set_tangents(Ref<Array<Vector4>> tangents) { s_MeshSetTangents(this, tangents.Get()); }
void Mesh::SetTangents(Ref<List<Vector4>> tangents) { s_MeshSetTangentsInternal(this, tangents.Get()); }
Ref<Array<Vector2>> Mesh::get_uv()
{
    return TypedArrayResult<Vector2>([&] { return s_MeshGetUv(this); });
}
void Mesh::set_uv(Ref<Array<Vector2>> uv) { s_MeshSetUv(this, uv.Get()); }
Ref<Array<Vector2>> Mesh::get_uv2()
{
    return TypedArrayResult<Vector2>([&] { return s_MeshGetUv2(this); });
}
void Mesh::set_uv2(Ref<Array<Vector2>> uv) { s_MeshSetUv2(this, uv.Get()); }

void Mesh::SetUVs(int32_t channel, Ref<List<Vector2>> uvs)
{
    ScriptingArray* items = s_MeshExtractListData(uvs.Get());
    if (!uvs)
        Scripting::RaiseNullException("%s", "");
    s_MeshSetUVsInternal(this, items, channel, 2, uvs->Count());
}

void Mesh::GetUVs(int32_t channel, Ref<List<Vector2>> uvs) { GetUVsImpl(channel, uvs, 2); }

template <class T>
void Mesh::GetUVsImpl(int32_t channel, const Ref<List<T>>& uvs, int32_t dimension)
{
    if (!uvs)
        Scripting::RaiseArgumentException("%s", "The list of uvs cannot be null");
    if (!s_MeshCheckCanAccessUVChannel(this, channel))
    {
        uvs->Clear();
        return;
    }
    const int32_t vertexCount = get_vertexCount();
    if (uvs->GetCapacity() < vertexCount)
        uvs->SetCapacity(vertexCount);
    s_MeshResizeList(uvs.Get(), vertexCount);
    s_MeshGetUVsInternal(this, s_MeshExtractListData(uvs.Get()), channel, dimension);
}

Bounds Mesh::get_bounds()
{
    Bounds value;
    value.m_Center = Vector3();
    value.m_Extents = Vector3();
    s_MeshGetBounds(this, value);
    return value;
}
void Mesh::set_bounds(Bounds bounds) { s_MeshSetBounds(this, bounds); }
void Mesh::set_colors(Ref<Array<Color>> colors) { s_MeshSetColors(this, colors.Get()); }
Ref<Array<Color32>> Mesh::get_colors32()
{
    return TypedArrayResult<Color32>([&] { return s_MeshGetColors32(this); });
}
void Mesh::set_colors32(Ref<Array<Color32>> colors) { s_MeshSetColors32(this, colors.Get()); }
void Mesh::SetColors(Ref<List<Color32>> colors) { s_MeshSetColors32Internal(this, colors.Get()); }

void Mesh::RecalculateBounds() { s_MeshRecalculateBounds(this); }
void Mesh::Optimize() { s_MeshOptimize(this); }
void Mesh::MarkDynamic() { s_MeshMarkDynamic(this); }

Ref<Array<int32_t>> Mesh::get_triangles()
{
    return TypedArrayResult<int32_t>([&] { return s_MeshGetTriangles(this); });
}
void Mesh::set_triangles(Ref<Array<int32_t>> triangles) { s_MeshSetTriangles(this, triangles.Get()); }
void Mesh::SetTriangles(Ref<List<int32_t>> triangles, int32_t submesh)
{
    s_MeshSetTrianglesInternal(this, triangles.Get(), submesh);
}
Ref<Array<int32_t>> Mesh::GetIndices(int32_t submesh)
{
    return TypedArrayResult<int32_t>([&] { return s_MeshGetIndices(this, submesh); });
}
void Mesh::SetIndices(Ref<Array<int32_t>> indices, MeshTopology topology, int32_t submesh)
{
    s_MeshSetIndices(this, indices.Get(), int32_t(topology), submesh);
}

// [SECTION] MeshFilter and MeshRenderer
void MeshFilter::set_mesh(Ref<Mesh> mesh) { s_MeshFilterSetMesh(this, mesh.Get()); }
Ref<Mesh> MeshFilter::get_sharedMesh() { return MeshResult(s_MeshFilterGetSharedMesh(this)); }
void MeshFilter::set_sharedMesh(Ref<Mesh> mesh) { s_MeshFilterSetSharedMesh(this, mesh.Get()); }
Ref<Mesh> MeshRenderer::get_additionalVertexStreams() { return MeshResult(s_MeshRendererGetStreams(this)); }
void MeshRenderer::set_additionalVertexStreams(Ref<Mesh> mesh) { s_MeshRendererSetStreams(this, mesh.Get()); }

// [SECTION] Registration
void RegisterMeshClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<MeshTopology>(kEngineNameSpace, "MeshTopology");
    image.Class<Mesh>(kEngineNameSpace, "Mesh")
        .TypeAttributes(kTypeAttributeSealed)
        .Constructor<&Mesh::Init>()
        .Method<static_cast<void (Mesh::*)()>(&Mesh::Clear)>("Clear")
        .Method<static_cast<void (Mesh::*)(bool)>(&Mesh::Clear)>("Clear")
        .Method<&Mesh::get_canAccess>("get_canAccess")
        .Method<&Mesh::get_vertexCount>("get_vertexCount")
        .Method<&Mesh::get_subMeshCount>("get_subMeshCount")
        .Method<&Mesh::get_vertices>("get_vertices")
        .Method<&Mesh::set_vertices>("set_vertices")
        .Method<&Mesh::SetVertices>("SetVertices")
        .Method<&Mesh::get_normals>("get_normals")
        .Method<&Mesh::set_normals>("set_normals")
        .Method<&Mesh::SetNormals>("SetNormals")
        .Method<&Mesh::get_tangents>("get_tangents")
        .Method<&Mesh::set_tangents>("set_tangents")
        .Method<&Mesh::SetTangents>("SetTangents")
        .Method<&Mesh::get_uv>("get_uv")
        .Method<&Mesh::set_uv>("set_uv")
        .Method<&Mesh::get_uv2>("get_uv2")
        .Method<&Mesh::set_uv2>("set_uv2")
        .Method<&Mesh::SetUVs>("SetUVs")
        .Method<&Mesh::GetUVs>("GetUVs")
        .Method<&Mesh::get_bounds>("get_bounds")
        .Method<&Mesh::set_bounds>("set_bounds")
        .Method<&Mesh::set_colors>("set_colors")
        .Method<&Mesh::get_colors32>("get_colors32")
        .Method<&Mesh::set_colors32>("set_colors32")
        .Method<&Mesh::SetColors>("SetColors")
        .Method<&Mesh::RecalculateBounds>("RecalculateBounds")
        .Method<&Mesh::Optimize>("Optimize")
        .Method<&Mesh::MarkDynamic>("MarkDynamic")
        .Method<&Mesh::get_triangles>("get_triangles")
        .Method<&Mesh::set_triangles>("set_triangles")
        .Method<&Mesh::SetTriangles>("SetTriangles")
        .Method<&Mesh::GetIndices>("GetIndices")
        .Method<&Mesh::SetIndices>("SetIndices")
        .Property("canAccess", "get_canAccess")
        .Property("vertexCount", "get_vertexCount")
        .Property("subMeshCount", "get_subMeshCount")
        .Property("vertices", "get_vertices", "set_vertices")
        .Property("normals", "get_normals", "set_normals")
        .Property("tangents", "get_tangents", "set_tangents")
        .Property("uv", "get_uv", "set_uv")
        .Property("uv2", "get_uv2", "set_uv2")
        .Property("bounds", "get_bounds", "set_bounds")
        .Property("colors", nullptr, "set_colors")
        .Property("colors32", "get_colors32", "set_colors32")
        .Property("triangles", "get_triangles", "set_triangles");
}

void RegisterMeshFilterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MeshFilter>(kEngineNameSpace, "MeshFilter")
        .TypeAttributes(kTypeAttributeSealed)
        .Method<&MeshFilter::set_mesh>("set_mesh")
        .Method<&MeshFilter::get_sharedMesh>("get_sharedMesh")
        .Method<&MeshFilter::set_sharedMesh>("set_sharedMesh")
        .Property("mesh", nullptr, "set_mesh")
        .Property("sharedMesh", "get_sharedMesh", "set_sharedMesh");
    image.Class<MeshRenderer>(kEngineNameSpace, "MeshRenderer")
        .Method<&MeshRenderer::get_additionalVertexStreams>("get_additionalVertexStreams")
        .Method<&MeshRenderer::set_additionalVertexStreams>("set_additionalVertexStreams")
        .Property("additionalVertexStreams", "get_additionalVertexStreams", "set_additionalVertexStreams");
}
}
