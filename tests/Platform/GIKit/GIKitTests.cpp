#include "Platform/GIKit/EnlightenObjects.h"
#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Platform/GIKit/GeoRGBXTexture.h"
#include "tests/Runtime/GI/GIDataFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using korvotest::GIBlock;
using korvotest::MemoryGeoStream;

namespace
{
std::string Bytes(std::initializer_list<uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Hand-annotated files, one per kit kind, written from the layout without the fixture writer.
const std::string kAnnotatedInputWorkspace = Bytes({
    0x74, 0x51, 0x10, 0xAD,                         // magic 0xAD105174
    0x10, 0x00, 0x00, 0x00,                         // version 16
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, // metadata, 16 bytes
    0xAA, 0x00, 0x05, 0x00, 0x24, 0x00, 0x00, 0x00, // block 0: header 0xAA, solver 5, L = 36
    0x01, 0x00, 0x00, 0x00,                         //   one sample point
    0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, //   position (1, 0, 0)
    0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, //   normal (0, 1, 0)
    0x03, 0, 0, 0, 0x04, 0, 0, 0,                   //   texel (3, 4)
    0x00, 0x00, 0x05, 0x00, 0x02, 0x00, 0x00, 0x00, // block 1: L = 2
    0xB1, 0xB2,
    0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, // block 2: L = 0 (null payload)
    0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, // block 3: L = 1
    0xC3,
    0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, // block 4: L = 1
    0xC4,
});

const std::string kAnnotatedAlbedoWorkspace = Bytes({
    0x74, 0x51, 0x10, 0xAD, 0x0B, 0x00, 0x00, 0x00, // magic, version 11
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // metadata, 16 bytes
    0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xD0, 0xD0, // block 0 (skipped): L = 2
    0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0xD1, 0xD1, 0xD1, // block 1: L = 3
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xD2, // block 2: L = 1
});

std::string AnnotatedSystemCore()
{
    std::string bytes = Bytes({0x74, 0x51, 0x10, 0xAD, 0x24, 0x00, 0x00, 0x00}); // magic, version 36
    bytes += std::string(48, '\0');                                               // metadata, 48 bytes
    bytes += Bytes({0x00, 0x00, 0x05, 0x00, 0x18, 0x00, 0x00, 0x00});             // block 0: L = 24
    bytes += Bytes({0x3F, 0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});  //   input system GUID
    bytes += Bytes({0x08, 0, 0, 0, 0x04, 0, 0, 0});                               //   output 8 × 4
    bytes += Bytes({0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE1});       // block 1 (never kept)
    bytes += Bytes({0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE2});       // block 2 (bit 0x4)
    bytes += Bytes({0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE3});       // block 3 (bit 0x1)
    return bytes;
}

std::string AnnotatedProbeSetCore()
{
    std::string bytes = Bytes({0x74, 0x51, 0x10, 0xAD, 0x1D, 0x00, 0x00, 0x00}); // magic, version 29
    bytes += std::string(128, '\x09');                                            // metadata, 128 bytes
    bytes += Bytes({0x00, 0x00, 0x05, 0x00, 0x14, 0x00, 0x00, 0x00});             // block 0: L = 20
    bytes += std::string(16, '\x42');                                             //   probe set GUID
    bytes += Bytes({0x0C, 0, 0, 0});                                              //   12 probes
    for (int i = 1; i < 6; ++i)                                                   // blocks 1 to 5: L = 1
        bytes += Bytes({0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, uint8_t(0xF0 + i)});
    return bytes;
}

// Counts what the kit allocates through the installed allocator.
class CountingAllocator : public Geo::AnsiAllocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        ++allocations;
        void* p = AnsiAllocator::Allocate(size, alignment);
        live.insert(p);
        return p;
    }
    void Free(void* ptr) override
    {
        ++frees;
        live.erase(ptr);
        AnsiAllocator::Free(ptr);
    }
    int allocations = 0;
    int frees = 0;
    std::set<void*> live;
};

