#pragma once
// What the run-time shader model needs of the shader asset and the shader name registry, reached
// through hooks that those layers (or tests) install: the default shader, the marks a shader gets
// when a pass cannot draw, and the lookup of shaders by name for fallbacks and dependencies.

#include <string>
#include <vector>

class Shader;
template <class T>
class PPtr;

namespace Vistrel
{
class IntShader;

struct ShaderHooks
{
    // The parsed form of the default shader; null when there is none.
    IntShader* (*getDefault)() = nullptr;
    void (*markShaderHasErrors)(Shader* shader) = nullptr;
    void (*markShaderStateNotSupported)(Shader* shader) = nullptr;
    // Looks a shader up by name: false when not found; else true with its parsed form (may be null).
    bool (*findShader)(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool useDependencyList,
                       IntShader** parsed) = nullptr;
};

// The installed hooks (every one null until set); Reset clears them.
ShaderHooks& GetShaderHooks();
void ResetShaderHooks();

IntShader* GetDefaultIntShader();
void MarkShaderHasErrors(Shader* shader);
void MarkShaderStateNotSupported(Shader* shader);
bool FindVistrelShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool useDependencyList,
                       IntShader** parsed);
} // namespace Vistrel
