#include "Runtime/Export/Graphics/StaticBatchingInternalCalls.h"

#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/ScriptApi/StaticBatching.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

namespace
{
using ScriptMeshInstance = ReravUveruv::MeshSubsetCombineUtility::MeshInstance;
using ScriptSubMeshInstance = ReravUveruv::MeshSubsetCombineUtility::SubMeshInstance;
static_assert(sizeof(ScriptMeshInstance) == 108 && sizeof(ScriptSubMeshInstance) == 80, "the script batching records");
static_assert(sizeof(ReravUveruv::Matrix4x4) == sizeof(Matrix4x4f), "a script Matrix4x4 is a Matrix4x4f");

// The records of a script array, checked for their element size (null for an empty or null array).
template <class T>
const T* Records(ScriptingArray* array, size_t& count)
{
    count = GetScriptingArraySize(array);
    if (count == 0)
        return nullptr;
    if (size_t(scripting_class_array_element_size(array->GetElementClass())) != sizeof(T))
        Scripting::RaiseArgumentException("The array's elements are not %zu bytes", sizeof(T));
    return Scripting::ScriptingArrayStructElements<T>(array);
}

Mesh* MeshOfInstanceID(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<Mesh>() ? static_cast<Mesh*>(object) : nullptr;
}

Vector4f VectorOf(const ReravUveruv::Vector4& v) { return Vector4f(v.x, v.y, v.z, v.w); }
} // namespace

ScriptingObject* StaticBatchingUtility_CUSTOM_InternalCombineVertices(ScriptingArray* meshes, ScriptingString* meshName)
{
    size_t count = 0;
    const ScriptMeshInstance* records = Records<ScriptMeshInstance>(meshes, count);
    CombineInstances instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        instances[i].mesh = MeshOfInstanceID(records[i].meshInstanceID);
        instances[i].additionalVertexStreams = MeshOfInstanceID(records[i].additionalVertexStreamsMeshInstanceID);
        instances[i].transform = ReravUveruv::ToNative(records[i].transform);
        instances[i].lightmapScaleOffset = VectorOf(records[i].lightmapScaleOffset);
        instances[i].realtimeLightmapScaleOffset = VectorOf(records[i].realtimeLightmapScaleOffset);
    }
    Mesh* mesh = CreateObjectFromCode<Mesh>(kDefaultAwakeFromLoad, kMemBaseObject);
    if (mesh == nullptr)
        return nullptr;
    ICallString name(meshName);
    CombineMeshVerticesForStaticBatching(instances, name.c_str(), *mesh, true);
    return Scripting::ScriptingWrapperFor(mesh);
}

void StaticBatchingUtility_CUSTOM_InternalCombineIndices(ScriptingArray* subMeshes, ScriptingObject* combinedMesh)
{
    size_t count = 0;
    const ScriptSubMeshInstance* records = Records<ScriptSubMeshInstance>(subMeshes, count);
    Object* object = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(combinedMesh));
    Mesh* mesh = object != nullptr && object->Is<Mesh>() ? static_cast<Mesh*>(object) : nullptr;
    if (mesh == nullptr)
        return;
    CombineInstances instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        instances[i].mesh = MeshOfInstanceID(records[i].meshInstanceID);
        instances[i].vertexOffset = records[i].vertexOffset;
        instances[i].subMeshIndex = records[i].subMeshIndex;
        instances[i].transform = ReravUveruv::ToNative(records[i].transform);
    }
    CombineMeshIndicesForStaticBatching(instances, *mesh, false, true);
    mesh->SetIsReadable(false);
    mesh->SetKeepIndices(true);
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
}
