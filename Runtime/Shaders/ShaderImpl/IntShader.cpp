#include "Runtime/Shaders/ShaderImpl/IntShader.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

#include <climits>
#include <cstdlib>

namespace Vistrel
{
namespace
{
// Slot per light mode; kRenderPathNoSlot for always, shadow and meta passes.
const int kPassLightModeToRenderPath[kPassLightModeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};
// Light modes that serve a render path: 1 to 7 and 10.
const int kLightModesWithSlot = 0x4FE;

void PrintAllPassesRemoved()
{
    printf_console("WARNING: Shader ");
    printf_console("Unsupported: '%s' - All passes removed\n", g_LastParsedShaderName.c_str());
}

void ReadQueueTag(const std::map<int, int>& tags, int& queue)
{
    std::map<int, int>::const_iterator it = tags.find(shadertag::kQueue);
    if (it == tags.end())
        return;
    const std::string value = shadertag::GetShaderTagName(it->second);
    if (!ParseQueueAndOffset(value, queue))
        ErrorString("Undefined Queue: '" + value + "'");
}

bool TagIs(const std::map<int, int>& tags, int name, int value)
{
    std::map<int, int>::const_iterator it = tags.find(name);
    return it != tags.end() && it->second == value;
}
} // namespace

int RenderPathSlotForLightMode(int lightMode)
{
    return lightMode >= 0 && lightMode < kPassLightModeCount ? kPassLightModeToRenderPath[lightMode]
                                                             : kRenderPathNoSlot;
}

bool ParseQueueAndOffset(const std::string& text, int& queue)
{
    static const struct
    {
        const char* name;
        int value;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000},
                   {"OVERLAY", 4000}};
    std::string upper = text;
    for (char& c : upper)
        c = ToUpper(c);
    for (const auto& q : kQueues)
    {
        const size_t length = std::char_traits<char>::length(q.name);
        if (upper.compare(0, length, q.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = q.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        if (end == rest)
            continue;
        // Saturate: the offset is unbounded text.
        const long long bound = 1LL << 32;
        const long long sum = (long long)q.value + (offset > bound ? bound : offset < -bound ? -bound : offset);
        queue = int(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
        return true;
    }
    return false;
}

int FindLightModePass(const SubShader* subShader, ShaderPassType lightMode)
{
    if (!subShader || lightMode < 0 || lightMode >= kPassLightModeCount)
        return -1;
    for (size_t i = 0; i < subShader->passes.size(); ++i)
    {
        std::map<int, int>::const_iterator it = subShader->passes[i]->tags.find(shadertag::kLightMode);
        if (it != subShader->passes[i]->tags.end() &&
            StrICmp(shadertag::GetShaderTagName(it->second).c_str(), kPassLightModeTypeNames[lightMode]) == 0)
            return int(i);
    }
    return -1;
}

// [SECTION] SubShader
SubShader::SubShader(const SubShader& other)
    : passes(other.passes), passCount(other.passCount), tags(other.tags), lod(other.lod),
      renderPathMask(other.renderPathMask), hasForwardAddPass(other.hasForwardAddPass),
      supportsFullForwardShadows(other.supportsFullForwardShadows), hasLitPasses(other.hasLitPasses),
      castsShadows(other.castsShadows), shadowCasterPassIndex(other.shadowCasterPassIndex),
      renderQueue(other.renderQueue)
{
    for (Pass* pass : passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

SubShader* SubShader::CreateFromSubShader(const SubShader& other)
{
    SubShader* copy = new SubShader(other);
    copy->renderPathMask = 0;
    copy->hasForwardAddPass = false;
    copy->supportsFullForwardShadows = false;
    copy->hasLitPasses = false;
    copy->renderQueue = -1;
    return copy;
}

void SubShader::AddPass(Pass* pass)
{
    passes.push_back(pass);
    passCount = int(passes.size());
}

void SubShader::RemovePassAt(size_t index)
{
    passes[index]->Release();
    passes.erase(passes.begin() + std::ptrdiff_t(index));
    passCount = int(passes.size());
}

bool SubShader::IsSubShaderSupported()
{
    if (passes.empty())
    {
        PrintAllPassesRemoved();
        return false;
    }
    int removedSlots = 0;
    bool removed = false;
    for (size_t i = 0; i < passes.size();)
    {
        Pass* pass = passes[i];
        pass->SetupPassOptions();
        if (pass->IsPassSupported())
        {
            ++i;
            continue;
        }
        std::map<int, int>::const_iterator it = pass->tags.find(shadertag::kLightMode);
        if (it == pass->tags.end() || (it->second >= shadertag::kVertex && it->second <= shadertag::kVertexLMRGBM))
            return false;
        removedSlots |= 1 << RenderPathSlotForLightMode(pass->lightMode);
        RemovePassAt(i);
        removed = true;
    }
    if (removed && !passes.empty())
        for (size_t i = 0; i < passes.size();)
        {
            if (removedSlots & (1 << RenderPathSlotForLightMode(passes[i]->lightMode)))
                RemovePassAt(i);
            else
                ++i;
        }
    if (removed && shadowCasterPassIndex != -1)
        shadowCasterPassIndex = FindLightModePass(this, kPassShadowCaster);
    if (passes.empty())
    {
        PrintAllPassesRemoved();
        return false;
    }
    return true;
}

void SubShader::PostLoad()
{
    renderPathMask = 0;
    hasLitPasses = false;
    supportsFullForwardShadows = false;
    bool hasAlwaysPass = false;
    for (const Pass* pass : passes)
    {
        const int mode = pass->lightMode;
        if (mode >= 0 && mode < kPassLightModeCount && ((kLightModesWithSlot >> mode) & 1))
            renderPathMask |= 1 << RenderPathSlotForLightMode(mode);
        if (renderPathMask & 0xD)
            hasLitPasses = true;
        if (mode == kPassAlways)
            hasAlwaysPass = true;
        if (mode == kPassForwardAdd)
        {
            hasForwardAddPass = true;
            if (pass->state.GetSupportsFullForwardShadows() || pass->tags.count(shadertag::kShadowSupport))
                supportsFullForwardShadows = true;
        }
    }
    if (renderPathMask == 0 && hasAlwaysPass)
        renderPathMask = 5;
    shadowCasterPassIndex = FindLightModePass(this, kPassShadowCaster);
    if (TagIs(tags, shadertag::kForceNoShadowCasting, shadertag::kTrue))
        castsShadows = false;
    renderQueue = -1;
    ReadQueueTag(tags, renderQueue);
}

void SubShader::FindNamedPasses(const std::string& name, dynamic_array<Pass*>& out) const
{
    for (Pass* pass : passes)
        if (pass->name == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
}

// [SECTION] IntShader
IntShader::IntShader()
{
    for (int& slot : subShaderIndexForRenderPath)
        slot = -1;
}

IntShader::~IntShader()
{
    SetDefaultProperties(nullptr);
    for (SubShader* sub : subShaders)
        delete sub;
}

void IntShader::SetDefaultProperties(ShaderPropertySheet* sheet)
{
    if (defaultProperties)
        defaultProperties->Release();
    defaultProperties = sheet;
}

void IntShader::ResolveFallback(const ParserShader&, Shader*, std::vector<PPtr<Shader>>& deps, bool useDependencyList,
                                ShaderErrors&)
{
    if (fallbackName.empty())
        return;
    IntShader* fallback = nullptr;
    if (!FindVistrelShader(fallbackName, deps, useDependencyList, &fallback))
    {
        printf_console("Shader '%s': fallback shader '%s' not found\n", g_LastParsedShaderName.c_str(),
                       fallbackName.c_str());
        return;
    }
    if (!fallback)
    {
        printf_console("Shader '%s': failed to set fallback shader '%s'\n", g_LastParsedShaderName.c_str(),
                       fallbackName.c_str());
        return;
    }
    const size_t count = fallback->subShaders.size();
    for (size_t i = 0; i < count; ++i)
        subShaders.push_back(SubShader::CreateFromSubShader(*fallback->subShaders[i]));
}

void IntShader::LinkShader(std::vector<PPtr<Shader>>& deps, bool useDependencyList, ShaderErrors&)
{
    for (const std::pair<std::string, std::string>& dependency : dependencies)
    {
        IntShader* found = nullptr;
        if (!FindVistrelShader(dependency.second, deps, useDependencyList, &found))
            printf_console("Shader '%s': dependency '%s' shader '%s' not found\n", g_LastParsedShaderName.c_str(),
                           dependency.first.c_str(), dependency.second.c_str());
    }
    RemoveUnsupportedSubShaders();
    const ShaderPropertySheet empty(kMemShader);
    const ShaderPropertySheet& defaults = defaultProperties ? *defaultProperties : empty;
    for (SubShader* sub : subShaders)
        for (Pass* pass : sub->passes)
            pass->state.FindPropsAffectingStateBlocks(defaults, propsAffectingStateBlocks);
}

void IntShader::RemoveUnsupportedSubShaders()
{
    for (size_t i = subShaders.size(); i-- > 0;)
        if (!subShaders[i]->IsSubShaderSupported())
        {
            delete subShaders[i];
            subShaders.erase(subShaders.begin() + std::ptrdiff_t(i));
        }
}

void IntShader::PostLoad()
{
    hasLitPasses = false;
    for (SubShader* sub : subShaders)
    {
        sub->PostLoad();
        hasLitPasses = hasLitPasses || sub->hasLitPasses;
    }

    const int limit = g_GlobalMaximumShaderLOD;
    auto qualifies = [limit](const SubShader* sub) { return !sub->passes.empty() && sub->lod <= limit; };
    activeSubShaderIndex = -1;
    for (int& slot : subShaderIndexForRenderPath)
        slot = -1;
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        if (!qualifies(subShaders[i]))
            continue;
        if (activeSubShaderIndex == -1)
            activeSubShaderIndex = int(i);
        for (int s = 0; s < kRenderPathSlotCount; ++s)
            if (subShaderIndexForRenderPath[s] == -1 && (subShaders[i]->renderPathMask & (1 << s)))
                subShaderIndexForRenderPath[s] = int(i);
    }
    // A path served by a later subshader than a cheaper path would mix alternatives: drop it.
    for (int s = 0; s < kRenderPathSlotCount; ++s)
    {
        if (s == 1 || subShaderIndexForRenderPath[s] == -1)
            continue;
        for (int lower = 0; lower < s; ++lower)
            if (subShaderIndexForRenderPath[lower] != -1 &&
                subShaderIndexForRenderPath[lower] < subShaderIndexForRenderPath[s])
            {
                subShaderIndexForRenderPath[s] = -1;
                break;
            }
    }
    if (activeSubShaderIndex == -1)
        activeSubShaderIndex = 0;

    renderQueue = 2000;
    ignoreProjector = false;
    disableBatching = 0;
    if (size_t(activeSubShaderIndex) >= subShaders.size())
        return;
    const std::map<int, int>& activeTags = subShaders[size_t(activeSubShaderIndex)]->tags;
    ReadQueueTag(activeTags, renderQueue);
    ignoreProjector = TagIs(activeTags, shadertag::kIgnoreProjector, shadertag::kTrue);
    const int disable = shadertag::GetShaderTagID("DisableBatching");
    if (TagIs(activeTags, disable, shadertag::kTrue))
        disableBatching = 1;
    else if (TagIs(activeTags, disable, shadertag::GetShaderTagID("LodFading")))
        disableBatching = 2;
}

int IntShader::GetTag(int tagId, bool activeSubShaderOnly) const
{
    if (activeSubShaderOnly)
    {
        if (size_t(activeSubShaderIndex) >= subShaders.size())
            return -1;
        const std::map<int, int>& t = subShaders[size_t(activeSubShaderIndex)]->tags;
        std::map<int, int>::const_iterator it = t.find(tagId);
        return it != t.end() ? it->second : -1;
    }
    for (const SubShader* sub : subShaders)
    {
        std::map<int, int>::const_iterator it = sub->tags.find(tagId);
        if (it != sub->tags.end())
            return it->second;
    }
    return -1;
}

int IntShader::GetRenderQueue(int subShaderIndex) const
{
    if (subShaderIndex >= 0 && size_t(subShaderIndex) < subShaders.size() &&
        subShaders[size_t(subShaderIndex)]->renderQueue != -1)
        return subShaders[size_t(subShaderIndex)]->renderQueue;
    return renderQueue;
}

void IntShader::CreateStateBlocksForKey(uint32_t key, const ShaderPropertySheet* materialProps,
                                        const ShaderPropertySheet* globalProps)
{
    for (SubShader* sub : subShaders)
        for (Pass* pass : sub->passes)
            if (pass->GetType() == Pass::kPassNormal)
                pass->state.BuildDeviceStates(key, materialProps, globalProps);
}
} // namespace Vistrel