struct KitTest : ::testing::Test
{
    void SetUp() override
    {
        Geo::SetMemoryAllocator(&allocator);
        Geo::SetMessageHandler(&KitTest::Capture);
        Messages().clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(allocator.live.empty()) << "kit allocations left";
        Geo::SetMemoryAllocator(nullptr);
        Geo::SetMessageHandler(nullptr);
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_Messages;
        return s_Messages;
    }
    static void Capture(Geo::MessageSeverity, const char* text) { Messages().push_back(text); }
    CountingAllocator allocator;
};
}

TEST_F(KitTest, AnnotatedInputWorkspaceReadsWithEveryBlockAndItsPoints)
{
    MemoryGeoStream stream(kAnnotatedInputWorkspace);
    Enlighten::InputWorkspace* ws = Enlighten::ReadInputWorkspaceFromStream(stream, 0xFFFFFFFFu);
    ASSERT_NE(nullptr, ws);
    EXPECT_EQ(1, ws->m_MetaData[0]);
    EXPECT_EQ(16, ws->m_MetaData[15]);
    EXPECT_EQ(0xAA, ws->m_Blocks[0].m_Header);
    EXPECT_EQ(5, Enlighten::GetSolverType(ws));
    EXPECT_EQ(2, ws->m_Blocks[1].m_Length);
    EXPECT_EQ(0xB2, static_cast<uint8_t*>(ws->m_Blocks[1].m_Data)[1]);
    EXPECT_EQ(nullptr, ws->m_Blocks[2].m_Data); // length 0: no payload
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ws->m_Blocks[0].m_Data) % 16);
    ASSERT_EQ(1, Enlighten::GetNumberOfPointsInInputWorkspace(ws));
    Enlighten::InputSamplePoint point;
    ASSERT_TRUE(Enlighten::GetInputWorkspaceDebugPoint(ws, &point, 0));
    EXPECT_EQ(1.0f, point.m_Position[0]);
    EXPECT_EQ(1.0f, point.m_Normal[1]);
    EXPECT_EQ(4, point.m_Texel[1]);
    EXPECT_FALSE(Enlighten::GetInputWorkspaceDebugPoint(ws, &point, 1));
    // Allocations: the object and four payloads, all through the installed allocator.
    EXPECT_EQ(5, allocator.allocations);
    Enlighten::FreeKitObject(ws);
    EXPECT_EQ(5, allocator.frees);

    // Blocks 1 to 4 are kept only for their mask bits.
    MemoryGeoStream again(kAnnotatedInputWorkspace);
    ws = Enlighten::ReadInputWorkspaceFromStream(again, 0);
    ASSERT_NE(nullptr, ws);
    EXPECT_NE(nullptr, ws->m_Blocks[0].m_Data);
    EXPECT_EQ(nullptr, ws->m_Blocks[1].m_Data);
    EXPECT_EQ(2, ws->m_Blocks[1].m_Length);
    Enlighten::FreeKitObject(ws);
}

