#include "Runtime/Export/Graphics/SkinnedMeshRendererInternalCalls.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <vector>

namespace
{
::SkinnedMeshRenderer& SkinnedOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<::SkinnedMeshRenderer>(self).GetReference();
}

ScriptingObject* TransformWrapper(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<Transform>() ? Scripting::ScriptingWrapperFor(object) : nullptr;
}
} // namespace

ScriptingArray* SkinnedMeshRenderer_Get_Custom_PropBones(ScriptingObject* self)
{
    const dynamic_array<PPtr<Transform>>& bones = SkinnedOfSelf(self).GetBones();
    std::vector<Object*> objects(bones.size(), nullptr);
    for (size_t i = 0; i < bones.size(); ++i)
    {
        Object* object = Object::IDToPointer(bones[i].GetInstanceID());
        objects[i] = object != nullptr && object->Is<Transform>() ? object : nullptr;
    }
    return Scripting::CreateScriptingArrayOfWrappers(objects, ScriptRuntime::ClassOf<ReravUveruv::Transform>());
}

void SkinnedMeshRenderer_Set_Custom_PropBones(ScriptingObject* self, ScriptingArray* bones)
{
    ::SkinnedMeshRenderer& renderer = SkinnedOfSelf(self);
    const size_t count = bones != nullptr ? GetScriptingArraySize(bones) : 0;
    dynamic_array<PPtr<Transform>> list(kMemRenderer);
    list.resize_initialized(count, PPtr<Transform>());
    for (size_t i = 0; i < count; ++i)
        list[i] = PPtr<Transform>::FromInstanceID(
            Scripting::GetInstanceIDFromScriptingWrapper(Scripting::GetScriptingArrayObjectElementNoRefImpl(bones, i)));
    renderer.SetBones(list);
}

ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropRootBone(ScriptingObject* self)
{
    return TransformWrapper(SkinnedOfSelf(self).GetRootBone().GetInstanceID());
}

void SkinnedMeshRenderer_Set_Custom_PropRootBone(ScriptingObject* self, ScriptingObject* bone)
{
    SkinnedOfSelf(self).SetRootBone(PPtr<Transform>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(bone)));
}

int32_t SkinnedMeshRenderer_Get_Custom_PropQuality(ScriptingObject* self) { return SkinnedOfSelf(self).GetQuality(); }

void SkinnedMeshRenderer_Set_Custom_PropQuality(ScriptingObject* self, int32_t quality)
{
    SkinnedOfSelf(self).SetQuality(quality);
}

ScriptingObject* SkinnedMeshRenderer_Get_Custom_PropSharedMesh(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(SkinnedOfSelf(self).GetMesh());
}

void SkinnedMeshRenderer_Set_Custom_PropSharedMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    ::SkinnedMeshRenderer& renderer = SkinnedOfSelf(self);
    Object* object = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(mesh));
    renderer.SetMesh(object != nullptr && object->Is<Mesh>() ? static_cast<Mesh*>(object) : nullptr);
}

uint8_t SkinnedMeshRenderer_Get_Custom_PropUpdateWhenOffscreen(ScriptingObject* self)
{
    return ToScriptingBool(SkinnedOfSelf(self).GetUpdateWhenOffscreen());
}

void SkinnedMeshRenderer_Set_Custom_PropUpdateWhenOffscreen(ScriptingObject* self, uint8_t update)
{
    SkinnedOfSelf(self).SetUpdateWhenOffscreen(update != 0);
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_get_localBounds(ScriptingObject* self, ReravUveruv::Bounds& result)
{
    AABB box;
    SkinnedOfSelf(self).GetSkinnedMeshLocalAABB(box);
    const Vector3f& center = box.GetCenter();
    const Vector3f& extent = box.GetExtent();
    result.m_Center = ReravUveruv::Vector3(center.x, center.y, center.z);
    result.m_Extents = ReravUveruv::Vector3(extent.x, extent.y, extent.z);
}

void SkinnedMeshRenderer_CUSTOM_INTERNAL_set_localBounds(ScriptingObject* self, ReravUveruv::Bounds& value)
{
    SkinnedOfSelf(self).SetLocalAABB(
        AABB(Vector3f(value.m_Center.x, value.m_Center.y, value.m_Center.z),
             Vector3f(value.m_Extents.x, value.m_Extents.y, value.m_Extents.z)));
}

void SkinnedMeshRenderer_CUSTOM_BakeMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    ::SkinnedMeshRenderer& renderer = SkinnedOfSelf(self);
    renderer.BakeMesh(ReadOnlyScriptingObjectOfType<Mesh>(mesh).GetReference());
}

float SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(ScriptingObject* self, int32_t index)
{
    return SkinnedOfSelf(self).GetBlendShapeWeight(index);
}

void SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight(ScriptingObject* self, int32_t index, float value)
{
    SkinnedOfSelf(self).SetBlendShapeWeight(index, value);
}
