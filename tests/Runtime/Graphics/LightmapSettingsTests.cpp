// The lightmap settings: texture-ID tables with their fallbacks, decode values, the stored layout
// and old versions, the merge of additively loaded scenes (index shifts, the lightmap limit, the
// mode warning, light probes), unloading, the active-scene change and the GI module calls; and the
// GI scene mapping: look-ups, append and erase, terrain chunks, validation of loaded indices.

#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
void RegisterLightmapTestClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_LightProbes();
    RegisterClass_LightmapSettings();
}

struct LightmapWorldStarter
{
    LightmapWorldStarter() { renderertest::StartWorld(&RegisterLightmapTestClasses); }
};

ColorSpace s_LightmapColorSpace = kGammaColorSpace;
ColorSpace LightmapColorSpace() { return s_LightmapColorSpace; }

// Records the calls the lightmap settings make into the GI module.
struct RecordingGIModule : IEnlighten
{
    std::vector<std::string> calls;
    void SyncRuntimeData(int sceneHandle) override { calls.push_back("scene " + std::to_string(sceneHandle)); }
    void SyncRuntimeData(const std::string& name) override { calls.push_back("name '" + name + "'"); }
};

// A mapping of R renderers and S systems over A atlases: system k < S - 1 holds renderer k and the
// last system the rest; system k packs into atlas min(k, A - 1), atlas j starts at system min(j, S - 1).
EnlightenSceneMapping MappingOf(int R, int S, int A, int firstRendererID = 1000)
{
    EnlightenSceneMapping m;
    for (int i = 0; i < R; ++i)
    {
        EnlightenRendererInformation r;
        r.renderer.SetInstanceID(firstRendererID + 2 * i);
        r.systemId = std::min(i, S - 1);
        m.m_Renderers.push_back(r);
    }
    for (int k = 0; k < S; ++k)
    {
        EnlightenSystemInformation s;
        s.rendererIndex = uint32_t(k);
        s.rendererSize = k < S - 1 ? 1u : uint32_t(R - (S - 1));
        s.atlasIndex = std::min(k, A - 1);
        s.inputSystemHash = Hash128(uint64_t(firstRendererID), uint64_t(k + 1));
        m.m_Systems.push_back(s);
    }
    for (int j = 0; j < A; ++j)
    {
        EnlightenSystemAtlasInformation a;
        a.atlasSize = 256;
        a.firstSystemId = std::min(j, S - 1);
        m.m_SystemAtlases.push_back(a);
    }
    m.BuildRemapTables();
    return m;
}

dynamic_array<LightmapData> NullLightmaps(size_t count)
{
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    lightmaps.resize_initialized(count, LightmapData());
    return lightmaps;
}

// A renderer of the realtime-GI tests that reports a static batch.
class BatchedTestRenderer : public BaseRenderer
{
public:
    BatchedTestRenderer(int batch, const Vector4f& realtimeST) : m_Batch(batch) { m_LightmapSTDynamic = realtimeST; }
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
    int GetStaticBatchIndex() const override { return m_Batch; }

private:
    int m_Batch;
};

void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}
} // namespace

class LightmapSettingsTest : private LightmapWorldStarter, public RendererWorldFixture
{
protected:
    LightmapSettingsTest()
    {
        builtintex::GenerateBuiltinTextures();
        s_LightmapColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&LightmapColorSpace);
        GetActiveColorSpace();
        current = Produce<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, current);
    }
    ~LightmapSettingsTest() override
    {
        SetIEnlighten(nullptr);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        for (int id : m_Produced) // a test may have destroyed its object
            if (Object* o = Object::IDToPointer(id))
                DestroySingleObject(o);
        builtintex::CleanupBuiltinTextures();
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }
    template <class T>
    T* Produce()
    {
        T* o = ProduceObject<T>();
        m_Produced.push_back(o->GetInstanceID());
        return o;
    }
    void UseColorSpace(ColorSpace space)
    {
        s_LightmapColorSpace = space;
        GetActiveColorSpace();
    }
    MeshRenderer* RendererWith(int baked, int realtime)
    {
        MeshRenderer* r = Add<MeshRenderer>(*MakeObject("Lit"));
        r->SetLightmapIndex(baked);
        r->SetLightmapIndexDynamic(realtime);
        return r;
    }
    // Settings of a loaded scene with `lightmaps` lightmaps and the mapping given.
    LightmapSettings* LoadedSettings(size_t lightmaps, const EnlightenSceneMapping& mapping = EnlightenSceneMapping())
    {
        LightmapSettings* s = Produce<LightmapSettings>();
        s->SetLightmaps(NullLightmaps(lightmaps));
        s->GetEnlightenSceneMapping() = mapping;
        return s;
    }
    LightProbes* ProbesWith(int count)
    {
        LightProbes* probes = Produce<LightProbes>();
        probes->GetData().m_Positions.resize_initialized(size_t(count), Vector3f(0, 0, 0));
        probes->GetBakedCoefficients().resize_initialized(size_t(count), SphericalHarmonicsL2());
        return probes;
    }
    static uint16_t Baked(const Renderer& r) { return r.GetLightmapIndexRaw(kStaticLightmap); }
    static uint16_t Realtime(const Renderer& r) { return r.GetLightmapIndexRaw(kDynamicLightmap); }
    bool Logged(const std::string& text) const
    {
        for (const std::string& m : Messages())
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

    LightmapSettings* current = nullptr;

private:
    std::vector<int> m_Produced;
};

