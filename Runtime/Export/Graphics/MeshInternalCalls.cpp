#include "Runtime/Export/Graphics/MeshInternalCalls.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstring>

static_assert(sizeof(ReravUveruv::Vector3) == sizeof(Vector3f), "a script Vector3 is a Vector3f");
static_assert(sizeof(ReravUveruv::Vector4) == sizeof(Vector4f), "a script Vector4 is a Vector4f");
static_assert(sizeof(ReravUveruv::Color) == sizeof(ColorRGBAf), "a script Color is a ColorRGBAf");
static_assert(sizeof(ReravUveruv::Color32) == sizeof(ColorRGBA32), "a script Color32 is a ColorRGBA32");

namespace
{
::Mesh& MeshOfSelf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<::Mesh>(self).GetReference(); }

// The mesh of an argument read without a check: null for null, destroyed or another class.
::Mesh* MeshArgument(ScriptingObject* wrapper)
{
    Object* object = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    return object != nullptr && object->Is<::Mesh>() ? static_cast<::Mesh*>(object) : nullptr;
}

ScriptingObject* MeshWrapper(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<::Mesh>() ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

// Whether scripts may read and write the mesh; when not, logs "Not allowed to <what> on mesh '<name>'".
bool MayAccess(const ::Mesh& mesh, const char* what)
{
    if (mesh.CanAccessFromScript())
        return true;
    ErrorStringObjectID(Format("Not allowed to %s on mesh '%s'", what, mesh.GetName()), mesh.GetInstanceID());
    return false;
}

// [SECTION] Arrays and lists in
struct Elements
{
    const void* data = nullptr;
    size_t count = 0;
};

size_t ElementSizeOf(ScriptingArray* array)
{
    return size_t(scripting_class_array_element_size(array->GetElementClass()));
}

// count elements of elementSize bytes at the start of the array, refused before anything is read
// when the array holds fewer or elements of another size.
Elements BoundedElements(ScriptingArray* array, int64_t count, size_t elementSize)
{
    if (count < 0 || uint64_t(count) > GetScriptingArraySize(array))
        Scripting::RaiseArgumentException("The element count %lld is outside the %zu elements of the array",
                                          (long long)count, GetScriptingArraySize(array));
    if (count == 0)
        return {};
    if (ElementSizeOf(array) != elementSize)
        Scripting::RaiseArgumentException("The array's elements are not %zu bytes", elementSize);
    return {scripting_array_element_ptr(array, 0, elementSize), size_t(count)};
}

Elements ArrayElements(ScriptingArray* array, size_t elementSize)
{
    return BoundedElements(array, int64_t(GetScriptingArraySize(array)), elementSize);
}

int32_t& ListCountField(ScriptingObject* list)
{
    ScriptingField* field = Scripting::SizeFieldForListOfT(scripting_object_get_class(list));
    if (field == nullptr)
        Scripting::RaiseArgumentException("%s", "The list is not a generic list");
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + scripting_field_get_offset(field));
}

// A list's elements as its backing array and count hold them; a null list has none.
Elements ListElements(ScriptingObject* list, size_t elementSize)
{
    if (list == nullptr)
        return {};
    ScriptingArray* items = Scripting::GetScriptingListBackingArray(list);
    return BoundedElements(items, ListCountField(list), elementSize);
}

template <class T>
const T* As(const Elements& e)
{
    return static_cast<const T*>(e.data);
}

// [SECTION] Arrays out
template <class ScriptT>
ScriptingArray* NewArrayOf(size_t count)
{
    return scripting_array_new(ScriptRuntime::ClassOf<ScriptT>(), int(sizeof(ScriptT)), count);
}

template <class ScriptT>
ScriptingArray* EmptyArrayOf()
{
    return NewArrayOf<ScriptT>(0);
}

void* ElementsOf(ScriptingArray* array, size_t elementSize)
{
    return GetScriptingArraySize(array) > 0 ? scripting_array_element_ptr(array, 0, elementSize) : nullptr;
}

// One element per vertex of the channel converted to Float x dimension; empty when it is absent.
template <class ScriptT>
ScriptingArray* ChannelArray(const ::Mesh& mesh, ShaderChannel channel, int dimension)
{
    const VertexData& v = mesh.GetVertexData();
    if (!v.HasChannel(channel))
        return EmptyArrayOf<ScriptT>();
    const unsigned n = v.GetVertexCount();
    ScriptingArray* array = NewArrayOf<ScriptT>(n);
    if (n > 0 && v.GetDataPtr() != nullptr)
    {
        VertexDataInfo out;
        out.SetAsSingleChannel(ElementsOf(array, sizeof(ScriptT)), n, channel,
                               ChannelFormatDimension{kChannelFormatFloat, uint8_t(dimension)});
        CopyVertexDataChannels(n, 1u << channel, v, out);
    }
    return array;
}

