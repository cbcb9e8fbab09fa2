#include "Runtime/Camera/RenderPassOptions.h"

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

int GetCurrentRenderOptions()
{
    return GetCurrentQualityLevel().softVegetation ? kRenderOptionSoftVegetation : 0;
}

bool CheckShouldRenderPass(int passIndex, Korvo::Material& material)
{
    Shader* shader = material.GetShader();
    Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr)
        return true;
    const int active = shader->GetActiveSubShaderIndex();
    if (active < 0 || size_t(active) >= parsed->subShaders.size())
        return true;
    const Vistrel::SubShader& sub = *parsed->subShaders[size_t(active)];
    if (passIndex < 0 || size_t(passIndex) >= sub.passes.size())
        return true;
    const int required = sub.passes[size_t(passIndex)]->requiresSoftVegetation ? kRenderOptionSoftVegetation : 0;
    return (required & ~GetCurrentRenderOptions()) == 0;
}