// [SECTION] Texture-ID tables and decode values

TEST_F(LightmapSettingsTest, TextureTablesBindBlackForMissingTexturesAndTheFallbackBeyondTheTables)
{
    Texture2D* color = Produce<Texture2D>();
    ASSERT_NE(color->GetTextureID(), 0);
    ASSERT_NE(builtintex::GetBlackTextureID(), 0);
    dynamic_array<LightmapData> lightmaps = NullLightmaps(2);
    lightmaps[0].m_Lightmap = PPtr<Texture2D>(color);
    current->SetLightmaps(lightmaps);

    const TextureID black = builtintex::GetBlackTextureID();
    TextureID c = -1, d = -1;
    const LightmapTables& tables = GetLightmapTables();
    tables.GetBakedLightmap(0, c, d);
    EXPECT_EQ(c, color->GetTextureID());
    EXPECT_EQ(d, black);
    tables.GetBakedLightmap(1, c, d);
    EXPECT_EQ(c, black);
    EXPECT_EQ(d, black);
    for (int beyond : {2, 0xFFFD, -1})
    {
        tables.GetBakedLightmap(beyond, c, d);
        EXPECT_EQ(c, 0) << beyond;
        EXPECT_EQ(d, 0) << beyond;
    }

    const RealtimeLightmapIDData atlases[2] = {{11, 12, 13}, {21, 22, 23}};
    current->SetDynamicGILightmapTextures(atlases, 2);
    TextureID n = -1;
    tables.GetRealtimeLightmap(1, c, d, n);
    EXPECT_EQ(c, 21);
    EXPECT_EQ(n, 23);
    tables.GetRealtimeLightmap(2, c, d, n);
    EXPECT_EQ(c + d + n, 0);
    current->SetDynamicGILightmapTextures(nullptr, 0);
    EXPECT_TRUE(current->GetRealtimeTextureIDs().empty());

    // The settings' mode is what the render code reads.
    current->m_LightmapsMode = 2;
    EXPECT_EQ(tables.GetLightmapsMode(), 2);
}

TEST_F(LightmapSettingsTest, DecodeValuesFollowTheColourSpaceAndTheFirstLightmap)
{
    ExpectVector(current->GetRealtimeLightmapDecodeValues(), Vector4f(5.0f, 0.45454547f, 0, 0));
    ExpectVector(current->GetLightmapDecodeValues(), GetTextureDecodeValues(0, 0));
    UseColorSpace(kLinearColorSpace);
    ExpectVector(current->GetRealtimeLightmapDecodeValues(), Vector4f(5.0f, 1.0f, 0, 0));
    ExpectVector(current->GetLightmapDecodeValues(), GetTextureDecodeValues(0, 0));

    // An RGBM lightmap stored in linear space decodes linearly only in linear colour space.
    Texture2D* first = Produce<Texture2D>();
    first->SetUsageMode(2);
    first->SetStoredColorSpaceNoDirtyNoApply(1);
    dynamic_array<LightmapData> lightmaps = NullLightmaps(2);
    lightmaps[0].m_Lightmap = PPtr<Texture2D>(first);
    current->SetLightmaps(lightmaps);
    ExpectVector(current->GetLightmapDecodeValues(), GetTextureDecodeValues(2, 1));
    UseColorSpace(kGammaColorSpace);
    ExpectVector(current->GetLightmapDecodeValues(), GetTextureDecodeValues(2, 0));
    ExpectVector(GetLightmapTables().GetLightmapDecodeValues(), GetTextureDecodeValues(2, 0));
}

// [SECTION] Stored layout

TEST_F(LightmapSettingsTest, RoundTripsAndRebuildsTheLookUpTableOnRead)
{
    Texture2D* texture = Produce<Texture2D>();
    LightmapSettings* source = LoadedSettings(0, MappingOf(3, 2, 2));
    dynamic_array<LightmapData> lightmaps = NullLightmaps(1);
    lightmaps[0].m_IndirectLightmap = PPtr<Texture2D>(texture);
    source->SetLightmaps(lightmaps);
    source->m_LightmapsMode = 2;
    source->m_RuntimeCPUUsage = 50;
    source->GetGISettings().m_IndirectOutputScale = 0.5f;
    source->GetEnlightenSceneMapping().m_Probesets.push_back(SerializedHash128{Hash128(7, 9)});
    source->GetEnlightenSceneMapping().m_Renderers[1].dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);

    LightmapSettings* read = Produce<LightmapSettings>();
    ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFile(*source), *read));
    read->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(read->m_LightmapsMode, 2);
    EXPECT_EQ(read->m_RuntimeCPUUsage, 50);
    EXPECT_EQ(read->GetGISettings().m_IndirectOutputScale, 0.5f);
    ASSERT_EQ(read->GetLightmaps().size(), 1u);
    EXPECT_NE(read->GetLightmapTexturePair(0).indirectLightmap, 0); // a texture outside the file binds black
    const EnlightenSceneMapping& m = read->GetEnlightenSceneMapping();
    EXPECT_EQ(m.m_Systems.size(), 2u);
    EXPECT_EQ(m.m_SystemAtlases.size(), 2u);
    ASSERT_EQ(m.m_Probesets.size(), 1u);
    EXPECT_EQ(m.m_Probesets[0].value, Hash128(7, 9));
    ASSERT_EQ(m.m_Renderers.size(), 3u);
    ExpectVector(m.m_Renderers[1].dynamicLightmapSTInSystem, Vector4f(0.5f, 0.25f, 0.1f, 0.2f));
    EXPECT_EQ(m.m_Renderers[2].systemId, 1);
    EXPECT_EQ(m.m_Systems[1].inputSystemHash, Hash128(1000, 2));
    // The look-up table is built by the read (objects outside the file read as null references).
    EXPECT_FALSE(m.m_RendererInstanceIDToIndex.empty());
    EXPECT_EQ(m.GetRendererInformation(m.m_Renderers[0].renderer.GetInstanceID()), &m.m_Renderers[0]);

    TypeTree tree;
    GenerateTypeTree(*read, &tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 6);
}