TEST_F(KitTest, AnnotatedCoresKeepTheBlocksTheirMasksAsk)
{
    MemoryGeoStream coreStream(AnnotatedSystemCore());
    Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCoreFromStream(coreStream, 0x4);
    ASSERT_NE(nullptr, core);
    EXPECT_EQ(nullptr, core->m_Blocks[1].m_Data);
    EXPECT_NE(nullptr, core->m_Blocks[2].m_Data);
    EXPECT_EQ(nullptr, core->m_Blocks[3].m_Data);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Enlighten::GetTextureSize(core, 1.0f, w, h));
    EXPECT_EQ(8, w);
    EXPECT_EQ(4, h);
    Geo::GeoGuid guid;
    ASSERT_TRUE(Enlighten::GetSystemInputGuid(core, guid));
    EXPECT_EQ(0x3F, reinterpret_cast<uint8_t*>(&guid)[0]);
    Enlighten::FreeKitObject(core);

    MemoryGeoStream probeStream(AnnotatedProbeSetCore());
    Enlighten::RadProbeSetCore* probes = Enlighten::ReadRadProbeSetCoreFromStream(probeStream, 0xFF);
    ASSERT_NE(nullptr, probes);
    EXPECT_EQ(nullptr, probes->m_Blocks[1].m_Data);
    for (int i : {0, 2, 3, 4, 5})
        EXPECT_NE(nullptr, probes->m_Blocks[i].m_Data) << i;
    EXPECT_EQ(0xF5, static_cast<uint8_t*>(probes->m_Blocks[5].m_Data)[0]);
    EXPECT_EQ(12, Enlighten::GetNumProbes(probes));
    Enlighten::FreeKitObject(probes);

    MemoryGeoStream cawStream(kAnnotatedAlbedoWorkspace);
    Enlighten::ClusterAlbedoWorkspaceMaterialData* caw =
        Enlighten::ReadClusterAlbedoWorkspaceMaterialDataFromStream(cawStream, 0);
    ASSERT_NE(nullptr, caw);
    EXPECT_EQ(nullptr, caw->m_Blocks[0].m_Data);
    EXPECT_EQ(0xD1, static_cast<uint8_t*>(caw->m_Blocks[1].m_Data)[2]);
    EXPECT_EQ(0xD2, static_cast<uint8_t*>(caw->m_Blocks[2].m_Data)[0]);
    Enlighten::FreeKitObject(caw);
}

TEST_F(KitTest, FixtureWriterAgreesWithTheAnnotatedLayouts)
{
    // The writer's output for the same fields is the annotated file byte for byte.
    std::vector<GIBlock> blocks(3);
    blocks[0].payload = "\xD0\xD0";
    blocks[1].payload = "\xD1\xD1\xD1";
    blocks[2].payload = "\xD2";
    for (GIBlock& block : blocks)
        block.solverType = 1;
    EXPECT_EQ(kAnnotatedAlbedoWorkspace, korvotest::KitObjectBytes(11, std::string(16, '\0'), blocks));

    Hash128 guid;
    const uint8_t guidBytes[16] = {0x3F, 0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    memcpy(guid.hashData.bytes, guidBytes, 16);
    const std::string written = korvotest::SystemCoreBytes(guid, 8, 4);
    EXPECT_EQ(AnnotatedSystemCore().substr(0, 8), written.substr(0, 8));
    EXPECT_EQ(AnnotatedSystemCore().substr(8 + 48, 8 + 24), written.substr(8 + 48, 8 + 24));
}

TEST_F(KitTest, MalformedKitObjectsAreRefusedWithoutLargeAllocations)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    std::string badMagic = AnnotatedSystemCore();
    badMagic[0] = 0x75;
    std::string version35 = AnnotatedSystemCore();
    version35[4] = 35;
    std::string hugeBlock = AnnotatedSystemCore();
    // Block 0's length becomes 0x7fffffff.
    hugeBlock[8 + 48 + 4] = '\xFF';
    hugeBlock[8 + 48 + 5] = '\xFF';
    hugeBlock[8 + 48 + 6] = '\xFF';
    hugeBlock[8 + 48 + 7] = '\x7F';
    std::string hugeSkipped = AnnotatedSystemCore();
    hugeSkipped[8 + 48 + 8 + 24 + 7] = '\x7F'; // block 1, skipped, far beyond the end
    const std::string full = AnnotatedSystemCore();
    const std::vector<Case> cases = {
        {"wrong magic", badMagic},
        {"version 35", version35},
        {"block longer than the file", hugeBlock},
        {"skipped block longer than the file", hugeSkipped},
        {"truncated in metadata", full.substr(0, 30)},
        {"truncated in the last block", full.substr(0, full.size() - 1)},
        {"missing last block", full.substr(0, full.size() - 9)},
        {"empty", ""},
    };
    for (const Case& c : cases)
    {
        allocator.allocations = 0;
        MemoryGeoStream stream(c.bytes);
        EXPECT_EQ(nullptr, Enlighten::ReadRadSystemCoreFromStream(stream, 0x4)) << c.name;
        EXPECT_LE(allocator.allocations, 3) << c.name;
    }
    // The albedo workspace data is refused when truncated, like the other kinds.
    MemoryGeoStream caw(kAnnotatedAlbedoWorkspace.substr(0, kAnnotatedAlbedoWorkspace.size() - 1));
    EXPECT_EQ(nullptr, Enlighten::ReadClusterAlbedoWorkspaceMaterialDataFromStream(caw, 0));
    MemoryGeoStream iws(kAnnotatedInputWorkspace.substr(0, kAnnotatedInputWorkspace.size() - 1));
    EXPECT_EQ(nullptr, Enlighten::ReadInputWorkspaceFromStream(iws, 0xFF));
}

