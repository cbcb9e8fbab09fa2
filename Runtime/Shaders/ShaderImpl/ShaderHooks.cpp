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

bool GetShaderBlobData(const Shader* owner, uint32_t index, const uint8_t** data, size_t* size)
{
    return owner && s_ShaderHooks.getBlobData && s_ShaderHooks.getBlobData(owner, index, data, size);
}

std::string GetShaderOwnerName(const Shader* owner)
{
    if (owner && s_ShaderHooks.ownerName)
        return s_ShaderHooks.ownerName(owner);
    return "<unknown shader>";
}

bool IsShaderOwnerPersistent(const Shader* owner)
{
    return !owner || !s_ShaderHooks.isOwnerPersistent || s_ShaderHooks.isOwnerPersistent(owner);
}

int GetShaderOwnerInstanceID(const Shader* owner)
{
    return owner && s_ShaderHooks.ownerInstanceID ? s_ShaderHooks.ownerInstanceID(owner) : 0;
}
} // namespace Vistrel
