// HaloManager: the halo records and their handles, the fade near the camera, the 21-vertex strip
// per halo, and the batched draw whose vertices geometry jobs write into one dynamic-buffer chunk.

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Remembers the instructions of the last geometry batch.
class HaloTestDevice : public RecordingGfxDevice
{
public:
    void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*), GeometryJobInstruction* instructions,
                                                unsigned count, GfxPrimitiveType primitive,
                                                DynamicVBOChunkHandle* chunk) override
    {
        ++batches;
        lastPrimitive = primitive;
        lastVertexCounts.clear();
        for (unsigned i = 0; i < count; ++i)
            lastVertexCounts.push_back(instructions[i].vertexCount);
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(job, instructions, count, primitive, chunk);
        lastChunk = *chunk;
    }
    int batches = 0;
    GfxPrimitiveType lastPrimitive = kPrimitiveTriangles;
    std::vector<uint32_t> lastVertexCounts;
    DynamicVBOChunkHandle lastChunk;
};
} // namespace

class HaloManagerTest : public RenderLoopFixture
{
protected:
    HaloManagerTest()
    {
        delete device;
        halo = new HaloTestDevice();
        device = halo;
        SetGfxDevice(device);
        CreateJobQueue("Korvo Job System", "Worker Thread", 0); // jobs run inline
        camera->SetWorldToCameraMatrix(Matrix4x4f::identity); // view space is world space
        SetCurrentCamera(camera);
        InstallHaloManager();
        manager = GetHaloManager();
    }
    ~HaloManagerTest() override
    {
        UninstallHaloManager();
        SetCurrentCamera(nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        DestroyJobQueue();
    }
    // Lists the halo shader in a script mapper, as the default resources do.
    void ProvideHaloShader()
    {
        shadertest::SelectGLES3ShaderTarget();
        ASSERT_NE(korvotest::ListBakedShader("Hidden/Internal-Halo", korvotest::OnePassWhiteShaderSource("Hidden/Internal-Halo"),
                                             assetIDs),
                  nullptr);
    }
    int Add(const Vector3f& position, float size = 1.0f, ColorRGBA32 color = ColorRGBA32(200, 100, 50, 255),
            uint32_t layerMask = 1)
    {
        const int handle = manager->AddHalo();
        manager->UpdateHalo(handle, position, color, size, layerMask, nullptr);
        return handle;
    }
    void Draw()
    {
        if (Korvo::Material* material = HaloManager::LoadHaloMaterial())
            assetIDs.push_back(material->GetInstanceID());
        device->Log().Clear();
        halo->lastVertexCounts.clear();
        manager->RenderRenderable(cullResults, g_SharedPassContext);
    }
    std::vector<std::string> DrawArgs() const
    {
        std::vector<std::string> out;
        const auto draws = device->Log().Filter({"DrawBuffers"}); // held: a loop over a temporary's calls would read freed records
        for (const GfxCall& call : draws.Calls())
            out.push_back(call.args);
        return out;
    }
    // The vertices the jobs wrote into the last batch's chunk.
    std::vector<HaloManager::Vertex> Written(size_t count) const
    {
        GenericDynamicVBOChunk* chunk = device->GetDynamicVBO().HandleToChunk(halo->lastChunk);
        if (chunk == nullptr || chunk->vertexBuffer == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = halo->BufferBytes(chunk->vertexBuffer);
        std::vector<HaloManager::Vertex> out(count);
        if (chunk->vertexByteOffset + count * sizeof(HaloManager::Vertex) > bytes.size())
            return {};
        std::memcpy(out.data(), bytes.data() + chunk->vertexByteOffset, count * sizeof(HaloManager::Vertex));
        return out;
    }

    HaloTestDevice* halo;
    HaloManager* manager;
    CullResults cullResults;
};

// [SECTION] Records

TEST_F(HaloManagerTest, HandlesCountFromOneAndTheLastHandleComesBackAfterItsHaloIsDeleted)
{
    EXPECT_EQ(manager->AddHalo(), 1);
    EXPECT_EQ(manager->AddHalo(), 2);
    EXPECT_EQ(manager->AddHalo(), 3);
    manager->DeleteHalo(3, nullptr);
    EXPECT_EQ(manager->AddHalo(), 3);
    // Deleting from the middle keeps the order of the others.
    manager->DeleteHalo(2, nullptr);
    ASSERT_EQ(manager->GetHalos().size(), 2u);
    EXPECT_EQ(manager->GetHalos()[0].handle, 1);
    EXPECT_EQ(manager->GetHalos()[1].handle, 3);
    EXPECT_EQ(manager->AddHalo(), 4);

    // A new record: origin, opaque black, size 1, layer mask 1; unknown handles change nothing.
    const HaloManager::Halo fresh = manager->GetHalos().back();
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    manager->UpdateHalo(99, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 5.0f, 8, nullptr);
    manager->DeleteHalo(99, nullptr);
    manager->DeleteHalo(0, nullptr);
    ASSERT_EQ(manager->GetHalos().size(), 3u);
    for (const HaloManager::Halo& h : manager->GetHalos())
        EXPECT_EQ(h.size, 1.0f) << h.handle;
}

TEST_F(HaloManagerTest, TheLightHooksReachTheManagerAndItDrawsAtQueue3000)
{
    const LightHooks& hooks = GetLightHooks();
    ASSERT_NE(hooks.addHalo, nullptr);
    const int handle = hooks.addHalo();
    EXPECT_EQ(handle, 1);
    hooks.updateHalo(handle, Vector3f(1, 2, 3), ColorRGBA32(9, 8, 7, 6), 2.5f, 4, nullptr);
    ASSERT_EQ(manager->GetHalos().size(), 1u);
    EXPECT_EQ(manager->GetHalos()[0].size, 2.5f);
    EXPECT_EQ(manager->GetHalos()[0].layerMask, 4u);
    hooks.deleteHalo(handle, nullptr);
    EXPECT_TRUE(manager->GetHalos().empty());

    int atQueue = -1;
    for (const auto& entry : GetRenderManager().GetRenderables())
        if (entry.second == manager)
            atQueue = entry.first;
    EXPECT_EQ(atQueue, 3000);
    // Installed twice, it is still one renderable.
    InstallHaloManager();
    EXPECT_EQ(GetRenderManager().GetRenderables().count(3000), 1u);
}

// [SECTION] Geometry

TEST_F(HaloManagerTest, TheColourFadesWithinTwiceTheSizeOfTheCamera)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    struct Case
    {
        float z, size;
        uint8_t expected;
    };
    const Case cases[] = {
        {-3.0f, 2.0f, 128},  // -1.5 s: t = 128, 255 scaled by 129/256
        {-2.0f, 2.0f, 0},    // -s: scaled by 1/256
        {-4.0f, 2.0f, 255},  // -2 s and beyond: unchanged
        {-40.0f, 2.0f, 255},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 faded = HaloManager::FadedColor(white, c.z, c.size, false);
        EXPECT_EQ(faded, ColorRGBA32(c.expected, c.expected, c.expected, c.expected)) << "z " << c.z;
    }
    // 200 at -1.5 s: (200 x 129) >> 8 = 100; alpha fades too.
    EXPECT_EQ(HaloManager::FadedColor(ColorRGBA32(200, 0, 255, 200), -1.5f, 1.0f, false),
              ColorRGBA32(100, 0, 128, 100));
    // In linear space the colour channels go to linear, alpha stays.
    EXPECT_EQ(HaloManager::FadedColor(ColorRGBA32(128, 255, 0, 128), -10.0f, 1.0f, true),
              ColorRGBA32(55, 255, 0, 128));
}

TEST_F(HaloManagerTest, EachHaloIsAStripOfEightTrianglesAroundARaisedCentre)
{
    HaloManager::Halo h = {};
    h.viewPosition = Vector3f(1, 2, -10);
    h.size = 2.0f;
    h.color = ColorRGBA32(10, 20, 30, 40);
    HaloManager::Vertex v[HaloManager::kVerticesPerHalo];
    HaloManager::WriteVertices(h, false, v);
    const Vector3f centre(1, 2, -10 + 0.333f * 2.0f);
    const int rim[9][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (int i : {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20})
    {
        EXPECT_EQ(v[i].position, centre) << "vertex " << i;
        EXPECT_EQ(v[i].uv, Vector2f(0.5f, 0.5f)) << "vertex " << i;
    }
    for (int k = 0; k < 9; ++k)
    {
        const HaloManager::Vertex& p = v[2 + 2 * k];
        EXPECT_EQ(p.position, Vector3f(1 + rim[k][0] * 2.0f, 2 + rim[k][1] * 2.0f, -10)) << "rim " << k;
        EXPECT_EQ(p.uv, Vector2f(0.5f + rim[k][0] * 0.5f, 0.5f + rim[k][1] * 0.5f)) << "rim " << k;
    }
    for (const HaloManager::Vertex& x : v)
        EXPECT_EQ(x.color, h.color);
}

// [SECTION] Drawing

TEST_F(HaloManagerTest, SixtyFiveHalosMakeTwoJobsAndOneDrawOf1365Vertices)
{
    ProvideHaloShader();
    for (int i = 0; i < 65; ++i)
        Add(Vector3f(float(i), 0, -5), 1.0f, ColorRGBA32(uint8_t(i), 0, 0, 255));
    Draw();
    EXPECT_EQ(halo->batches, 1);
    EXPECT_EQ(halo->lastPrimitive, kPrimitiveTriangleStrip);
    EXPECT_EQ(halo->lastVertexCounts, (std::vector<uint32_t>{1344, 21}));
    const std::vector<std::string> draws = DrawArgs();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("v0/0+1365"), std::string::npos) << draws[0];
    // The 65th halo, written by the second job, follows the first job's 64 strips.
    const std::vector<HaloManager::Vertex> written = Written(1365);
    ASSERT_EQ(written.size(), 1365u);
    EXPECT_EQ(written[0].color.r, 0);
    EXPECT_EQ(written[64 * 21].position, Vector3f(64, 0, -5 + 0.333f));
    EXPECT_EQ(written[64 * 21].color.r, 64);
}

TEST_F(HaloManagerTest, TheDrawIsInViewSpaceAndLeavesTheDeviceMatricesAsTheyWere)
{
    ProvideHaloShader();
    Add(Vector3f(0, 0, -5));
    Matrix4x4f view, world;
    view.SetScale(Vector3f(1, 1, -1));
    world.SetScale(Vector3f(2, 2, 2));
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    Draw();
    const GfxCallLog views = device->Log().Filter({"SetViewMatrix"});
    ASSERT_GE(views.Size(), 2u);
    EXPECT_EQ(DrawArgs().size(), 1u);
    EXPECT_EQ(std::memcmp(device->GetViewMatrix().GetPtr(), view.GetPtr(), sizeof(float) * 16), 0);
    EXPECT_EQ(std::memcmp(device->GetWorldMatrix().GetPtr(), world.GetPtr(), sizeof(float) * 16), 0);
}

TEST_F(HaloManagerTest, CloseHalosOtherLayersAndReplacementShadersAreNotDrawn)
{
    ProvideHaloShader();
    Add(Vector3f(0, 0, -0.9f));               // closer than its size
    Add(Vector3f(0, 0, 5));                   // behind the camera
    Add(Vector3f(0, 0, -5), 1.0f, {}, 1u << 3); // on a layer the camera does not see
    camera->SetCullingMask(~(1u << 3));
    Draw();
    EXPECT_EQ(halo->batches, 0);
    EXPECT_TRUE(DrawArgs().empty());

    const int seen = Add(Vector3f(0, 0, -1.5f));
    Draw();
    EXPECT_EQ(halo->lastVertexCounts, (std::vector<uint32_t>{21}));
    ASSERT_EQ(DrawArgs().size(), 1u);
    const std::vector<HaloManager::Vertex> written = Written(21);
    ASSERT_EQ(written.size(), 21u);
    EXPECT_EQ(written[0].color, ColorRGBA32(100, 50, 25, 128)) << "faded to 129/256";

    // A camera drawing with a replacement shader draws no halos.
    cullResults.shaderReplaceData.shader = PPtr<Shader>(HaloManager::LoadHaloMaterial()->GetShader());
    Draw();
    EXPECT_TRUE(DrawArgs().empty());
    cullResults.shaderReplaceData = ShaderReplaceData();
    manager->DeleteHalo(seen, nullptr);
    Draw();
    EXPECT_TRUE(DrawArgs().empty());
}

TEST_F(HaloManagerTest, WithoutTheHaloShaderNothingIsDrawnOrLoggedUntilItAppears)
{
    Add(Vector3f(0, 0, -5));
    ConsoleCapture console;
    Draw();
    EXPECT_EQ(halo->batches, 0);
    EXPECT_TRUE(DrawArgs().empty());
    EXPECT_TRUE(console.Lines().empty());

    ProvideHaloShader();
    Draw();
    ASSERT_EQ(DrawArgs().size(), 1u);
    Korvo::Material* material = HaloManager::LoadHaloMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 61);
    EXPECT_EQ(HaloManager::LoadHaloMaterial(), material) << "made once";
}