TEST_F(LightmapSettingsTest, OldVersionsGetTheirModeAndGISettings)
{
    LightmapSettings* source = LoadedSettings(0);
    source->m_LightmapsMode = 2;
    source->GetGISettings().m_EnableBakedLightmaps = false;
    source->GetGISettings().m_EnableRealtimeLightmaps = true;
    source->GetGISettings().m_EnvironmentLightingMode = 0;

    struct Case
    {
        const char* name;
        int settingsVersion, giVersion;
        int mode;
        bool baked, realtime;
        uint32_t environment;
    };
    // GI settings of version 1 store "m_DynamicEnv" (here false) where the realtime enable is now.
    const Case cases[] = {
        {"version 6", 6, 2, 2, false, true, 0},
        {"version 3: mode 1", 3, 2, 1, false, true, 0},
        {"version 1: baked on, realtime off", 1, 2, 1, true, false, 0},
        {"GI settings 1 without dynamic environment", 6, 1, 2, false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TypeTree tree;
        GenerateTypeTree(*source, &tree);
        tree.GetNode(0).m_Version = uint16_t(c.settingsVersion);
        if (c.giVersion == 1)
            for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
                if (std::string(it.Name()) == "m_GISettings")
                {
                    tree.GetNode(it).m_Version = 1;
                    for (TypeTreeIterator f = it.Children(); f; f = f.Next())
                        if (std::string(f.Name()) == "m_EnableRealtimeLightmaps")
                            tree.AssignNameString(f, "m_DynamicEnv");
                }
        source->GetGISettings().m_EnableRealtimeLightmaps = c.giVersion == 2;
        LightmapSettings* read = Produce<LightmapSettings>();
        ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFileWithTree(157, tree, cameratest::WriteValue(*source)), *read));
        source->GetGISettings().m_EnableRealtimeLightmaps = true;
        EXPECT_EQ(read->m_LightmapsMode, c.mode);
        EXPECT_EQ(read->GetGISettings().m_EnableBakedLightmaps, c.baked);
        EXPECT_EQ(read->GetGISettings().m_EnableRealtimeLightmaps, c.realtime);
        EXPECT_EQ(read->GetGISettings().m_EnvironmentLightingMode, c.environment);
    }
}

TEST(GISettingsTest, RealtimeEnvironmentLightingNeedsRealtimeLightmapsAndABakeFreeEnvironment)
{
    struct Case
    {
        uint32_t mode;
        bool baked, realtime, expected;
    };
    const Case cases[] = {{0, true, true, true},   {0, false, false, false}, {1, true, true, false},
                          {1, false, true, true},  {1, false, false, false}, {2, true, false, false}};
    for (const Case& c : cases)
    {
        GISettings s;
        s.m_EnvironmentLightingMode = c.mode;
        s.m_EnableBakedLightmaps = c.baked;
        s.m_EnableRealtimeLightmaps = c.realtime;
        EXPECT_EQ(s.IsRealtimeEnvironmentLighting(), c.expected) << c.mode << c.baked << c.realtime;
    }
    GISettings defaults;
    EXPECT_EQ(defaults.m_IndirectOutputScale, 1.0f);
    EXPECT_TRUE(defaults.m_EnableBakedLightmaps && defaults.m_EnableRealtimeLightmaps);
}

TEST_F(LightmapSettingsTest, AMappingNamingIndicesOutsideItsTablesIsDroppedAtLoad)
{
    struct Case
    {
        const char* name;
        void (*spoil)(EnlightenSceneMapping&);
    };
    const Case cases[] = {
        {"renderer system", [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = 2; }},
        {"system renderers", [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererSize = 0x7FFFFFFFu; }},
        {"system atlas", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = -1; }},
        {"atlas system", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[1].firstSystemId = 9; }},
        {"systems out of order", [](EnlightenSceneMapping& m) { std::swap(m.m_Systems[0], m.m_Systems[1]); }},
        {"a renderer no system covers", [](EnlightenSceneMapping& m) { m.m_Renderers.push_back(m.m_Renderers[2]); }},
        {"terrain chunks", [](EnlightenSceneMapping& m) {
             m.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 0x10000, 0x10000});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Messages().clear();
        LightmapSettings* source = LoadedSettings(1, MappingOf(3, 2, 2));
        c.spoil(source->GetEnlightenSceneMapping());
        LightmapSettings* read = Produce<LightmapSettings>();
        ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFile(*source), *read));
        EXPECT_TRUE(read->GetEnlightenSceneMapping().m_Systems.empty());
        EXPECT_TRUE(read->GetEnlightenSceneMapping().m_Renderers.empty());
        EXPECT_EQ(read->GetEnlightenSceneMapping().GetRenderersBegin(0), nullptr);
        EXPECT_EQ(read->GetLightmaps().size(), 1u); // the lightmaps are kept
        EXPECT_EQ(Messages().size(), 1u);
        EXPECT_TRUE(Logged("GI scene mapping"));
    }
}

