#pragma once
// Starts the object system with the shader asset classes and installs a quiet recording device
// whose caps run "gles3 " programs (types 4 and 5): the set-up of the shader and material fuzzers
// and benchmarks, which run outside a test fixture. Console output goes nowhere. Its parts serve
// the start-ups that register classes of their own.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdio>

namespace shadertest
{
// The shader globals: common property names, keywords, tags.
inline void StartShaderGlobals()
{
    if (!Vistrel::CommonPropertyNames::IsInitialized())
        Vistrel::CommonPropertyNames::StaticInitialize();
    keywords::Initialize();
    shadertag::Initialize();
}

// The shader globals and a quiet recording device of renderer 17, installed as the current device.
inline RecordingGfxDevice* StartShaderGlobalsWithRecordingDevice()
{
    StartShaderGlobals();
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES3;
    RecordingGfxDevice* device = new RecordingGfxDevice(options);
    device->SetLogging(false);
    SetGfxDevice(device);
    return device;
}

// Caps that pick the "gles3 " sub-programs; featureLevel 0 leaves the caps' level as it is.
inline void SelectGLES3ShaderTarget(int featureLevel = 2)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.shaderTargetTags[0] = "gles3 ";
    caps.gles.shaderTargetTagCount = 1;
    if (featureLevel != 0)
        caps.gles.featureLevel = featureLevel;
}

inline void StartShaderAssetObjects()
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TextAsset();
    RegisterClass_Shader();
    RegisterClass_Texture2D();
    Korvo::RegisterClass_Material();
    RegisterClass_ScriptMapper();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    StartShaderGlobalsWithRecordingDevice();
    SelectGLES3ShaderTarget();
}
} // namespace shadertest