TEST_F(KitTest, RGBXTextureReadsItsChunksAndNamesWhatItSkips)
{
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    ASSERT_NE(nullptr, texture);
    MemoryGeoStream stream(korvotest::RGBXBytes(3, 2, 0x11223344u, "ODDS"));
    ASSERT_TRUE(texture->Load(stream, Geo::GeoRGBXTexture::kLoadAll));
    EXPECT_EQ(3, texture->GetWidth());
    EXPECT_EQ(2, texture->GetHeight());
    EXPECT_EQ(0x11223344u, texture->GetTexels()[5]);
    EXPECT_EQ(7u, texture->m_Extra[0]);
    EXPECT_EQ(std::vector<std::string>{"Unknown block : ODDS\n"}, Messages());

    Messages().clear();
    std::string notRtex = korvotest::RGBXBytes(1, 1, 0);
    notRtex.replace(8, 4, "XTEX");
    MemoryGeoStream bad(notRtex);
    EXPECT_FALSE(texture->Load(bad, Geo::GeoRGBXTexture::kLoadAll));
    EXPECT_EQ(std::vector<std::string>{"Stream is not a GeoRGBXTexture object"}, Messages());
    EXPECT_EQ(0, texture->GetWidth());

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    std::string versNotFirst = korvotest::RGBXBytes(1, 1, 0);
    versNotFirst.replace(12, 4, "VERX");
    std::string hugeBody = korvotest::RGBXBytes(1, 1, 0);
    // BODY's width becomes 65537 and its height 65537: far more than the chunk holds.
    const size_t body = hugeBody.find("BODY") + 8;
    hugeBody.replace(body, 8, std::string("\x01\x00\x01\x00\x01\x00\x01\x00", 8));
    const std::string good = korvotest::RGBXBytes(2, 2, 0);
    for (const Case& c : std::vector<Case>{{"not FORM", "FROM" + good.substr(4)},
                                           {"VERS not first", versNotFirst},
                                           {"65537 × 65537", hugeBody},
                                           {"truncated", good.substr(0, good.size() - 2)},
                                           {"no BODY", good.substr(0, 24)}})
    {
        MemoryGeoStream s(c.bytes);
        EXPECT_FALSE(texture->Load(s, Geo::GeoRGBXTexture::kLoadAll)) << c.name;
        EXPECT_EQ(nullptr, texture->GetTexels()) << c.name;
    }
    texture->Release();
}