// [SECTION] Scene loads

TEST_F(LightmapSettingsTest, ASingleLoadMakesTheLoadedSettingsTheWholeScene)
{
    current->SetLightmaps(NullLightmaps(3));
    current->GetEnlightenSceneMapping() = MappingOf(2, 2, 1);
    RecordingGIModule gi;
    SetIEnlighten(&gi);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*current);
    PostLoadSceneStatic_LightmapSettings(4, queue, 0);

    ASSERT_EQ(current->GetLightmapSceneRanges().size(), 1u);
    EXPECT_EQ(current->GetLightmapSceneRanges()[0].sceneHandle, 4);
    EXPECT_EQ(current->GetLightmapSceneRanges()[0].count, 3);
    ASSERT_EQ(current->GetEnlightenSceneMapping().m_SceneRanges.size(), 1u);
    EXPECT_EQ(current->GetEnlightenSceneMapping().m_SceneRanges[0].count, 2);
    EXPECT_EQ(gi.calls, std::vector<std::string>({"scene 4"}));
}

TEST_F(LightmapSettingsTest, AnAdditiveLoadAppendsAndShiftsTheLoadedRenderers)
{
    for (int mode : {1, 5})
    {
        SCOPED_TRACE(mode);
        current->SetLightmaps(NullLightmaps(5));
        current->GetEnlightenSceneMapping() = MappingOf(2, 2, 2);
        current->SetSceneHandle(1);
        LightmapSettings* loaded = LoadedSettings(2, MappingOf(1, 1, 1, 5000));
        MeshRenderer* lit = RendererWith(0, 1);
        MeshRenderer* markers = RendererWith(0xFFFE, 0xFFFF);
        MeshRenderer* swapped = RendererWith(0xFFFF, 0xFFFE);
        MeshRenderer* gone = RendererWith(0, 0);
        MeshRenderer* outside = RendererWith(3, 0); // not in the load queue

        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*loaded);
        for (Renderer* r : {static_cast<Renderer*>(lit), static_cast<Renderer*>(markers),
                            static_cast<Renderer*>(swapped), static_cast<Renderer*>(gone)})
            queue.Add(*r);
        ASSERT_EQ(queue.GetQueue(7).size(), 4u);
        DestroyObjectHighLevel(gone); // listed but no longer loaded
        PostLoadSceneStatic_LightmapSettings(2, queue, mode);

        EXPECT_EQ(Baked(*lit), 5);
        EXPECT_EQ(Realtime(*lit), 3);
        EXPECT_EQ(Baked(*markers), 0xFFFE);
        EXPECT_EQ(Realtime(*markers), 0xFFFF);
        EXPECT_EQ(Baked(*swapped), 0xFFFF);
        EXPECT_EQ(Realtime(*swapped), 0xFFFE);
        EXPECT_EQ(Baked(*outside), 3);
        EXPECT_EQ(current->GetLightmaps().size(), 7u);
        EXPECT_EQ(current->GetLightmapTextureIDs().size(), 7u);
        ASSERT_EQ(current->GetLightmapSceneRanges().size(), 2u);
        EXPECT_EQ(current->GetLightmapSceneRanges()[1].startIndex, 5);
        const EnlightenSceneMapping& m = current->GetEnlightenSceneMapping();
        ASSERT_EQ(m.m_Systems.size(), 3u);
        EXPECT_EQ(m.m_Systems[2].atlasIndex, 2);
        EXPECT_NE(m.GetRendererInformation(5000), nullptr);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(LightmapSettingsTest, AMergeKeepsTheCurrentModeAndTakesTheLastBakedProbes)
{
    LightProbes* first = ProbesWith(4);
    current->SetLightProbes(first);
    current->m_LightmapsMode = 1;
    LightmapSettings* other = LoadedSettings(1);
    other->m_LightmapsMode = 2;
    other->SetLightProbes(ProbesWith(0)); // no probes: not taken
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*other);
    MergeLightmapData(3, queue);
    EXPECT_EQ(current->m_LightmapsMode, 1);
    EXPECT_EQ(current->GetLightProbes(), first);
    EXPECT_TRUE(Logged("The loaded level has a different lightmaps mode than the current one. Current: 1. Loaded: 2. "
                       "Will use: 1."));

    LightProbes* second = ProbesWith(2);
    LightmapSettings* third = LoadedSettings(0);
    third->SetLightProbes(second);
    AwakeFromLoadQueue probesOnly(kMemTempAlloc);
    probesOnly.Add(*third);
    MergeLightmapData(4, probesOnly);
    EXPECT_EQ(current->GetLightProbes(), second);
    EXPECT_EQ(GetLightProbes(), second);

    // Without loaded settings nothing changes.
    AwakeFromLoadQueue empty(kMemTempAlloc);
    MergeLightmapData(5, empty);
    EXPECT_EQ(current->GetLightmaps().size(), 1u);
}

