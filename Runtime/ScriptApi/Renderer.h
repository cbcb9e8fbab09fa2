#pragma once
// ReravUveruv.Renderer: the script front of the engine's renderer component. `material` and
// `materials` hand out the renderer's own copies (made on first use); the shared forms read and
// write the material slots as they are. Every engine call is an internal call.

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Bounds.h"

namespace ReravUveruv
{
namespace Rendering
{
enum class ShadowCastingMode : int32_t
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};
}

class Renderer : public Component
{
    KORVO_SCRIPT_CLASS(Renderer, Component)
public:
    // Stores the transform for static batching (null clears it).
    void set_staticBatchRootTransform(Ref<Transform> transform);
    int32_t get_staticBatchIndex();
    // Grows the material slots to index + 1 when there are fewer.
    void SetSubsetIndex(int32_t index, int32_t subSetIndexForMaterial);

    bool get_enabled();
    void set_enabled(bool value);
    void set_shadowCastingMode(Rendering::ShadowCastingMode mode);
    void set_receiveShadows(bool value);

    Ref<Material> get_material();
    void set_material(Ref<Material> material);
    // Null when the renderer has no materials.
    Ref<Material> get_sharedMaterial();
    void set_sharedMaterial(Ref<Material> material);
    Ref<Array<Ref<Material>>> get_materials();
    Ref<Array<Ref<Material>>> get_sharedMaterials();
    // A null array raises NullReferenceException "material array is null"; a destroyed element stores
    // an empty slot.
    void set_sharedMaterials(Ref<Array<Ref<Material>>> materials);

    // The all-zero box for a renderer whose world box has no extent.
    Bounds get_bounds();
    int32_t get_lightmapIndex();
    Vector4 get_lightmapScaleOffset();
    Vector4 get_realtimeLightmapScaleOffset();
    bool get_isVisible();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t id);
    // Stored in 16 bits: 40000 reads back as -25536.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t order);
};

void RegisterRendererClasses(ScriptRuntime::ImageBuilder& image);
}