ScriptingArray* UvArray(const ::Mesh& mesh, int channel)
{
    if (!mesh.GetVertexData().HasChannel(kShaderChannelTexCoord0 + channel))
        return EmptyArrayOf<ReravUveruv::Vector2>();
    ScriptingArray* array = NewArrayOf<ReravUveruv::Vector2>(mesh.GetVertexCount());
    if (mesh.GetVertexCount() > 0)
        mesh.ExtractUvArray(channel, static_cast<float*>(ElementsOf(array, 8)), 2);
    return array;
}

ScriptingArray* IndexArray(const dynamic_array<uint32_t>& indices)
{
    return Scripting::CreateScriptingArrayOfStructs(ScriptRuntime::ClassOf<int32_t>(), indices.data(), indices.size());
}

void SetUvArray(ScriptingObject* self, ScriptingArray* uv, int channel)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access uv"))
        return;
    const Elements e = ArrayElements(uv, sizeof(Vector2f));
    mesh.SetUv(channel, As<float>(e), 2, e.count);
}

AABB ToAABB(const ReravUveruv::Bounds& b)
{
    return AABB(Vector3f(b.m_Center.x, b.m_Center.y, b.m_Center.z), Vector3f(b.m_Extents.x, b.m_Extents.y, b.m_Extents.z));
}
} // namespace

// [SECTION] Mesh

void Mesh_CUSTOM_Internal_Create(ScriptingObject* self)
{
    ::Mesh* mesh = ProduceObject<::Mesh>(0, kMemBaseObject);
    mesh->Reset();
    ScriptingObjectOfType<::Mesh>(self).Bind(mesh);
    mesh->AwakeFromLoad(kCreatedFromCodeAwakeMode);
}

void Mesh_CUSTOM_Clear(ScriptingObject* self, uint8_t keepVertexLayout)
{
    MeshOfSelf(self).Clear(FromScriptingBool(keepVertexLayout));
}

uint8_t Mesh_Get_Custom_PropCanAccess(ScriptingObject* self)
{
    return ToScriptingBool(MeshOfSelf(self).CanAccessFromScript());
}

int32_t Mesh_Get_Custom_PropVertexCount(ScriptingObject* self) { return int32_t(MeshOfSelf(self).GetVertexCount()); }

int32_t Mesh_Get_Custom_PropSubMeshCount(ScriptingObject* self) { return MeshOfSelf(self).GetSubMeshCount(); }

ScriptingArray* Mesh_Get_Custom_PropVertices(ScriptingObject* self)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access vertices") || !mesh.GetVertexData().HasChannel(kShaderChannelVertex))
        return EmptyArrayOf<ReravUveruv::Vector3>();
    ScriptingArray* array = NewArrayOf<ReravUveruv::Vector3>(mesh.GetVertexCount());
    if (mesh.GetVertexCount() > 0)
        mesh.ExtractVertexArray(static_cast<Vector3f*>(ElementsOf(array, sizeof(Vector3f))));
    return array;
}

void Mesh_Set_Custom_PropVertices(ScriptingObject* self, ScriptingArray* vertices)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access vertices"))
        return;
    const Elements e = ArrayElements(vertices, sizeof(Vector3f));
    mesh.SetVertices(As<Vector3f>(e), e.count);
}

void Mesh_CUSTOM_SetVerticesInternal(ScriptingObject* self, ScriptingObject* list)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access vertices"))
        return;
    const Elements e = ListElements(list, sizeof(Vector3f));
    mesh.SetVertices(As<Vector3f>(e), e.count);
}

ScriptingArray* Mesh_Get_Custom_PropNormals(ScriptingObject* self)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access normals"))
        return EmptyArrayOf<ReravUveruv::Vector3>();
    return ChannelArray<ReravUveruv::Vector3>(mesh, kShaderChannelNormal, 3);
}

void Mesh_Set_Custom_PropNormals(ScriptingObject* self, ScriptingArray* normals)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access normals"))
        return;
    const Elements e = ArrayElements(normals, sizeof(Vector3f));
    mesh.SetNormals(As<Vector3f>(e), e.count);
}

void Mesh_CUSTOM_SetNormalsInternal(ScriptingObject* self, ScriptingObject* list)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access normals"))
        return;
    const Elements e = ListElements(list, sizeof(Vector3f));
    mesh.SetNormals(As<Vector3f>(e), e.count);
}

ScriptingArray* Mesh_Get_Custom_PropTangents(ScriptingObject* self)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access tangents"))
        return EmptyArrayOf<ReravUveruv::Vector4>();
    return ChannelArray<ReravUveruv::Vector4>(mesh, kShaderChannelTangent, 4);
}