TEST_F(LightmapSettingsTest, TheLightmapLimitIsCheckedBeforeAnyIndexMoves)
{
    current->SetLightmaps(NullLightmaps(65530));
    EXPECT_TRUE(current->AppendLightmaps(2, NullLightmaps(3)));
    EXPECT_EQ(current->GetLightmaps().size(), 65533u);

    current->SetLightmaps(NullLightmaps(65530));
    Messages().clear();
    EXPECT_FALSE(current->AppendLightmaps(2, NullLightmaps(4)));
    EXPECT_EQ(current->GetLightmaps().size(), 65530u);
    EXPECT_TRUE(current->GetLightmapSceneRanges().empty());
    EXPECT_TRUE(Logged("Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "));

    // A refused merge leaves the loaded renderers' baked indices alone; the realtime part still merges.
    current->GetEnlightenSceneMapping() = MappingOf(1, 1, 1);
    LightmapSettings* loaded = LoadedSettings(4, MappingOf(1, 1, 1, 5000));
    MeshRenderer* lit = RendererWith(1, 0);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*lit);
    MergeLightmapData(3, queue);
    EXPECT_EQ(Baked(*lit), 1);
    EXPECT_EQ(Realtime(*lit), 1);
    EXPECT_EQ(current->GetLightmaps().size(), 65530u);
}

TEST_F(LightmapSettingsTest, AShiftThatWouldReachTheMarkersIsRefused)
{
    current->SetLightmaps(NullLightmaps(10));
    LightmapSettings* loaded = LoadedSettings(1);
    MeshRenderer* spoiled = RendererWith(0xFFF8, 0xFFFF);
    MeshRenderer* fine = RendererWith(0, 0xFFFF);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*spoiled);
    queue.Add(*fine);
    MergeLightmapData(2, queue);
    EXPECT_EQ(Baked(*spoiled), 0xFFF8);
    EXPECT_EQ(Baked(*fine), 10);
    EXPECT_TRUE(Logged("1 lightmap indices"));
}

// [SECTION] Unloading and the active scene

TEST_F(LightmapSettingsTest, RemovingAScenesLightmapsReturnsTheShiftOfWhatFollowed)
{
    current->SetLightmaps(NullLightmaps(2));
    current->SetSceneHandle(1);
    ASSERT_TRUE(current->AppendLightmaps(2, NullLightmaps(4)));
    ASSERT_TRUE(current->AppendLightmaps(3, NullLightmaps(3)));

    const LightmapIndexShift middle = current->RemoveLightmaps(2);
    EXPECT_EQ(middle.first, 6);
    EXPECT_EQ(middle.amount, -4);
    EXPECT_EQ(current->GetLightmaps().size(), 5u);
    EXPECT_EQ(current->GetLightmapTextureIDs().size(), 5u);
    EXPECT_EQ(current->GetLightmapSceneRanges()[1].startIndex, 2);
    const LightmapIndexShift last = current->RemoveLightmaps(3);
    EXPECT_EQ(last.first, -1);
    EXPECT_EQ(last.amount, 0);
    const LightmapIndexShift never = current->RemoveLightmaps(42);
    EXPECT_EQ(never.first, -1);
    EXPECT_EQ(current->GetLightmaps().size(), 2u);
}

TEST_F(LightmapSettingsTest, UnloadingAScenShiftsTheRemainingRenderers)
{
    current->SetLightmaps(NullLightmaps(2));
    current->GetEnlightenSceneMapping() = MappingOf(1, 1, 1);
    current->SetSceneHandle(1);
    ASSERT_TRUE(current->AppendLightmaps(2, NullLightmaps(4)));
    ASSERT_TRUE(current->AppendLightmaps(3, NullLightmaps(3)));
    current->GetEnlightenSceneMapping().Append(2, MappingOf(2, 2, 2, 3000));
    current->GetEnlightenSceneMapping().Append(3, MappingOf(1, 1, 1, 4000));
    RecordingGIModule gi;
    SetIEnlighten(&gi);

    MeshRenderer* third = RendererWith(7, 3);
    MeshRenderer* first = RendererWith(1, 0);
    MeshRenderer* markers = RendererWith(0xFFFE, 0xFFFF);
    DidUnloadScene(2);
    EXPECT_EQ(Baked(*third), 3);
    EXPECT_EQ(Realtime(*third), 1);
    EXPECT_EQ(Baked(*first), 1);
    EXPECT_EQ(Realtime(*first), 0);
    EXPECT_EQ(Baked(*markers), 0xFFFE);
    EXPECT_EQ(Realtime(*markers), 0xFFFF);
    EXPECT_EQ(gi.calls, std::vector<std::string>({"name ''"}));

    DidUnloadScene(3); // the last scene: nothing moves
    EXPECT_EQ(Baked(*third), 3);
    EXPECT_EQ(Realtime(*third), 1);
    DidUnloadScene(99); // never merged
    EXPECT_EQ(Baked(*first), 1);
    EXPECT_EQ(current->GetLightmaps().size(), 2u);
    EXPECT_EQ(current->GetEnlightenSceneMapping().m_Systems.size(), 1u);
    EXPECT_EQ(gi.calls.size(), 2u);
}

