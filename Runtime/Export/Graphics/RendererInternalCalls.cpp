#include "Runtime/Export/Graphics/RendererInternalCalls.h"

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <algorithm>
#include <vector>

namespace
{
::Renderer& RendererOfSelf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<::Renderer>(self).GetReference();
}

// The element class of returned material arrays: the script class of the material class ID.
ScriptingClass* RendererMaterialArrayClass()
{
    ScriptingClass* klass = Scripting::ClassIDToScriptingType(Korvo::Material::GetClassIDStatic());
    return klass != nullptr ? klass : ScriptRuntime::ClassOf<ReravUveruv::Material>();
}

// Slot 0 exists, then holds the argument (by instance ID, 0 for null).
void StoreRendererMaterialZero(::Renderer& renderer, ScriptingObject* material)
{
    renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), 1));
    const int instanceID = Scripting::GetInstanceIDFromScriptingWrapper(material);
    renderer.SetMaterial(PPtr<Korvo::Material>::FromInstanceID(instanceID), 0);
}

// The instance ID of the live material a wrapper fronts; 0 for null, destroyed or another class.
int LiveMaterialInstanceID(ScriptingObject* wrapper)
{
    Object* object = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    return object != nullptr && object->Is<Korvo::Material>() ? object->GetInstanceID() : 0;
}

ScriptingArray* RendererMaterialArray(const std::vector<Object*>& materials)
{
    return Scripting::CreateScriptingArrayOfWrappers(materials, RendererMaterialArrayClass());
}

void CopyRendererVector4(const Vector4f& value, ReravUveruv::Vector4& result)
{
    result = ReravUveruv::Vector4(value.x, value.y, value.z, value.w);
}
} // namespace

void Renderer_Set_Custom_PropStaticBatchRootTransform(ScriptingObject* self, ScriptingObject* transform)
{
    ::Renderer& renderer = RendererOfSelf(self);
    renderer.SetStaticBatchRoot(PPtr<Transform>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(transform)));
}

int32_t Renderer_Get_Custom_PropStaticBatchIndex(ScriptingObject* self)
{
    return RendererOfSelf(self).GetStaticBatchIndex();
}

void Renderer_CUSTOM_SetSubsetIndex(ScriptingObject* self, int32_t index, int32_t subSetIndexForMaterial)
{
    ::Renderer& renderer = RendererOfSelf(self);
    // In 64 bits: index + 1 of the largest index must not wrap to a negative count.
    const int64_t needed = int64_t(index) + 1;
    if (needed > renderer.GetMaterialCount() && needed <= INT32_MAX)
        renderer.SetMaterialCount(int(needed));
    renderer.SetSubsetIndex(index, subSetIndexForMaterial);
}

uint8_t Renderer_Get_Custom_PropEnabled(ScriptingObject* self) { return ToScriptingBool(RendererOfSelf(self).GetEnabled()); }

void Renderer_Set_Custom_PropEnabled(ScriptingObject* self, uint8_t enabled)
{
    RendererOfSelf(self).SetEnabled(FromScriptingBool(enabled));
}

void Renderer_Set_Custom_PropShadowCastingMode(ScriptingObject* self, int32_t mode)
{
    RendererOfSelf(self).SetCastShadows(int(uint8_t(mode)));
}

void Renderer_Set_Custom_PropReceiveShadows(ScriptingObject* self, uint8_t receive)
{
    RendererOfSelf(self).SetReceiveShadows(FromScriptingBool(receive));
}

ScriptingObject* Renderer_Get_Custom_PropMaterial(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(RendererOfSelf(self).GetAndAssignInstantiatedMaterial(0, false));
}

void Renderer_Set_Custom_PropMaterial(ScriptingObject* self, ScriptingObject* material)
{
    StoreRendererMaterialZero(RendererOfSelf(self), material);
}

ScriptingObject* Renderer_Get_Custom_PropSharedMaterial(ScriptingObject* self)
{
    ::Renderer& renderer = RendererOfSelf(self);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(renderer.GetMaterial(0).Resolve());
}

void Renderer_Set_Custom_PropSharedMaterial(ScriptingObject* self, ScriptingObject* material)
{
    StoreRendererMaterialZero(RendererOfSelf(self), material);
}

ScriptingArray* Renderer_Get_Custom_PropMaterials(ScriptingObject* self)
{
    ::Renderer& renderer = RendererOfSelf(self);
    const int count = renderer.GetMaterialCount();
    std::vector<Object*> materials(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
        materials[size_t(i)] = renderer.GetAndAssignInstantiatedMaterial(i, false);
    return RendererMaterialArray(materials);
}

ScriptingArray* Renderer_Get_Custom_PropSharedMaterials(ScriptingObject* self)
{
    ::Renderer& renderer = RendererOfSelf(self);
    const int count = renderer.GetMaterialCount();
    std::vector<Object*> materials(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
        materials[size_t(i)] = renderer.GetMaterial(i).Resolve();
    return RendererMaterialArray(materials);
}

void Renderer_Set_Custom_PropSharedMaterials(ScriptingObject* self, ScriptingArray* materials)
{
    ::Renderer& renderer = RendererOfSelf(self);
    if (materials == nullptr)
        Scripting::RaiseNullException("%s", "material array is null");
    const size_t count = GetScriptingArraySize(materials);
    renderer.SetMaterialCount(int(count));
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(materials, i);
        renderer.SetMaterial(PPtr<Korvo::Material>::FromInstanceID(LiveMaterialInstanceID(element)), int(i));
    }
}

void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObject* self, ReravUveruv::Bounds& result)
{
    ::Renderer& renderer = RendererOfSelf(self);
    AABB box = AABB::zero;
    if (Korvo::GameObject* gameObject = renderer.GetGameObjectPtr())
        CalculateWorldAABB(*gameObject, box);
    const Vector3f& center = box.GetCenter();
    const Vector3f& extent = box.GetExtent();
    result.m_Center = ReravUveruv::Vector3(center.x, center.y, center.z);
    result.m_Extents = ReravUveruv::Vector3(extent.x, extent.y, extent.z);
}

int32_t Renderer_Get_Custom_PropLightmapIndex(ScriptingObject* self) { return RendererOfSelf(self).GetLightmapIndex(); }

void Renderer_CUSTOM_INTERNAL_get_lightmapScaleOffset(ScriptingObject* self, ReravUveruv::Vector4& result)
{
    CopyRendererVector4(RendererOfSelf(self).GetLightmapST(), result);
}

void Renderer_CUSTOM_INTERNAL_get_realtimeLightmapScaleOffset(ScriptingObject* self, ReravUveruv::Vector4& result)
{
    CopyRendererVector4(RendererOfSelf(self).GetLightmapSTDynamic(), result);
}

uint8_t Renderer_Get_Custom_PropIsVisible(ScriptingObject* self)
{
    return ToScriptingBool(RendererOfSelf(self).IsVisibleInScene());
}

int32_t Renderer_Get_Custom_PropSortingLayerID(ScriptingObject* self) { return RendererOfSelf(self).GetSortingLayerID(); }

void Renderer_Set_Custom_PropSortingLayerID(ScriptingObject* self, int32_t id) { RendererOfSelf(self).SetSortingLayerID(id); }

int32_t Renderer_Get_Custom_PropSortingOrder(ScriptingObject* self) { return RendererOfSelf(self).GetSortingOrder(); }

void Renderer_Set_Custom_PropSortingOrder(ScriptingObject* self, int32_t order)
{
    RendererOfSelf(self).SetSortingOrder(int16_t(uint16_t(uint32_t(order))));
}
