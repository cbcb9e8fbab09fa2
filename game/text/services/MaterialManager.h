#pragma once
// The shared masking materials of texts under canvas masks: one stencil copy per (base material,
// stencil id), counted by its users and destroyed with the last; and the stencil id an object
// needs from the active masks above it. Made on first use, dropped by the runtime's reset hooks.

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <vector>

namespace Game::Text
{
using ScriptRuntime::Ref;

struct MaskingMaterial
{
    Ref<ReravUveruv::Material> baseMaterial;
    Ref<ReravUveruv::Material> stencilMaterial;
    int32_t count = 0;
    int32_t stencilID = 0;
};

class MaterialManager
{
public:
    // The pair's shared copy (made or reused, its count raised); the base itself, with a warning,
    // when it has no stencil-id property.
    static Ref<ReravUveruv::Material> GetStencilMaterial(const Ref<ReravUveruv::Material>& baseMaterial, int32_t stencilID);
    static Ref<ReravUveruv::Material> GetBaseMaterial(const Ref<ReravUveruv::Material>& stencilMaterial);
    // Sets the stencil id and comparison (4, or 8 for id 0) of the material in place.
    static Ref<ReravUveruv::Material> SetStencil(const Ref<ReravUveruv::Material>& material, int32_t stencilID);
    static void AddMaskingMaterial(const Ref<ReravUveruv::Material>& baseMaterial,
                                   const Ref<ReravUveruv::Material>& stencilMaterial, int32_t stencilID);
    static void RemoveStencilMaterial(const Ref<ReravUveruv::Material>& stencilMaterial);
    static void ReleaseStencilMaterial(const Ref<ReravUveruv::Material>& stencilMaterial);
    static void ReleaseBaseMaterial(const Ref<ReravUveruv::Material>& baseMaterial);
    static void ClearMaterials();
    // min(2^n - 1, 255) for n active masks on the object and its ancestors.
    static int32_t GetStencilID(const Ref<ReravUveruv::GameObject>& gameObject);
    static void ListMaterials() {}

    static const std::vector<MaskingMaterial>& Materials();
};
}
