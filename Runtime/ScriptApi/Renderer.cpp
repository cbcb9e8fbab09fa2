#include "Runtime/ScriptApi/Renderer.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
using RendererFrontObjectGetCall = InternalCall<ScriptingObject* (*)(ScriptingObject*)>;
using RendererFrontObjectSetCall = InternalCall<void (*)(ScriptingObject*, ScriptingObject*)>;
using RendererFrontArrayGetCall = InternalCall<ScriptingArray* (*)(ScriptingObject*)>;
using RendererFrontIntGetCall = InternalCall<int32_t (*)(ScriptingObject*)>;
using RendererFrontIntSetCall = InternalCall<void (*)(ScriptingObject*, int32_t)>;
using RendererFrontBoolGetCall = InternalCall<uint8_t (*)(ScriptingObject*)>;
using RendererFrontBoolSetCall = InternalCall<void (*)(ScriptingObject*, uint8_t)>;
using RendererFrontVector4GetCall = InternalCall<void (*)(ScriptingObject*, Vector4&)>;

RendererFrontObjectSetCall s_RendererSetStaticBatchRoot(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_staticBatchRootTransform));
RendererFrontIntGetCall s_RendererGetStaticBatchIndex(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_staticBatchIndex));
InternalCall<void (*)(ScriptingObject*, int32_t, int32_t)> s_RendererSetSubsetIndex(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_SetSubsetIndex));
RendererFrontBoolGetCall s_RendererGetEnabled(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_enabled));
RendererFrontBoolSetCall s_RendererSetEnabled(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_enabled));
RendererFrontIntSetCall s_RendererSetShadowCastingMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_shadowCastingMode));
RendererFrontBoolSetCall s_RendererSetReceiveShadows(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_receiveShadows));
RendererFrontObjectGetCall s_RendererGetMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_material));
RendererFrontObjectSetCall s_RendererSetMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_material));
RendererFrontObjectGetCall s_RendererGetSharedMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_sharedMaterial));
RendererFrontObjectSetCall s_RendererSetSharedMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_sharedMaterial));
RendererFrontArrayGetCall s_RendererGetMaterials(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_materials));
RendererFrontArrayGetCall s_RendererGetSharedMaterials(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_sharedMaterials));
InternalCall<void (*)(ScriptingObject*, ScriptingArray*)> s_RendererSetSharedMaterials(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_sharedMaterials));
InternalCall<void (*)(ScriptingObject*, Bounds&)> s_RendererGetBounds(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_INTERNAL_get_bounds));
RendererFrontIntGetCall s_RendererGetLightmapIndex(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_lightmapIndex));
RendererFrontVector4GetCall s_RendererGetLightmapScaleOffset(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_INTERNAL_get_lightmapScaleOffset));
RendererFrontVector4GetCall s_RendererGetRealtimeLightmapScaleOffset(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_INTERNAL_get_realtimeLightmapScaleOffset));
RendererFrontBoolGetCall s_RendererGetIsVisible(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_isVisible));
RendererFrontIntGetCall s_RendererGetSortingLayerID(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_sortingLayerID));
RendererFrontIntSetCall s_RendererSetSortingLayerID(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_sortingLayerID));
RendererFrontIntGetCall s_RendererGetSortingOrder(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_get_sortingOrder));
RendererFrontIntSetCall s_RendererSetSortingOrder(KORVO_ICALL_SIGNATURE(ReravUveruv_Renderer_set_sortingOrder));

Ref<Material> AsRendererMaterial(ScriptingObject* object) { return Ref<Material>(static_cast<Material*>(object)); }

Ref<Array<Ref<Material>>> AsMaterialArray(ScriptingArray* array)
{
    PrepareArrayOf<Material>();
    return CastToArrayOf<Material>(array);
}

// A structure result: the engine writes into a zero-filled local.
Vector4 RendererVector4(RendererFrontVector4GetCall& call, Renderer* self)
{
    Vector4 value;
    call(self, value);
    return value;
}
}

