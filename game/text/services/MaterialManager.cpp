#include "game/text/services/MaterialManager.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/records/TextUtilities.h"
#include "game/text/services/ShaderUtilities.h"

#include "ReravUveruv.UI/Masking.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game::Text
{
namespace TextProtocol = Game::Protocol::Text;
using ReravUveruv::Material;
using ScriptRuntime::String;

namespace
{
struct ManagerState
{
    std::vector<MaskingMaterial> materials;
    Ref<ScriptRuntime::Array<Ref<ReravUveruv::UI::Mask>>> maskComponents;
};
ManagerState& ManagerStateOf()
{
    static ManagerState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_StateReset = (ScriptRuntime::RegisterResetHook("MaterialManager.materials", [] { ManagerStateOf() = ManagerState(); }), true);

bool Same(const Ref<Material>& a, const Ref<Material>& b) { return ReravUveruv::Object::CompareBaseObjects(a.Get(), b.Get()); }

std::vector<MaskingMaterial>::iterator FindByStencil(const Ref<Material>& stencil)
{
    auto& list = ManagerStateOf().materials;
    return std::find_if(list.begin(), list.end(), [&](const MaskingMaterial& m) { return Same(m.stencilMaterial, stencil); });
}

std::string NameOf(const Ref<Material>& material) { return material ? material->get_name().ToUTF8() : std::string("null"); }
}

const std::vector<MaskingMaterial>& MaterialManager::Materials() { return ManagerStateOf().materials; }

Ref<Material> MaterialManager::GetStencilMaterial(const Ref<Material>& baseMaterial, int32_t stencilID)
{
    if (!baseMaterial)
        return baseMaterial;
    if (!baseMaterial->HasProperty(ShaderUtilities::ID(ShaderUtilities::kStencilRef)))
    {
        KitLogWarning(FormatKitText(TextProtocol::Log::kNoStencilProperty, {NameOf(baseMaterial)}), baseMaterial.Get());
        return baseMaterial;
    }
    auto& list = ManagerStateOf().materials;
    for (MaskingMaterial& record : list)
        if (Same(record.baseMaterial, baseMaterial) && record.stencilID == stencilID)
        {
            ++record.count;
            return record.stencilMaterial;
        }
    ShaderUtilities::GetShaderPropertyIDs();
    Ref<Material> copy = Material::New(baseMaterial);
    copy->set_hideFlags(ReravUveruv::HideFlags::HideAndDontSave);
    copy->set_name(String(copy->get_name().ToUTF8() + TextProtocol::kMaskingMaterialSeparator + std::to_string(stencilID)));
    copy->set_shaderKeywords(baseMaterial->get_shaderKeywords());
    copy->SetFloat(ShaderUtilities::ID(ShaderUtilities::kStencilRef), float(stencilID));
    copy->SetFloat(ShaderUtilities::ID(ShaderUtilities::kStencilComp), 4.0f);
    list.push_back({baseMaterial, copy, 1, stencilID});
    return copy;
}

Ref<Material> MaterialManager::GetBaseMaterial(const Ref<Material>& stencilMaterial)
{
    auto it = FindByStencil(stencilMaterial);
    return it == ManagerStateOf().materials.end() ? nullptr : it->baseMaterial;
}

Ref<Material> MaterialManager::SetStencil(const Ref<Material>& material, int32_t stencilID)
{
    if (!material)
        return material;
    material->SetFloat(ShaderUtilities::ID(ShaderUtilities::kStencilRef), float(stencilID));
    material->SetFloat(ShaderUtilities::ID(ShaderUtilities::kStencilComp), stencilID != 0 ? 4.0f : 8.0f);
    return material;
}

void MaterialManager::AddMaskingMaterial(const Ref<Material>& baseMaterial, const Ref<Material>& stencilMaterial, int32_t stencilID)
{
    auto it = FindByStencil(stencilMaterial);
    if (it == ManagerStateOf().materials.end())
        ManagerStateOf().materials.push_back({baseMaterial, stencilMaterial, 1, stencilID});
    else
        ++it->count;
}

void MaterialManager::RemoveStencilMaterial(const Ref<Material>& stencilMaterial)
{
    auto it = FindByStencil(stencilMaterial);
    if (it != ManagerStateOf().materials.end())
        ManagerStateOf().materials.erase(it);
}

void MaterialManager::ReleaseStencilMaterial(const Ref<Material>& stencilMaterial)
{
    auto it = FindByStencil(stencilMaterial);
    if (it == ManagerStateOf().materials.end())
        return;
    if (it->count > 1)
    {
        --it->count;
        return;
    }
    const Ref<Material> copy = it->stencilMaterial;
    ManagerStateOf().materials.erase(it);
    ReravUveruv::Object::DestroyImmediate(copy);
}

void MaterialManager::ReleaseBaseMaterial(const Ref<Material>& baseMaterial)
{
    auto& list = ManagerStateOf().materials;
    auto it = std::find_if(list.begin(), list.end(), [&](const MaskingMaterial& m) { return Same(m.baseMaterial, baseMaterial); });
    if (it == list.end())
    {
        KitLog(FormatKitText(TextProtocol::Log::kReleaseBaseNoRecord, {NameOf(baseMaterial)}));
        return;
    }
    if (it->count > 1)
    {
        --it->count;
        KitLog(FormatKitText(TextProtocol::Log::kReleaseBaseCount, {NameOf(it->stencilMaterial), std::to_string(it->count)}));
        return;
    }
    const Ref<Material> copy = it->stencilMaterial;
    KitLog(FormatKitText(TextProtocol::Log::kReleaseBaseDestroyed,
                         {NameOf(copy), std::to_string(copy ? copy->GetInstanceID() : 0)}));
    list.erase(it);
    ReravUveruv::Object::DestroyImmediate(copy);
}

void MaterialManager::ClearMaterials()
{
    auto& list = ManagerStateOf().materials;
    if (list.empty())
    {
        KitLog(TextProtocol::Log::kClearNoMaterials);
        return;
    }
    const std::vector<MaskingMaterial> records = std::move(list);
    list.clear();
    for (const MaskingMaterial& record : records)
        ReravUveruv::Object::DestroyImmediate(record.stencilMaterial);
}

int32_t MaterialManager::GetStencilID(const Ref<ReravUveruv::GameObject>& gameObject)
{
    if (!gameObject)
        return 0;
    ManagerState& state = ManagerStateOf();
    state.maskComponents = gameObject->GetComponentsInParent<ReravUveruv::UI::Mask>(false);
    int32_t active = 0;
    if (state.maskComponents)
        for (size_t i = 0; i < state.maskComponents->GetLength(); ++i)
            if (const Ref<ReravUveruv::UI::Mask>& mask = (*state.maskComponents)[i]; mask && mask->IsActive())
                ++active;
    // 2^n - 1 capped at 255: n is capped at 8 before the shift.
    return active >= 8 ? 255 : (1 << active) - 1;
}
}
