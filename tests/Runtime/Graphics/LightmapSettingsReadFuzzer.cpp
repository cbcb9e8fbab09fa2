// Mutated stored lightmap settings (with their GI scene mapping and GI settings) through the reader
// (exact in either byte order, or tolerant against the class's own type tree with the stored
// version the input picks), awakened, then merged as an additively loaded scene into fixed current
// settings with loaded renderers, and the scenes unloaded again. Checked: no crash or undefined
// behaviour, the mappings name nothing outside their tables, the lightmaps stay within the limit
// with one texture-ID pair each, marker indices never move, and unloading both scenes leaves the
// first scene's state.

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/StoredObjectRead.h"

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

void RegisterFuzzedLightmapClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_LightProbes();
    RegisterClass_LightmapSettings();
}

// The tolerant reader's tree, with the stored version the input picks.
void SetStoredVersion(LightmapSettings& shape, int version)
{
    const_cast<TypeTree&>(korvotest::StoredTreeFor(shape, 0)).GetNode(0).m_Version = uint16_t(version);
}

// The first scene: two lightmaps and a mapping of three renderers in two systems over two atlases.
void ResetFirstScene(LightmapSettings& current)
{
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    lightmaps.resize_initialized(2, LightmapData());
    current.SetLightmaps(lightmaps);
    EnlightenSceneMapping& m = current.GetEnlightenSceneMapping();
    m.Clear();
    for (int i = 0; i < 3; ++i)
    {
        EnlightenRendererInformation r;
        r.renderer.SetInstanceID(900 + 2 * i);
        r.systemId = i == 0 ? 0 : 1;
        m.m_Renderers.push_back(r);
    }
    for (int k = 0; k < 2; ++k)
    {
        EnlightenSystemInformation s;
        s.rendererIndex = uint32_t(k);
        s.rendererSize = k == 0 ? 1u : 2u;
        s.atlasIndex = k;
        m.m_Systems.push_back(s);
        EnlightenSystemAtlasInformation a;
        a.firstSystemId = k;
        m.m_SystemAtlases.push_back(a);
    }
    m.BuildRemapTables();
    current.SetSceneHandle(1);
    current.SetDynamicGILightmapTextures(nullptr, 0);
}

void CheckSettings(const LightmapSettings& s)
{
    Check(s.GetEnlightenSceneMapping().CountInvalidIndices() == 0);
    Check(s.GetLightmaps().size() <= size_t(LightmapSettings::kMaxLightmaps));
    Check(s.GetLightmapTextureIDs().size() == s.GetLightmaps().size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static LightmapSettings* s_Current = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterFuzzedLightmapClasses);
        SetGfxDevice(new RecordingGfxDevice());
        builtintex::GenerateBuiltinTextures();
        LightmapSettings* shape = ProduceObject<LightmapSettings>();
        SetStoredVersion(*shape, 6);
        DestroySingleObject(shape);
        LightmapSettings* current = ProduceObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, current);
        return current;
    }();
    static MeshRenderer* s_Renderers[3] = {ProduceObject<MeshRenderer>(), ProduceObject<MeshRenderer>(),
                                           ProduceObject<MeshRenderer>()};
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    const dynamic_array<uint8_t> stored = korvotest::StoredBytes(in);

    ResetFirstScene(*s_Current);
    const uint16_t baked[3] = {0, 0xFFFE, 0xFFFF};
    const uint16_t realtime[3] = {1, 0xFFFF, 0xFFFE};
    for (int i = 0; i < 3; ++i)
    {
        s_Renderers[i]->SetLightmapIndex(baked[i]);
        s_Renderers[i]->SetLightmapIndexDynamic(realtime[i]);
    }

    LightmapSettings* loaded = ProduceObject<LightmapSettings>();
    SetStoredVersion(*loaded, 1 + (mode >> 1) % 6);
    korvotest::ReadStoredObject(*loaded, stored, (mode & 0x40) != 0, (mode & 1) != 0, 0);
    loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
    CheckSettings(*loaded);
    (void)loaded->GetLightmapDecodeValues();
    (void)loaded->GetGISettings().IsRealtimeEnvironmentLighting();

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    for (MeshRenderer* r : s_Renderers)
        queue.Add(*r);
    MergeLightmapData(2, queue);
    CheckSettings(*s_Current);
    for (int i = 1; i < 3; ++i)
    {
        Check(s_Renderers[i]->GetLightmapIndexRaw(kStaticLightmap) == baked[i]);
        Check(s_Renderers[i]->GetLightmapIndexRaw(kDynamicLightmap) == realtime[i]);
    }
    const EnlightenSceneMapping& m = s_Current->GetEnlightenSceneMapping();
    for (const EnlightenRendererInformation& info : m.m_Renderers)
        (void)EnlightenSceneMapping::GetDynamicLightmapSTInSystem(s_Renderers[0], info);
    for (size_t k = 0; k < m.m_Systems.size(); ++k)
        (void)m.GetRenderersBegin(int(k));
    Vector4f st;
    (void)m.GetTerrainChunkUVST(st, 900, Hash128());

    // The first scene leaves first, so the loaded scene's part moves down; then the loaded scene.
    if ((mode & 0x80) != 0)
    {
        DidUnloadScene(1);
        CheckSettings(*s_Current);
        DidUnloadScene(2);
        Check(s_Current->GetLightmaps().empty() && m.m_Systems.empty() && m.m_Renderers.empty());
    }
    else
    {
        DidUnloadScene(2);
        Check(s_Current->GetLightmaps().size() == 2 && m.m_Systems.size() == 2 && m.m_Renderers.size() == 3);
    }
    CheckSettings(*s_Current);
    DestroySingleObject(loaded);
    return 0;
}