void Mesh_Set_Custom_PropTangents(ScriptingObject* self, ScriptingArray* tangents)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access tangents"))
        return;
    const Elements e = ArrayElements(tangents, sizeof(Vector4f));
    mesh.SetTangents(As<Vector4f>(e), e.count);
}

void Mesh_CUSTOM_SetTangentsInternal(ScriptingObject* self, ScriptingObject* list)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access tangents"))
        return;
    const Elements e = ListElements(list, sizeof(Vector4f));
    mesh.SetTangents(As<Vector4f>(e), e.count);
}

ScriptingArray* Mesh_Get_Custom_PropUv(ScriptingObject* self)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    return MayAccess(mesh, "access uv") ? UvArray(mesh, 0) : EmptyArrayOf<ReravUveruv::Vector2>();
}

void Mesh_Set_Custom_PropUv(ScriptingObject* self, ScriptingArray* uv) { SetUvArray(self, uv, 0); }

ScriptingArray* Mesh_Get_Custom_PropUv2(ScriptingObject* self)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    return MayAccess(mesh, "access uv") ? UvArray(mesh, 1) : EmptyArrayOf<ReravUveruv::Vector2>();
}

void Mesh_Set_Custom_PropUv2(ScriptingObject* self, ScriptingArray* uv) { SetUvArray(self, uv, 1); }

ScriptingArray* Mesh_CUSTOM_ExtractListData(ScriptingObject* list)
{
    return list != nullptr ? Scripting::GetScriptingListBackingArray(list) : nullptr;
}

void Mesh_CUSTOM_ResizeList(ScriptingObject* list, int32_t size)
{
    if (list == nullptr)
        Scripting::RaiseNullException("%s", "");
    ScriptingArray* items = Scripting::GetScriptingListBackingArray(list);
    if (size < 0 || size_t(size) > GetScriptingArraySize(items))
        Scripting::RaiseArgumentException("The list count %d is outside the %zu elements of its backing array", size,
                                          GetScriptingArraySize(items));
    ListCountField(list) = size;
}

void Mesh_CUSTOM_SetUVsInternal(ScriptingObject* self, ScriptingArray* uvs, int32_t channel, int32_t dimension,
                                int32_t count)
{
    if (dimension < 2 || dimension > 4)
        return;
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access uv"))
        return;
    const Elements e = uvs != nullptr ? BoundedElements(uvs, count, size_t(dimension) * 4) : Elements();
    mesh.SetUv(channel, As<float>(e), dimension, e.count);
}

void Mesh_CUSTOM_GetUVsInternal(ScriptingObject* self, ScriptingArray* uvs, int32_t channel, int32_t dimension)
{
    if (dimension < 2 || dimension > 4)
        return;
    const ::Mesh& mesh = MeshOfSelf(self);
    if (mesh.GetVertexCount() == 0)
        return;
    const Elements e = BoundedElements(uvs, int64_t(mesh.GetVertexCount()), size_t(dimension) * 4);
    mesh.ExtractUvArray(channel, const_cast<float*>(As<float>(e)), dimension);
}

uint8_t Mesh_CUSTOM_CheckCanAccessUVChannel(ScriptingObject* self, int32_t channel)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access uv"))
        return ToScriptingBool(false);
    // Only texture coordinates 0 to 3: another index would reach past the channel records.
    if (channel < 0 || channel > 3)
        return ToScriptingBool(false);
    return ToScriptingBool(mesh.GetVertexData().HasChannel(kShaderChannelTexCoord0 + channel));
}

void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptingObject* self, ReravUveruv::Bounds& result)
{
    const AABB& box = MeshOfSelf(self).GetLocalAABB();
    result.m_Center = ReravUveruv::Vector3(box.GetCenter().x, box.GetCenter().y, box.GetCenter().z);
    result.m_Extents = ReravUveruv::Vector3(box.GetExtent().x, box.GetExtent().y, box.GetExtent().z);
}

void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptingObject* self, ReravUveruv::Bounds& value)
{
    MeshOfSelf(self).SetBounds(ToAABB(value));
}

void Mesh_Set_Custom_PropColors(ScriptingObject* self, ScriptingArray* colors)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access colors"))
        return;
    const Elements e = ArrayElements(colors, sizeof(ColorRGBAf));
    mesh.SetColors(As<ColorRGBAf>(e), e.count);
}

ScriptingArray* Mesh_Get_Custom_PropColors32(ScriptingObject* self)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access colors") || !mesh.GetVertexData().HasChannel(kShaderChannelColor))
        return EmptyArrayOf<ReravUveruv::Color32>();
    ScriptingArray* array = NewArrayOf<ReravUveruv::Color32>(mesh.GetVertexCount());
    if (mesh.GetVertexCount() > 0)
        mesh.ExtractColorArray(static_cast<ColorRGBA32*>(ElementsOf(array, sizeof(ColorRGBA32))));
    return array;
}

