#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Utilities/Word.h"

KORVO_IMPLEMENT_CLASS_INIT(GraphicsSettings, false, &GraphicsSettings::InitializeClass, nullptr,
                           &GraphicsSettings::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(GraphicsSettings)

namespace
{
const int kRenderMaterialHideFlags = 61;

// Passes of the shader's active subshader; -1 when it has no subshader.
int ActiveSubShaderPassCount(const Shader& shader)
{
    const Vistrel::IntShader* parsed = shader.GetParsedShader();
    if (parsed == nullptr || parsed->subShaders.empty())
        return -1;
    const int active = shader.GetActiveSubShaderIndex();
    if (active < 0 || size_t(active) >= parsed->subShaders.size())
        return -1;
    return int(parsed->subShaders[size_t(active)]->passes.size());
}
} // namespace

void BuiltinShaderSettings::CreateMaterialIfNeeded(Korvo::Material** material, int minPassCount) const
{
    Shader* shader = m_Shader;
    if (shader == nullptr)
        return;
    if (ActiveSubShaderPassCount(*shader) < minPassCount)
    {
        ErrorStringObjectID(Format("This custom render path shader needs to have at least %i passes.", minPassCount),
                            shader->GetInstanceID());
        return;
    }
    if (*material == nullptr)
        *material = Korvo::Material::CreateMaterial(*shader, kRenderMaterialHideFlags);
    else if ((*material)->GetShader() != shader)
        (*material)->SetShader(shader);
}

void GraphicsSettings::InitializeClass() { RenderManager::InitializeClass(); }
void GraphicsSettings::CleanupClass() { RenderManager::CleanupClass(); }

void GraphicsSettings::SmartReset()
{
    Super::SmartReset();
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(BuiltinShaderType type) const
{
    if (type == kBuiltinShaderLegacyDeferred)
        return m_LegacyDeferred;
    if (type == kBuiltinShaderDeferredReflections)
        return m_DeferredReflections;
    return m_Deferred;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(BuiltinShaderType type)
{
    return const_cast<BuiltinShaderSettings&>(static_cast<const GraphicsSettings&>(*this).GetBuiltinShaderSettings(type));
}

void GraphicsSettings::WarmupPreloadedShaders()
{
    for (const PPtr<ShaderVariantCollection>& entry : m_PreloadedShaders)
        if (ShaderVariantCollection* collection = entry)
            collection->WarmupShaders();
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kGraphicsSettings);
    return manager != nullptr && manager->Is<GraphicsSettings>() ? static_cast<GraphicsSettings*>(manager) : nullptr;
}

GraphicsSettings& GetGraphicsSettings() { return *GetGraphicsSettingsPtr(); }