TEST_F(LightmapSettingsTest, AdditiveScenesBringTheirProbeSetsAndUnloadingOneTakesOnlyItsOwn)
{
    const auto withProbeSets = [](EnlightenSceneMapping m, std::initializer_list<uint64_t> hashes) {
        for (uint64_t h : hashes)
            m.m_Probesets.push_back(SerializedHash128{Hash128(h, h)});
        return m;
    };
    const auto probeSets = [this] {
        dynamic_array<Hash128> hashes(kMemTempAlloc);
        current->GetEnlightenSceneMapping().GetProbesetHashes(hashes);
        std::vector<uint64_t> firsts;
        for (const Hash128& h : hashes)
            firsts.push_back(h.hashData.u64[0]);
        return firsts;
    };
    RecordingGIModule gi;
    SetIEnlighten(&gi);
    current->GetEnlightenSceneMapping() = withProbeSets(MappingOf(2, 2, 2), {1, 2});
    AwakeFromLoadQueue single(kMemTempAlloc);
    single.Add(*current);
    PostLoadSceneStatic_LightmapSettings(1, single, 0);

    // The second scene has systems and a probe set the first also has; the third only a probe set.
    LightmapSettings* second = LoadedSettings(0, withProbeSets(MappingOf(1, 1, 1, 5000), {3, 2}));
    AwakeFromLoadQueue secondQueue(kMemTempAlloc);
    secondQueue.Add(*second);
    PostLoadSceneStatic_LightmapSettings(2, secondQueue, 1);
    LightmapSettings* third = LoadedSettings(0, withProbeSets(EnlightenSceneMapping(), {4}));
    AwakeFromLoadQueue thirdQueue(kMemTempAlloc);
    thirdQueue.Add(*third);
    PostLoadSceneStatic_LightmapSettings(3, thirdQueue, 5);
    EXPECT_EQ(probeSets(), (std::vector<uint64_t>{1, 2, 3, 2, 4}));
    EXPECT_EQ(current->GetEnlightenSceneMapping().m_SceneRanges.size(), 2u); // the third has no systems
    EXPECT_EQ(gi.calls, (std::vector<std::string>{"scene 1", "scene 2", "scene 3"}));

    DidUnloadScene(2);
    EXPECT_EQ(probeSets(), (std::vector<uint64_t>{1, 2, 4}));
    EXPECT_EQ(current->GetEnlightenSceneMapping().m_Systems.size(), 2u);
    DidUnloadScene(1);
    EXPECT_EQ(probeSets(), (std::vector<uint64_t>{4}));
    DidUnloadScene(99);
    DidUnloadScene(3);
    EXPECT_EQ(probeSets(), std::vector<uint64_t>{});
    EXPECT_EQ(current->GetEnlightenSceneMapping().CountInvalidIndices(), 0);
    // Each unload that removed something asked the module to catch up.
    EXPECT_EQ(gi.calls.size(), 6u);
}

TEST_F(LightmapSettingsTest, AnActiveSceneChangeMovesTheMergedState)
{
    KorvoScene previousScene(1, "Assets/A.korvo", "", KorvoGUID(), 0);
    KorvoScene nextScene(2, "Assets/B.korvo", "", KorvoGUID(), 1);
    LightmapSettings* next = LoadedSettings(1);
    next->m_LightmapsMode = 0;
    AwakeFromLoadQueue previousQueue(kMemTempAlloc), nextQueue(kMemTempAlloc);
    previousQueue.Add(*current);
    nextQueue.Add(*next);
    previousScene.ExtractLevelGameManagers(previousQueue);
    nextScene.ExtractLevelGameManagers(nextQueue);

    LightProbes* probes = ProbesWith(3);
    current->SetLightProbes(probes);
    current->SetLightmaps(NullLightmaps(2));
    current->SetSceneHandle(1);
    ASSERT_TRUE(current->AppendLightmaps(2, NullLightmaps(3)));
    current->GetEnlightenSceneMapping() = MappingOf(3, 2, 2);
    current->GetEnlightenSceneMapping().SetSceneHandle(1);
    const RealtimeLightmapIDData atlases[2] = {{1, 2, 3}, {4, 5, 6}};
    current->SetDynamicGILightmapTextures(atlases, 2);

    LightmapSettings::DidChangeActiveScene(&previousScene, &nextScene);
    EXPECT_EQ(next->GetLightmaps().size(), 5u);
    EXPECT_EQ(next->GetLightmapTextureIDs().size(), 5u);
    EXPECT_EQ(next->GetLightmapSceneRanges().size(), 2u);
    EXPECT_EQ(next->GetEnlightenSceneMapping().m_Systems.size(), 2u);
    EXPECT_EQ(next->GetEnlightenSceneMapping().m_SceneRanges.size(), 1u);
    EXPECT_NE(next->GetEnlightenSceneMapping().GetRendererInformation(1004), nullptr);
    EXPECT_EQ(next->GetRealtimeTextureIDs().size(), 2u);
    EXPECT_EQ(next->GetLightProbes(), probes);
    EXPECT_EQ(next->m_LightmapsMode, 0);

    // The same settings object: only Rebuild runs.
    Texture2D* texture = Produce<Texture2D>();
    dynamic_array<LightmapData> lightmaps = NullLightmaps(1);
    lightmaps[0].m_Lightmap = PPtr<Texture2D>(texture);
    current->SetLightmaps(lightmaps);
    DestroySingleObject(texture);
    LightmapSettings::DidChangeActiveScene(&previousScene, &previousScene);
    EXPECT_EQ(current->GetLightmapTexturePair(0).lightmap, builtintex::GetBlackTextureID());
    EXPECT_EQ(current->GetRealtimeTextureIDs().size(), 2u);

    // Without settings on either side nothing happens.
    KorvoScene bare(3, "Assets/C.korvo", "", KorvoGUID(), 2);
    LightmapSettings::DidChangeActiveScene(&bare, &nextScene);
    LightmapSettings::DidChangeActiveScene(nullptr, &nextScene);
    EXPECT_EQ(next->GetLightmaps().size(), 5u);
}

