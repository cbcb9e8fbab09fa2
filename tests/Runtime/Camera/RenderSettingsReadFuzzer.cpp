// Mutated stored render settings through the reader (exact, or tolerant against the class's own
// type tree with the stored version the input picks, so the old-version paths run), then the
// consistency check and the scene's global state built from them (fog, ambient probe, halo and
// light textures), and the skybox drawn with whatever material reference was read. Checked: no
// crash or undefined behaviour, and the repaired values keep their invariants (fog density and
// halo strength in [0, 1], the linear fog end beyond its start, bounces in [1, 5], a reflection
// resolution of at least 2, exactly one fog keyword with fog on and none with it off).

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void RegisterFuzzedSettingsClass() { RegisterClass_RenderSettings(); }

// The settings' own tree with the stored version set to `version`.
TypeTree& SettingsTree(RenderSettings& shape, int version)
{
    static TypeTree* s_Tree = [&shape] {
        TypeTree* tree = new TypeTree();
        ProxyTransfer proxy(*tree, 0, &shape, int(sizeof(RenderSettings)));
        shape.VirtualRedirectTransfer(proxy);
        return tree;
    }();
    s_Tree->GetNode(0).m_Version = uint16_t(version);
    return *s_Tree;
}

void ReadSettings(RenderSettings& settings, const dynamic_array<uint8_t>& bytes, bool tolerant, int version)
{
    MemoryCacheReader cacher(bytes);
    if (tolerant)
    {
        SafeBinaryRead reader;
        reader.Init(SettingsTree(settings, version).Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        settings.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
        return;
    }
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    settings.Transfer(reader);
    reader.GetCachedReader().End();
}

void CheckRepaired(const RenderSettings& s)
{
    if (!std::isnan(s.m_FogDensity))
        Check(s.m_FogDensity >= 0.0f && s.m_FogDensity <= 1.0f);
    if (!std::isnan(s.m_HaloStrength))
        Check(s.m_HaloStrength >= 0.0f && s.m_HaloStrength <= 1.0f);
    if (std::isfinite(s.m_LinearFogStart) && std::isfinite(s.m_LinearFogEnd) && std::fabs(s.m_LinearFogStart) < 1e6f)
        Check(s.m_LinearFogEnd >= s.m_LinearFogStart + 0.005f);
    Check(s.m_ReflectionBounces >= 1 && s.m_ReflectionBounces <= 5);
    Check(s.m_DefaultReflectionResolution >= 2);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cameratest::StartCameraTestWorldOnce(&RegisterFuzzedSettingsClass);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        InitializeBuiltinShaderParamNames();
        if (GetMeshVertexFormatManager() == nullptr)
            InitializeMeshVertexFormatManager();
        builtintex::GenerateBuiltinTextures();
        RenderSettings* shape = ProduceObject<RenderSettings>();
        SettingsTree(*shape, 6);
        DestroySingleObject(shape);
        return true;
    }();
    (void)s_Started;
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    const dynamic_array<uint8_t> stored = korvotest::StoredBytes(in);

    RenderSettings* settings = ProduceObject<RenderSettings>();
    ReadSettings(*settings, stored, (mode & 1) != 0, 1 + (mode >> 1) % 6);
    settings->CheckConsistency();
    CheckRepaired(*settings);
    SetManagerPtrInContext(kRenderSettings, settings);
    settings->UpdateGlobalState();
    settings->SetupAmbient();
    (void)settings->CalcFogFactor(10.0f);
    (void)settings->GetSun();
    int fogKeywords = 0;
    for (const char* name : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
        fogKeywords += g_SharedPassContext.keywords.IsEnabled(keywords::Create(name)) ? 1 : 0;
    const int fogMode = settings->m_Fog ? settings->m_FogMode : 0;
    Check(fogKeywords == (fogMode >= 1 && fogMode <= 3 ? 1 : 0));
    if ((mode & 0x80) != 0)
    {
        Camera* camera = cameratest::MakeCamera("Sky");
        Skybox::RenderSkybox(settings->GetSkyboxMaterial(), *camera);
        cameratest::DestroyCamera(camera);
    }
    SetManagerPtrInContext(kRenderSettings, nullptr);
    DestroySingleObject(settings);
    return 0;
}