void Renderer::set_staticBatchRootTransform(Ref<Transform> transform) { s_RendererSetStaticBatchRoot(this, transform.Get()); }
int32_t Renderer::get_staticBatchIndex() { return s_RendererGetStaticBatchIndex(this); }
void Renderer::SetSubsetIndex(int32_t index, int32_t subSetIndexForMaterial)
{
    s_RendererSetSubsetIndex(this, index, subSetIndexForMaterial);
}
bool Renderer::get_enabled() { return s_RendererGetEnabled(this) != 0; }
void Renderer::set_enabled(bool value) { s_RendererSetEnabled(this, value ? 1 : 0); }
void Renderer::set_shadowCastingMode(Rendering::ShadowCastingMode mode) { s_RendererSetShadowCastingMode(this, int32_t(mode)); }
void Renderer::set_receiveShadows(bool value) { s_RendererSetReceiveShadows(this, value ? 1 : 0); }

Ref<Material> Renderer::get_material() { return AsRendererMaterial(s_RendererGetMaterial(this)); }
void Renderer::set_material(Ref<Material> material) { s_RendererSetMaterial(this, material.Get()); }
Ref<Material> Renderer::get_sharedMaterial() { return AsRendererMaterial(s_RendererGetSharedMaterial(this)); }
void Renderer::set_sharedMaterial(Ref<Material> material) { s_RendererSetSharedMaterial(this, material.Get()); }
Ref<Array<Ref<Material>>> Renderer::get_materials()
{
    PrepareArrayOf<Material>();
    return AsMaterialArray(s_RendererGetMaterials(this));
}
Ref<Array<Ref<Material>>> Renderer::get_sharedMaterials()
{
    PrepareArrayOf<Material>();
    return AsMaterialArray(s_RendererGetSharedMaterials(this));
}
void Renderer::set_sharedMaterials(Ref<Array<Ref<Material>>> materials)
{
    s_RendererSetSharedMaterials(this, materials.Get());
}

Bounds Renderer::get_bounds()
{
    Bounds value;
    value.m_Center = Vector3();
    value.m_Extents = Vector3();
    s_RendererGetBounds(this, value);
    return value;
}
int32_t Renderer::get_lightmapIndex() { return s_RendererGetLightmapIndex(this); }
Vector4 Renderer::get_lightmapScaleOffset() { return RendererVector4(s_RendererGetLightmapScaleOffset, this); }
Vector4 Renderer::get_realtimeLightmapScaleOffset()
{
    return RendererVector4(s_RendererGetRealtimeLightmapScaleOffset, this);
}
bool Renderer::get_isVisible() { return s_RendererGetIsVisible(this) != 0; }
int32_t Renderer::get_sortingLayerID() { return s_RendererGetSortingLayerID(this); }
void Renderer::set_sortingLayerID(int32_t id) { s_RendererSetSortingLayerID(this, id); }
int32_t Renderer::get_sortingOrder() { return s_RendererGetSortingOrder(this); }
void Renderer::set_sortingOrder(int32_t order) { s_RendererSetSortingOrder(this, order); }

void RegisterRendererClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Enum<Rendering::ShadowCastingMode>("ReravUveruv.Rendering", "ShadowCastingMode");
    image.Class<Renderer>(kEngineNameSpace, "Renderer")
        .Method<&Renderer::get_enabled>("get_enabled")
        .Method<&Renderer::set_enabled>("set_enabled")
        .Method<&Renderer::get_material>("get_material")
        .Method<&Renderer::set_material>("set_material")
        .Method<&Renderer::get_sharedMaterial>("get_sharedMaterial")
        .Method<&Renderer::set_sharedMaterial>("set_sharedMaterial")
        .Method<&Renderer::get_sortingLayerID>("get_sortingLayerID")
        .Method<&Renderer::set_sortingLayerID>("set_sortingLayerID")
        .Method<&Renderer::get_sortingOrder>("get_sortingOrder")
        .Method<&Renderer::set_sortingOrder>("set_sortingOrder")
        .Method<&Renderer::get_isVisible>("get_isVisible")
        .Property("enabled", "get_enabled", "set_enabled")
        .Property("material", "get_material", "set_material")
        .Property("sharedMaterial", "get_sharedMaterial", "set_sharedMaterial")
        .Property("sortingLayerID", "get_sortingLayerID", "set_sortingLayerID")
        .Property("sortingOrder", "get_sortingOrder", "set_sortingOrder")
        .Property("isVisible", "get_isVisible");
}
}
