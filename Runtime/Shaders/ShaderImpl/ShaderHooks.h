#pragma once
// What the run-time shader model needs of the shader asset and the shader name registry, reached
// through hooks that those layers (or tests) install: the default shader, the marks a shader gets
// when a pass cannot draw, and the lookup of shaders by name for fallbacks and dependencies.

#include <cstddef>
#include <cstdint>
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
    // The owning asset: entry index of its compiled-program blob (false when not available), its
    // name for messages, whether it was loaded from a file, and its instance ID.
    bool (*getBlobData)(const Shader* owner, uint32_t index, const uint8_t** data, size_t* size) = nullptr;
    std::string (*ownerName)(const Shader* owner) = nullptr;
    bool (*isOwnerPersistent)(const Shader* owner) = nullptr;
    int (*ownerInstanceID)(const Shader* owner) = nullptr;
};

// The installed hooks (every one null until set); Reset clears them.
ShaderHooks& GetShaderHooks();
void ResetShaderHooks();

IntShader* GetDefaultIntShader();
void MarkShaderHasErrors(Shader* shader);
void MarkShaderStateNotSupported(Shader* shader);
bool FindVistrelShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool useDependencyList,
                       IntShader** parsed);
// Owner queries: no blob, "<unknown shader>", persistent and instance ID 0 without an owner or hook.
bool GetShaderBlobData(const Shader* owner, uint32_t index, const uint8_t** data, size_t* size);
std::string GetShaderOwnerName(const Shader* owner);
bool IsShaderOwnerPersistent(const Shader* owner);
int GetShaderOwnerInstanceID(const Shader* owner);
} // namespace Vistrel