TEST_F(LightmapSettingsTest, ProbeQueriesUseTheIndirectOutputScaleAndNoGIModuleAttachesNothing)
{
    LightProbes* probes = ProbesWith(1);
    SphericalHarmonicsL2 baked;
    baked.sh[0] = 1.0f;
    probes->GetBakedCoefficients()[0] = baked;
    dynamic_array<SphericalHarmonicsL2> realtime(kMemTempAlloc);
    SphericalHarmonicsL2 extra;
    extra.sh[0] = 2.0f;
    realtime.push_back(extra);
    current->SetLightProbes(probes);
    current->GetGISettings().m_IndirectOutputScale = 0.5f;
    EXPECT_TRUE(current->AreLightProbesBaked());
    EXPECT_FALSE(current->HasLightProbeTetrahedra());
    EXPECT_EQ(GetLightProbesRealtimeWeight(), 0.5f);

    // Without a GI module a load attaches no realtime coefficients.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    PostLoadSceneStatic_LightmapSettings(1, queue, 0);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), nullptr);

    probes->SetRealtimeCoefficients(&realtime);
    SphericalHarmonicsL2 out;
    current->GetNonInterpolatedLightProbe(0, out);
    EXPECT_FLOAT_EQ(out.sh[0], 2.0f);
    probes->SetRealtimeCoefficients(nullptr);
}

// [SECTION] GI scene mapping

TEST(EnlightenSceneMappingTest, LooksUpRenderersSystemsAndAtlasesWithinItsTables)
{
    EnlightenSceneMapping m = MappingOf(3, 2, 2);
    // A renderer listed twice is found at its first entry.
    EnlightenRendererInformation twice = m.m_Renderers[0];
    twice.systemId = 1;
    m.m_Renderers.push_back(twice);
    m.m_Systems[1].rendererSize = 3;
    m.BuildRemapTables();
    EXPECT_EQ(m.GetRendererInformation(1000), &m.m_Renderers[0]);
    EXPECT_EQ(m.GetRendererInformation(1001), nullptr);
    EXPECT_EQ(m.GetRenderersBegin(1), &m.m_Renderers[1]);
    EXPECT_EQ(m.GetRenderersSize(1), 3);
    for (int outside : {-1, 2})
    {
        EXPECT_EQ(m.GetRenderersBegin(outside), nullptr);
        EXPECT_EQ(m.GetRenderersSize(outside), 0);
    }
    EXPECT_EQ(m.GetSystemIdFromInputSystemHash(Hash128(1000, 2)), 1);
    EXPECT_EQ(m.GetSystemIdFromInputSystemHash(Hash128(5, 5)), -1);
    EXPECT_EQ(m.GetSystemAtlasForInputSystemHash(Hash128(1000, 2)), &m.m_SystemAtlases[1]);
    EXPECT_EQ(m.GetSystemAtlas(nullptr), nullptr);
    EXPECT_EQ(m.GetInputSystemHash(77), Hash128());
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    m.GetRadiositySystemHashes(hashes);
    EXPECT_EQ(hashes.size(), 2u);
}