TEST_F(KitTest, UpdateManagerHoldsSystemsAndRecordsCommandsInOrder)
{
    Enlighten::MultithreadCpuUpdateManager* manager =
        Enlighten::MultithreadCpuUpdateManager::Create(Enlighten::UpdateManagerProperties());
    ASSERT_NE(nullptr, manager);
    Geo::GeoGuid a{1, 0, 0, 0}, b{2, 0, 0, 0};
    EXPECT_TRUE(manager->EnqueueAddSystem(a));
    EXPECT_FALSE(manager->EnqueueAddSystem(a)); // held already
    manager->SetAlbedoData(b);                   // names nothing: ignored
    manager->SetAlbedoData(a);
    Enlighten::UpdateLightCommandGeneric<Enlighten::DirectionalLight> light;
    light.m_Record.m_Guid = b;
    light.m_Record.m_IsDirectional = true;
    light.m_Light.m_Colour.x = 0.5f;
    manager->EnqueueUpdateLight(light);
    manager->EnqueueRemoveSystem(a);
    const std::vector<Enlighten::RecordedCommand>& commands = manager->GetCommands();
    ASSERT_EQ(4u, commands.size());
    EXPECT_EQ(Enlighten::kCommandAddSystem, commands[0].m_Kind);
    EXPECT_EQ(Enlighten::kCommandSetAlbedoData, commands[1].m_Kind);
    EXPECT_EQ(Enlighten::kCommandUpdateLight, commands[2].m_Kind);
    EXPECT_EQ(Enlighten::kDirectionalLight, commands[2].m_LightType);
    EXPECT_EQ(0.5f, commands[2].m_Directional.m_Colour.x);
    EXPECT_EQ(-1, commands[2].m_Directional.m_Reserved);
    EXPECT_EQ(Enlighten::kCommandRemoveSystem, commands[3].m_Kind);
    EXPECT_TRUE(manager->GetSystems().empty());
    manager->Release();
}

// [SECTION] The command thread and the solver

