#pragma once
// The internal calls of the script Mesh, MeshFilter and MeshRenderer. Each unwraps its receiver (a
// null or destroyed one raises NullReferenceException with an empty message before the engine is
// touched; Optimize alone checks nothing). The data calls of a mesh scripts may not read log
// "Not allowed to ..." naming the mesh and change nothing; getters then return empty arrays.
//
// Script lists (System.Collections.Generic.List`1) are read through their backing array and count:
// a count larger than the array, or elements smaller than the call reads, raise ArgumentException
// before anything is read. A null list passes no data and count 0.

#include "Runtime/ScriptApi/Math/Bounds.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>

// [SECTION] Mesh
// Makes the engine mesh of a new script Mesh (created from code) and binds the wrapper to it.
void Mesh_CUSTOM_Internal_Create(ScriptingObject* self);
void Mesh_CUSTOM_Clear(ScriptingObject* self, uint8_t keepVertexLayout);
uint8_t Mesh_Get_Custom_PropCanAccess(ScriptingObject* self);
int32_t Mesh_Get_Custom_PropVertexCount(ScriptingObject* self);
int32_t Mesh_Get_Custom_PropSubMeshCount(ScriptingObject* self);

// Channel getters return one element per vertex, converted from the stored format; an empty array
// when the channel is absent.
ScriptingArray* Mesh_Get_Custom_PropVertices(ScriptingObject* self);
void Mesh_Set_Custom_PropVertices(ScriptingObject* self, ScriptingArray* vertices);
void Mesh_CUSTOM_SetVerticesInternal(ScriptingObject* self, ScriptingObject* list);
ScriptingArray* Mesh_Get_Custom_PropNormals(ScriptingObject* self);
void Mesh_Set_Custom_PropNormals(ScriptingObject* self, ScriptingArray* normals);
void Mesh_CUSTOM_SetNormalsInternal(ScriptingObject* self, ScriptingObject* list);
ScriptingArray* Mesh_Get_Custom_PropTangents(ScriptingObject* self);
void Mesh_Set_Custom_PropTangents(ScriptingObject* self, ScriptingArray* tangents);
void Mesh_CUSTOM_SetTangentsInternal(ScriptingObject* self, ScriptingObject* list);
ScriptingArray* Mesh_Get_Custom_PropUv(ScriptingObject* self);
// A null array removes the channel.
void Mesh_Set_Custom_PropUv(ScriptingObject* self, ScriptingArray* uv);
ScriptingArray* Mesh_Get_Custom_PropUv2(ScriptingObject* self);
void Mesh_Set_Custom_PropUv2(ScriptingObject* self, ScriptingArray* uv);

// The list's backing array (null for a null list); static.
ScriptingArray* Mesh_CUSTOM_ExtractListData(ScriptingObject* list);
// Sets the list's count without touching its array or version; a size outside 0 to the array's
// length raises ArgumentException. Static.
void Mesh_CUSTOM_ResizeList(ScriptingObject* list, int32_t size);
// Dimension 2, 3 or 4 floats per element, anything else does nothing; count elements of the array.
void Mesh_CUSTOM_SetUVsInternal(ScriptingObject* self, ScriptingArray* uvs, int32_t channel, int32_t dimension,
                                int32_t count);
// Writes one element per vertex into the array, which must hold that many.
void Mesh_CUSTOM_GetUVsInternal(ScriptingObject* self, ScriptingArray* uvs, int32_t channel, int32_t dimension);
// False when scripts may not read the mesh (logged), when the channel is outside 0 to 3 or absent.
uint8_t Mesh_CUSTOM_CheckCanAccessUVChannel(ScriptingObject* self, int32_t channel);

void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptingObject* self, ReravUveruv::Bounds& result);
void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptingObject* self, ReravUveruv::Bounds& value);
void Mesh_Set_Custom_PropColors(ScriptingObject* self, ScriptingArray* colors);
ScriptingArray* Mesh_Get_Custom_PropColors32(ScriptingObject* self);
void Mesh_Set_Custom_PropColors32(ScriptingObject* self, ScriptingArray* colors);
void Mesh_CUSTOM_SetColors32Internal(ScriptingObject* self, ScriptingObject* list);
void Mesh_CUSTOM_RecalculateBounds(ScriptingObject* self);
void Mesh_CUSTOM_Optimize(ScriptingObject* self);
// Every sub-mesh's triangles.
ScriptingArray* Mesh_Get_Custom_PropTriangles(ScriptingObject* self);
// Leaves exactly one sub-mesh holding the triangles.
void Mesh_Set_Custom_PropTriangles(ScriptingObject* self, ScriptingArray* triangles);
void Mesh_CUSTOM_SetTrianglesInternal(ScriptingObject* self, ScriptingObject* list, int32_t submesh);
ScriptingArray* Mesh_CUSTOM_GetIndices(ScriptingObject* self, int32_t submesh);
void Mesh_CUSTOM_SetIndices(ScriptingObject* self, ScriptingArray* indices, int32_t topology, int32_t submesh);
// Only when scripts may read the mesh; silently nothing otherwise.
void Mesh_CUSTOM_MarkDynamic(ScriptingObject* self);

// [SECTION] MeshFilter and MeshRenderer
// Null or destroyed meshes store no mesh.
void MeshFilter_Set_Custom_PropMesh(ScriptingObject* self, ScriptingObject* mesh);
ScriptingObject* MeshFilter_Get_Custom_PropSharedMesh(ScriptingObject* self);
void MeshFilter_Set_Custom_PropSharedMesh(ScriptingObject* self, ScriptingObject* mesh);
ScriptingObject* MeshRenderer_Get_Custom_PropAdditionalVertexStreams(ScriptingObject* self);
void MeshRenderer_Set_Custom_PropAdditionalVertexStreams(ScriptingObject* self, ScriptingObject* mesh);
