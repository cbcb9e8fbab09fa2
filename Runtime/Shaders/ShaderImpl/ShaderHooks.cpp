#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"

namespace Vistrel
{
namespace
{
ShaderHooks s_ShaderHooks;
} // namespace

ShaderHooks& GetShaderHooks() { return s_ShaderHooks; }
void ResetShaderHooks() { s_ShaderHooks = ShaderHooks(); }

IntShader* GetDefaultIntShader() { return s_ShaderHooks.getDefault ? s_ShaderHooks.getDefault() : nullptr; }

void MarkShaderHasErrors(Shader* shader)
{
    if (s_ShaderHooks.markShaderHasErrors)
        s_ShaderHooks.markShaderHasErrors(shader);
}

void MarkShaderStateNotSupported(Shader* shader)
{
    if (s_ShaderHooks.markShaderStateNotSupported)
        s_ShaderHooks.markShaderStateNotSupported(shader);
}

bool FindVistrelShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool useDependencyList,
                       IntShader** parsed)
{
    *parsed = nullptr;
    return s_ShaderHooks.findShader && s_ShaderHooks.findShader(name, dependencies, useDependencyList, parsed);
}
} // namespace Vistrel