TEST(EnlightenSceneMappingTest, AppendRebasesAndEraseRestores)
{
    EnlightenSceneMapping m = MappingOf(3, 2, 2);
    m.SetSceneHandle(1);
    const EnlightenSceneMapping before = m;
    m.Append(7, MappingOf(2, 1, 1, 5000));
    ASSERT_EQ(m.m_Systems.size(), 3u);
    EXPECT_EQ(m.m_Systems[2].rendererIndex, 3u);
    EXPECT_EQ(m.m_Systems[2].atlasIndex, 2);
    EXPECT_EQ(m.m_Renderers[3].systemId, 2);
    EXPECT_EQ(m.m_Renderers[4].systemId, 2);
    EXPECT_EQ(m.m_SystemAtlases[2].firstSystemId, 2);
    ASSERT_EQ(m.m_SceneRanges.size(), 2u);
    EXPECT_EQ(m.m_SceneRanges[1].sceneHandle, 7);
    EXPECT_EQ(m.m_SceneRanges[1].startIndex, 2);
    EXPECT_EQ(m.m_SceneRanges[1].count, 1);
    EXPECT_NE(m.GetRendererInformation(5002), nullptr);

    const LightmapIndexShift last = m.Erase(m.FindSceneIndex(7));
    EXPECT_EQ(last.first, -1);
    EXPECT_EQ(last.amount, 0);
    ASSERT_EQ(m.m_Renderers.size(), before.m_Renderers.size());
    ASSERT_EQ(m.m_Systems.size(), before.m_Systems.size());
    EXPECT_EQ(m.m_SystemAtlases.size(), before.m_SystemAtlases.size());
    for (size_t i = 0; i < m.m_Systems.size(); ++i)
        EXPECT_EQ(m.m_Systems[i].rendererIndex, before.m_Systems[i].rendererIndex);
    EXPECT_EQ(m.GetRendererInformation(5002), nullptr);

    // Erasing the first of two appended ranges rebases the second.
    m.Append(7, MappingOf(2, 2, 2, 5000));
    m.Append(8, MappingOf(1, 1, 1, 6000));
    const LightmapIndexShift first = m.Erase(m.FindSceneIndex(7));
    EXPECT_EQ(first.first, 4);
    EXPECT_EQ(first.amount, -2);
    ASSERT_EQ(m.m_Systems.size(), 3u);
    EXPECT_EQ(m.m_Systems[2].rendererIndex, 3u);
    EXPECT_EQ(m.m_Systems[2].atlasIndex, 2);
    EXPECT_EQ(m.m_Renderers[3].systemId, 2);
    EXPECT_EQ(m.m_SystemAtlases[2].firstSystemId, 2);
    EXPECT_EQ(m.m_SceneRanges[1].startIndex, 2);
    EXPECT_EQ(m.CountInvalidIndices(), 0);
    EXPECT_EQ(m.Erase(5).first, -1);
}

TEST(EnlightenSceneMappingTest, TerrainChunksAnswerWithoutATerrainModule)
{
    EnlightenSceneMapping m = MappingOf(5, 5, 1);
    m.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 2, 2});
    m.m_Systems[4].rendererSize = 1;
    const int terrain = m.m_Renderers[1].renderer.GetInstanceID();

    Vector4f st(9, 9, 9, 9);
    EXPECT_TRUE(m.GetTerrainChunkUVST(st, terrain, m.m_Systems[3].inputSystemHash));
    ExpectVector(st, Vector4f(0.5f, 0.5f, 0.0f, 0.5f));
    st = Vector4f(9, 9, 9, 9);
    EXPECT_FALSE(m.GetTerrainChunkUVST(st, terrain, Hash128(1, 1)));
    EXPECT_FALSE(m.GetTerrainChunkUVST(st, terrain + 2, m.m_Systems[3].inputSystemHash));
    ExpectVector(st, Vector4f(9, 9, 9, 9));

    int system = -1, x = 0, y = 0;
    EXPECT_TRUE(m.GetTerrainMainChunkSystemId(system, terrain, &x, nullptr));
    EXPECT_EQ(system, 1);
    EXPECT_EQ(x, 2);
    EXPECT_TRUE(m.GetTerrainNumChunks(x, y, m.m_Systems[1].inputSystemHash));
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(m.GetTerrainNumChunks(x, y, m.m_Systems[2].inputSystemHash));
}

TEST(EnlightenSceneMappingTest, DynamicLightmapSTIsRebasedOnlyForStaticBatches)
{
    EnlightenRendererInformation info;
    info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    const BatchedTestRenderer plain(0, Vector4f(2, 2, 1, 1));
    const BatchedTestRenderer batched(3, Vector4f(2, 0.5f, 0.1f, 0.2f));
    const BatchedTestRenderer zeroScale(3, Vector4f(0, 1, 0, 0));
    struct Case
    {
        const char* name;
        const BaseRenderer* renderer;
        Vector4f expected;
    };
    const Case cases[] = {
        {"null renderer", nullptr, info.dynamicLightmapSTInSystem},
        {"not batched", &plain, info.dynamicLightmapSTInSystem},
        {"batched", &batched, Vector4f(0.25f, 0.5f, 0.1f - 0.5f * 0.1f / 2.0f, 0.2f - 0.25f * 0.2f / 0.5f)},
        {"batched with a zero scale", &zeroScale, info.dynamicLightmapSTInSystem},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectVector(EnlightenSceneMapping::GetDynamicLightmapSTInSystem(c.renderer, info), c.expected);
    }
}

TEST(EnlightenSceneMappingTest, SceneRangesFollowTheSystems)
{
    EnlightenSceneMapping empty;
    empty.SetSceneHandle(3);
    EXPECT_TRUE(empty.m_SceneRanges.empty());
    EXPECT_EQ(empty.FindSceneIndex(3), -1);

    dynamic_array<SceneRange> ranges(kMemTempAlloc);
    InitializeMainSceneRange(1, 0, ranges);
    EXPECT_TRUE(ranges.empty());
    InitializeMainSceneRange(1, 4, ranges);
    AppendSceneRange(2, 4, 3, ranges);
    AppendSceneRange(2, 7, 1, ranges);
    EXPECT_EQ(FindSceneIndex(ranges, 2), 1);
    EXPECT_EQ(FindSceneIndex(ranges, 9), -1);
}
