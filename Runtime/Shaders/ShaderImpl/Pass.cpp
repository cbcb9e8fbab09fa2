#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/MurmurHash2A.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <vector>

namespace Vistrel
{
const char* const kPassLightModeTypeNames[kPassLightModeCount] = {
    "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM",    "FORWARDBASE", "FORWARDADD",
    "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",    "META",
};

GrabPassState s_GrabState;

namespace
{
GrabPassServices s_GrabPassServices;
}

GrabPassServices& GetGrabPassServices() { return s_GrabPassServices; }

namespace
{
const uint32_t kPassHashSeed = 0x9747B28Cu;
std::atomic<uint32_t> s_NextPassSerial{1};

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        c = ToUpper(c);
    return text;
}
} // namespace

Pass::Pass(PassType type) : m_Type(type), m_Serial(s_NextPassSerial.fetch_add(1, std::memory_order_relaxed)) {}

Pass::~Pass() = default;

void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

void Pass::SetupPassOptions()
{
    lightMode = kPassAlways;
    std::map<int, int>::const_iterator it = tags.find(shadertag::kLightMode);
    if (it != tags.end())
    {
        const std::string word = shadertag::GetShaderTagName(it->second);
        int found = -1;
        for (int i = 0; i < kPassLightModeCount && found < 0; ++i)
            if (StrICmp(word.c_str(), kPassLightModeTypeNames[i]) == 0)
                found = i;
        if (found >= 0)
            lightMode = found;
        else
            ErrorString("Invalid lightMode: " + word);
    }
    it = tags.find(shadertag::kRequireOptions);
    requiresSoftVegetation =
        it != tags.end() && UpperAscii(shadertag::GetShaderTagName(it->second)).find("SOFTVEGETATION") != std::string::npos;
}

bool Pass::IsPassSupported()
{
    if (m_Type == kPassUse)
        return false;
    if (m_Type == kPassGrab)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.hasRenderToTexture && caps.npotRenderTextures > 0;
    }
    if (!state.GetProgram(kShaderVertex))
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Pass '%s' has no vertex shader\n", g_LastParsedShaderName.c_str(),
                       name.c_str());
        return false;
    }
    if (!state.GetProgram(kShaderFragment))
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Pass '%s' has no fragment shader\n", g_LastParsedShaderName.c_str(),
                       name.c_str());
        return false;
    }
    return state.IsShaderStateSupported();
}

const ChannelAssigns* Pass::ApplyPass(uint32_t stateKey, const ShaderPropertySheet* materialProps,
                                      ShaderPassContext& context, Shader* shader, int)
{
    if (m_Type == kPassNormal)
        return state.ApplyShaderState(stateKey, materialProps, context, shader, this);
    if (m_Type == kPassGrab)
        ApplyGrabPass(context);
    return nullptr;
}

// [SECTION] Grab passes
void Pass::ApplyGrabPass(ShaderPassContext& context)
{
    const GrabPassServices& services = s_GrabPassServices;
    unsigned width, height;
    if (!services.grabSize || !services.grabSize(width, height))
        return;

    RenderTexture* texture = nullptr;
    bool capture = false;
    if (grabTextureName.index == -1)
    {
        if (s_GrabState.unnamedTexture)
            services.releaseTexture(s_GrabState.unnamedTexture);
        texture = services.takeTexture(width, height);
        s_GrabState.unnamedTexture = texture;
        capture = true;
    }
    else
    {
        GrabPassState::NamedTexture* found = nullptr;
        for (GrabPassState::NamedTexture& entry : s_GrabState.namedTextures)
            if (entry.name == grabTextureName.index)
            {
                found = &entry;
                break;
            }
        if (found && found->texture)
            texture = found->texture;
        else
        {
            texture = services.takeTexture(width, height);
            s_GrabState.namedTextures.push_back(GrabPassState::NamedTexture{grabTextureName.index, texture});
            capture = !found;
        }
    }

    if (capture && texture)
        services.capture(texture);
    if (texture)
    {
        FastPropertyName published = grabTextureName;
        if (published.index == -1)
            published.Init("_GrabTexture");
        services.publish(texture, published, context);
    }
}

void ClearGrabPassFrameState()
{
    if (const auto release = s_GrabPassServices.releaseFrameTextures)
        release(s_GrabState);
    s_GrabState.unnamedTexture = nullptr;
    s_GrabState.namedTextures.clear_dealloc_none();
}

void Pass::DidClearAllTempRenderTextures()
{
    s_GrabState.unnamedTexture = nullptr;
    s_GrabState.namedTextures.clear_dealloc_none();
}

// [SECTION] Value hashes
uint32_t Pass::ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* materialProps,
                                     const ShaderPropertySheet* globalProps, Shader* shader)
{
    static dynamic_array<unsigned char> s_HashBuffer(kMemShader); // main thread only
    s_HashBuffer.clear_dealloc_none();
    uint32_t head[5] = {m_Serial, keywords.GetWord(0), keywords.GetWord(1), keywords.GetWord(2), keywords.GetWord(3)};
    s_HashBuffer.assign(reinterpret_cast<const unsigned char*>(head), reinterpret_cast<const unsigned char*>(head) + 20);
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        Program* program = state.GetProgram(ShaderType(s));
        if (!program)
            continue;
        ShaderKeywordSet used;
        ShaderSnippetResult result;
        SubProgram* variant = program->GetMatchingSubProgram(shader, this, keywords, used, result);
        if (variant)
            variant->GetParameters().PrepareValues(materialProps, globalProps, s_HashBuffer, 0, nullptr, nullptr);
    }
    return MurmurHash2A(s_HashBuffer.data(), s_HashBuffer.size(), kPassHashSeed);
}

uint32_t ComputeStateBlockValuesHash(const dynamic_array<int>& propertyNames, const ShaderPropertySheet* materialProps,
                                     const ShaderPropertySheet* globalProps)
{
    if (propertyNames.empty())
        return 0;
    float small[32];
    std::vector<float> large;
    float* values = small;
    if (propertyNames.size() > 32)
    {
        large.resize(propertyNames.size());
        values = large.data();
    }
    for (size_t i = 0; i < propertyNames.size(); ++i)
    {
        FastPropertyName name;
        name.index = propertyNames[i];
        shaderprops::PropertyLocation location;
        values[i] = shaderprops::GetFloat(materialProps, globalProps, name, location);
    }
    return MurmurHash2A(values, propertyNames.size() * sizeof(float), kPassHashSeed);
}
} // namespace Vistrel
