#include "Runtime/Shaders/ShaderGlobals.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

std::string g_LastParsedShaderName;

namespace Vistrel
{
int g_GlobalMaximumShaderLOD = 2147483647;
int g_GlobalFogMode = 0;

namespace
{
typedef std::deque<ParserShaderState*> ParserStateStack;
ParserStateStack* g_StateStack = nullptr;
bool s_IsVistrelInitialized = false;

RegisterRuntimeInitializeAndCleanup s_VistrelRegistrar(&StaticInitializeVistrel, &StaticDestroyVistrel, 0);

float PiFloat() { return FloatFromBits(0x40490FDBu); }

float ClampDeltaTime(float dt) { return dt < 0.005f ? 0.005f : std::min(dt, 0.2f); }

struct ColorSpaceVectors
{
    Vector4f grey, doubled, dielectricSpecular, luminance;
};

void SetBuiltinVector(BuiltinShaderParamValues& values, const char* name, const Vector4f& value)
{
    int index = -1;
    if (IsVectorBuiltinParam(name, &index) && index >= 0 && index < kBuiltinVectorParamCount)
        values.vectors[index] = value;
}
} // namespace

void StaticInitializeVistrel(void*)
{
    kDefaultVector = Vector4f(0, 0, 0, 0);
    kDefaultComputeBufferID = 0;
    keywords::Initialize();
    shadertag::Initialize();
    if (!g_StateStack)
        g_StateStack = KORVO_NEW(ParserStateStack, kMemShader)();
}

void StaticDestroyVistrel(void*)
{
    if (g_StateStack)
        KORVO_DELETE(g_StateStack, kMemShader);
    g_StateStack = nullptr;
    keywords::Cleanup();
    shadertag::Cleanup();
}

void InitVistrel()
{
    if (s_IsVistrelInitialized)
        return;
    s_IsVistrelInitialized = true;
    g_GlobalMaximumShaderLOD = 2147483647;
}

void CleanupVistrel()
{
    s_IsVistrelInitialized = false;
    std::string().swap(g_LastParsedShaderName);
}

bool IsVistrelInitialized() { return s_IsVistrelInitialized; }

void PushParserState(ParserShaderState* state)
{
    if (!g_StateStack)
        g_StateStack = KORVO_NEW(ParserStateStack, kMemShader)();
    g_StateStack->push_back(state);
}

ParserShaderState* PopParserState()
{
    if (!g_StateStack || g_StateStack->empty())
        return nullptr;
    ParserShaderState* top = g_StateStack->back();
    g_StateStack->pop_back();
    return top;
}

ParserShaderState* TopParserState()
{
    return g_StateStack && !g_StateStack->empty() ? g_StateStack->back() : nullptr;
}

int ParserStateStackSize() { return g_StateStack ? int(g_StateStack->size()) : 0; }

void ClearParserStateStack()
{
    if (g_StateStack)
        ParserStateStack().swap(*g_StateStack);
}

void UpdateGlobalShaderProperties(float t)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!device)
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (t < 0.0f)
        t = time ? float(time->GetTimeSinceSceneLoad()) : 0.0f;
    const float dt = ClampDeltaTime(time ? time->GetDeltaTime() : 0.0f);
    const float sdt = ClampDeltaTime(time ? time->GetSmoothDeltaTime() : 0.0f);

    BuiltinShaderParamValues& values = device->m_BuiltinParamValues;
    SetBuiltinVector(values, "_Time", Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t));
    SetBuiltinVector(values, "_SinTime",
                     Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    SetBuiltinVector(values, "_CosTime",
                     Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    const float pi = PiFloat();
    SetBuiltinVector(values, "_PiTime",
                     Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi),
                              std::fmod(4.0f * t, pi)));
    SetBuiltinVector(values, "korvo_DeltaTime", Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    ColorSpaceVectors cs;
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        const float grey = 0.214041144f;
        const float dbl = 4.59479380f;
        const float specular = FloatFromBits(0x3D23D706u); // four units in the last place below 0.04
        cs.grey = Vector4f(grey, grey, grey, 0.5f);
        cs.doubled = Vector4f(dbl, dbl, dbl, 2.0f);
        cs.dielectricSpecular = Vector4f(specular, specular, specular, 1.0f - specular);
        cs.luminance = Vector4f(0.0396819152f, 0.458021790f, 0.00609653955f, 1.0f);
    }
    else
    {
        const float specular = 0.220916301f;
        cs.grey = Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
        cs.doubled = Vector4f(2.0f, 2.0f, 2.0f, 2.0f);
        cs.dielectricSpecular = Vector4f(specular, specular, specular, 1.0f - specular);
        cs.luminance = Vector4f(0.22f, 0.707f, 0.071f, 0.0f);
    }
    SetBuiltinVector(values, "korvo_ColorSpaceGrey", cs.grey);
    SetBuiltinVector(values, "korvo_ColorSpaceDouble", cs.doubled);
    SetBuiltinVector(values, "korvo_ColorSpaceDielectricSpec", cs.dielectricSpecular);
    SetBuiltinVector(values, "korvo_ColorSpaceLuminance", cs.luminance);
}
} // namespace Vistrel
