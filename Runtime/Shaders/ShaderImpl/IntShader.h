#pragma once
// Vistrel::IntShader: a parsed shader at run time, an ordered list of SubShader alternatives (each
// an ordered list of passes) with what the render loops ask of it: the active subshader for the
// current level of detail, the subshader serving each render path, the queue and tag options.
// Created by the builder, then ResolveFallback -> LinkShader -> PostLoad.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Shaders/ShaderGlobals.h" // g_GlobalMaximumShaderLOD
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Shader;
class ShaderErrors;
class ShaderPropertySheet;
template <class T>
class PPtr;

namespace Vistrel
{
struct ParserShader;
struct ParserSubShader;

enum : int
{
    kRenderPathSlotCount = 5,
    kRenderPathNoSlot = 5,
};

// The render-path slot of a light mode (kRenderPathNoSlot for none).
int RenderPathSlotForLightMode(int lightMode);

class SubShader
{
public:
    SubShader() = default;
    // Shares (retains) the other's passes.
    SubShader(const SubShader& other);
    ~SubShader();
    SubShader& operator=(const SubShader&) = delete;

    // A copy for a fallback: shares the passes, copies tags, lod, castsShadows and the
    // shadow-caster index; the derived fields start cleared.
    static SubShader* CreateFromSubShader(const SubShader& other);
    // Built from the parse; null when a UsePass found nothing.
    static SubShader* CreateFromParsedSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader>>& dependencies,
                                                bool useDependencyList, ShaderErrors& errors, Shader* owner);

    // Appends a pass (the subshader takes over one reference).
    void AddPass(Pass* pass);
    // Removes unsupported passes; false when the subshader cannot run at all.
    bool IsSubShaderSupported();
    void PostLoad();
    // Appends (retained) every pass named exactly name.
    void FindNamedPasses(const std::string& name, dynamic_array<Pass*>& out) const;

    std::vector<Pass*> passes;
    int passCount = 0;
    std::map<int, int> tags;
    int lod = 0;
    int renderPathMask = 0;
    bool hasForwardAddPass = false;
    bool supportsFullForwardShadows = false;
    bool hasLitPasses = false;
    bool castsShadows = true;
    int shadowCasterPassIndex = -1;
    int renderQueue = -1;

private:
    void RemovePassAt(size_t index);
};

class IntShader
{
public:
    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    // The run-time shader of a parse (never null; it may hold no subshader).
    static IntShader* CreateFromParsedShader(const ParserShader& parsed, std::vector<PPtr<Shader>>& dependencies,
                                             bool useDependencyList, ShaderErrors& errors, Shader* owner);

    void ResolveFallback(const ParserShader& parsed, Shader* owner, std::vector<PPtr<Shader>>& dependencies,
                         bool useDependencyList, ShaderErrors& errors);
    void LinkShader(std::vector<PPtr<Shader>>& dependencies, bool useDependencyList, ShaderErrors& errors);
    void RemoveUnsupportedSubShaders();
    void PostLoad();
    int GetTag(int tagId, bool activeSubShaderOnly) const;
    int GetRenderQueue(int subShaderIndex) const;
    void CreateStateBlocksForKey(uint32_t key, const ShaderPropertySheet* materialProps,
                                 const ShaderPropertySheet* globalProps);

    // Takes ownership of the subshader.
    void AddSubShader(SubShader* subShader) { subShaders.push_back(subShader); }
    // Takes over one reference of a sheet made with plain new (null releases the held one).
    void SetDefaultProperties(ShaderPropertySheet* sheet);

    std::vector<SubShader*> subShaders;
    int subShaderIndexForRenderPath[kRenderPathSlotCount];
    int activeSubShaderIndex = 0;
    int renderQueue = 2000;
    bool ignoreProjector = false;
    uint8_t disableBatching = 0;
    bool hasLitPasses = false;
    dynamic_array<int> propsAffectingStateBlocks = dynamic_array<int>(kMemShader);
    ShaderPropertySheet* defaultProperties = nullptr;
    std::string customEditorName;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
};

// "BACKGROUND", "GEOMETRY", "ALPHATEST", "TRANSPARENT", "OVERLAY", optionally followed by a signed
// offset; queue is left alone when the text names no queue.
bool ParseQueueAndOffset(const std::string& text, int& queue);
// Index of the first pass whose light-mode tag names the light mode (ignoring case), or -1.
int FindLightModePass(const SubShader* subShader, ShaderPassType lightMode);
} // namespace Vistrel