namespace
{
// Output memory of the kit's own, and a thread group that records where its stages ran.
class BufferAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    struct Updater : Enlighten::IGpuTextureUpdater
    {
        std::vector<uint8_t> pixels;
        int32_t pitch = 0;
        void Release() override { delete this; }
        void* GetCpuAccessiblePointer(int32_t) override { return pixels.data(); }
        int32_t GetRowPitch() const override { return pitch; }
        int32_t GetSlicePitch() const override { return 0; }
        int32_t GetNumMipLevels() const override { return 1; }
        void Update() override { ++updates; }
        void Update(const Enlighten::UpdateSubSection&) override {}
        void UpdateOnWorkerThread() override {}
        void UpdateOnWorkerThread(const Enlighten::UpdateSubSection&) override {}
        bool IsFormat(Enlighten::TextureFormat) const override { return true; }
        int updates = 0;
    };
    struct Texture : Enlighten::IGpuTexture
    {
        Updater* updater = new Updater();
        void Release() override { delete this; }
        ~Texture() override { updater->Release(); }
        Enlighten::IGpuTextureUpdater* GetUpdater() override { return updater; }
    };
    Enlighten::IGpuTexture* CreateRenderable(int32_t, int32_t, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* Create(int32_t width, int32_t height, Enlighten::TextureFormat) override
    {
        Texture* texture = new Texture();
        texture->updater->pitch = width * 4;
        texture->updater->pixels.assign(size_t(width) * size_t(height) * 4, 0);
        last = texture;
        return texture;
    }
    Enlighten::IGpuTexture* CreateCubeMap(int32_t, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* Create3D(int32_t, int32_t, int32_t, Enlighten::TextureFormat) override { return nullptr; }
    Texture* last = nullptr;
};

class InlineGroup : public Enlighten::IThreadGroup
{
public:
    void Release() override {}
    void Init() override { ++inits; }
    void Shutdown() override { ++shutdowns; }
    int GetNumThreads() override { return 2; }
    void Run(Enlighten::TaskProcessor* processors, const wchar_t*) override
    {
        ++stages;
        for (int i = 0; i < 2; ++i)
            processors[i].Run();
    }
    int inits = 0, shutdowns = 0, stages = 0;
};
}

TEST_F(KitTest, CommandsRunAtOnceUntilTheFirstUpdateThenOnTheCommandThread)
{
    BufferAllocator allocator;
    InlineGroup group;
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = &allocator;
    properties.m_ThreadGroup = &group;
    Enlighten::MultithreadCpuUpdateManager* manager = Enlighten::MultithreadCpuUpdateManager::Create(properties);
    korvotest::MemoryGeoStream wsStream(korvotest::InputWorkspaceBytes(4));
    korvotest::MemoryGeoStream coreStream(korvotest::SystemCoreBytes(korvotest::FixtureHash(1), 4, 1));
    Enlighten::InputWorkspace* ws = Enlighten::ReadInputWorkspaceFromStream(wsStream, ~0u);
    Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCoreFromStream(coreStream, ~0u);
    ASSERT_NE(nullptr, ws);
    ASSERT_NE(nullptr, core);
    Enlighten::CpuSystem* system = manager->AllocateSystem(core, ws, nullptr, 1);
    ASSERT_NE(nullptr, system);
    ASSERT_NE(nullptr, allocator.last);
    EXPECT_TRUE(manager->EnqueueAddSystem(system));
    EXPECT_FALSE(manager->IsCommandThreadRunning());

    // A white environment and a light from above (+y normals face it fully).
    std::vector<float> environment(6 * 2 * 2 * 4, 0.25f);
    manager->EnqueueUpdateEmissiveEnvironment(Geo::GeoGuid{0, 0, 8, 0}, 2, environment.data());
    Enlighten::UpdateLightCommandGeneric<Enlighten::DirectionalLight> light;
    light.m_Record.m_Guid = Geo::GeoGuid{9, 0, 0, 0};
    light.m_Light.m_Direction.y = -1.0f;
    light.m_Light.m_Colour.x = light.m_Light.m_Colour.y = light.m_Light.m_Colour.z = 0.75f;
    manager->EnqueueUpdateLight(light);

    manager->Update();
    EXPECT_TRUE(manager->IsCommandThreadRunning());
    manager->FlushCommands();
    EXPECT_EQ(1, group.inits);
    EXPECT_EQ(1, group.stages);
    EXPECT_TRUE(system->IsUpdatePending(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    // 0.25 + 0.75 = 1.0 in RGBM of range 5: m = 51, rgb = 255.
    const std::vector<uint8_t>& pixels = allocator.last->updater->pixels;
    EXPECT_EQ(255, pixels[0]);
    EXPECT_EQ(51, pixels[3]);
    std::vector<float> lit;
    EXPECT_TRUE(manager->CopyInputLighting(system->m_Guid, lit));
    ASSERT_EQ(16u, lit.size());
    EXPECT_FLOAT_EQ(1.0f, lit[0]);
    EXPECT_FALSE(manager->CopyInputLighting(Geo::GeoGuid{7, 7, 7, 7}, lit));

    manager->Update(); // hands the last output on
    EXPECT_EQ(1, allocator.last->updater->updates);
    // Nothing sent since the solve: further steps neither solve nor hand anything on.
    manager->Update();
    manager->FlushCommands();
    EXPECT_EQ(1, group.stages);
    EXPECT_EQ(1, allocator.last->updater->updates);
    EXPECT_EQ(1u, manager->GetSolveCount());
    EXPECT_EQ(3, manager->GetUpdateCount());
    // Any command (here the full-solve request) brings the solve back, handed on at the next step.
    manager->EnqueueSetDoFullSolveNextFrame();
    manager->Update();
    manager->FlushCommands();
    EXPECT_EQ(2, group.stages);
    manager->Update();
    EXPECT_EQ(2, allocator.last->updater->updates);
    EXPECT_EQ(2u, manager->GetHandOnCount());
    manager->EnqueueRemoveSystem(system->m_Guid);
    manager->FlushCommands();
    manager->StopWorking();
    EXPECT_EQ(1, group.shutdowns);
    EXPECT_FALSE(manager->IsCommandThreadRunning());
    EXPECT_FALSE(manager->IsUpdateLimited());
    manager->SetUpdateLimitedForTests(true);
    EXPECT_TRUE(manager->IsUpdateLimited());
    manager->Release();
    system->Release();
    Enlighten::FreeKitObject(ws);
    Enlighten::FreeKitObject(core);
}