void Mesh_Set_Custom_PropColors32(ScriptingObject* self, ScriptingArray* colors)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access colors"))
        return;
    const Elements e = ArrayElements(colors, sizeof(ColorRGBA32));
    mesh.SetColors(As<ColorRGBA32>(e), e.count);
}

void Mesh_CUSTOM_SetColors32Internal(ScriptingObject* self, ScriptingObject* list)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access colors"))
        return;
    const Elements e = ListElements(list, sizeof(ColorRGBA32));
    mesh.SetColors(As<ColorRGBA32>(e), e.count);
}

void Mesh_CUSTOM_RecalculateBounds(ScriptingObject* self)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (MayAccess(mesh, "call RecalculateBounds()"))
        mesh.RecalculateBounds();
}

void Mesh_CUSTOM_Optimize(ScriptingObject*) {}

ScriptingArray* Mesh_Get_Custom_PropTriangles(ScriptingObject* self)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access triangles"))
        return EmptyArrayOf<int32_t>();
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles);
    return IndexArray(triangles);
}

void Mesh_Set_Custom_PropTriangles(ScriptingObject* self, ScriptingArray* triangles)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "access triangles"))
        return;
    const Elements e = ArrayElements(triangles, sizeof(int32_t));
    mesh.SetSubMeshCount(1, true);
    mesh.SetIndices(As<uint32_t>(e), e.count, 0, kPrimitiveTriangles);
}

void Mesh_CUSTOM_SetTrianglesInternal(ScriptingObject* self, ScriptingObject* list, int32_t submesh)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "call SetTriangles()"))
        return;
    const Elements e = ListElements(list, sizeof(int32_t));
    mesh.SetIndices(As<uint32_t>(e), e.count, submesh, kPrimitiveTriangles);
}

ScriptingArray* Mesh_CUSTOM_GetIndices(ScriptingObject* self, int32_t submesh)
{
    const ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "call GetIndices()"))
        return EmptyArrayOf<int32_t>();
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh.GetIndices(indices, submesh);
    return IndexArray(indices);
}

void Mesh_CUSTOM_SetIndices(ScriptingObject* self, ScriptingArray* indices, int32_t topology, int32_t submesh)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (!MayAccess(mesh, "call SetIndices()"))
        return;
    const Elements e = ArrayElements(indices, sizeof(int32_t));
    mesh.SetIndices(As<uint32_t>(e), e.count, submesh, GfxPrimitiveType(topology));
}

void Mesh_CUSTOM_MarkDynamic(ScriptingObject* self)
{
    ::Mesh& mesh = MeshOfSelf(self);
    if (mesh.CanAccessFromScript())
        mesh.MarkDynamic();
}

// [SECTION] MeshFilter and MeshRenderer

void MeshFilter_Set_Custom_PropMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    ::MeshFilter& filter = ReadOnlyScriptingObjectOfType<::MeshFilter>(self).GetReference();
    filter.SetInstantiatedMesh(MeshArgument(mesh));
}

ScriptingObject* MeshFilter_Get_Custom_PropSharedMesh(ScriptingObject* self)
{
    return MeshWrapper(ReadOnlyScriptingObjectOfType<::MeshFilter>(self).GetReference().GetSharedMesh().GetInstanceID());
}

void MeshFilter_Set_Custom_PropSharedMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    ::MeshFilter& filter = ReadOnlyScriptingObjectOfType<::MeshFilter>(self).GetReference();
    // A persistent reference: a mesh not in memory keeps its instance ID; a live object of another
    // class stores none.
    Object* live = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(mesh));
    const int instanceID = live != nullptr && !live->Is<::Mesh>() ? 0 : Scripting::GetInstanceIDFromScriptingWrapper(mesh);
    filter.SetSharedMesh(PPtr<::Mesh>::FromInstanceID(instanceID));
}

ScriptingObject* MeshRenderer_Get_Custom_PropAdditionalVertexStreams(ScriptingObject* self)
{
    ::MeshRenderer& renderer = ReadOnlyScriptingObjectOfType<::MeshRenderer>(self).GetReference();
    return Scripting::ScriptingWrapperFor(renderer.GetAdditionalVertexStreams());
}

void MeshRenderer_Set_Custom_PropAdditionalVertexStreams(ScriptingObject* self, ScriptingObject* mesh)
{
    ::MeshRenderer& renderer = ReadOnlyScriptingObjectOfType<::MeshRenderer>(self).GetReference();
    renderer.SetAdditionalVertexStreams(MeshArgument(mesh));
}
