// FlareManager and FlareLayer: the entries and their reused slots, the visibility fades of each
// flare-layer camera (jobs of ten, the ray casts they make), the geometry blocks of whole flares
// with the 64-element clamp, and the draws a texture at a time from one dynamic-buffer chunk.

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <mutex>
#include <string>
#include <vector>

namespace
{
void RegisterFlareClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_RenderTexture();
    RegisterClass_BuildSettings();
    RegisterClass_ScriptMapper();
    RegisterClass_TimeManager();
    RegisterClass_FlareLayer();
}
struct FlareWorldStarter
{
    FlareWorldStarter() { renderertest::StartWorld(&RegisterFlareClasses); }
};

// Remembers the instructions of the last geometry batch.
class FlareTestDevice : public RecordingGfxDevice
{
public:
    void ScheduleDynamicVBOGeometryJobsInternal(void (*job)(GeometryJobData*), GeometryJobInstruction* instructions,
                                                unsigned count, GfxPrimitiveType primitive,
                                                DynamicVBOChunkHandle* chunk) override
    {
        lastPrimitive = primitive;
        lastVertexCounts.clear();
        for (unsigned i = 0; i < count; ++i)
            lastVertexCounts.push_back(instructions[i].vertexCount);
        RecordingGfxDevice::ScheduleDynamicVBOGeometryJobsInternal(job, instructions, count, primitive, chunk);
        lastChunk = *chunk;
    }
    GfxPrimitiveType lastPrimitive = kPrimitiveTriangles;
    std::vector<uint32_t> lastVertexCounts;
    DynamicVBOChunkHandle lastChunk;
};

// Records every ray; hits those that reach the blocked layers.
class RecordingRaycast : public IRaycast
{
public:
    struct Cast
    {
        Vector3f origin, direction;
        float distance;
        int mask;
    };
    bool Raycast(const Ray& ray, float distance, int mask, int, RaycastHit&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        casts.push_back({ray.GetOrigin(), ray.GetDirection(), distance, mask});
        return (mask & blocking) != 0;
    }
    std::mutex mutex;
    std::vector<Cast> casts;
    int blocking = 0;
};

const char* const kFlareShaderText =
    "Shader \"Hidden/Internal-Flare\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" "
    "vertex Bind \"color\" color Bind \"texcoord\" texcoord0 \"\" } }\n"
    "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\n"
    "in vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
    "layout(location = 0) out lowp vec4 _glesFragData;\n"
    "void main() { _glesFragData = vec4(1.0); }\n#endif\n\" } } } }\nFallback Off }\n";

Flare MakeFlare(Texture* texture, int elements, int layout = 2)
{
    Flare flare;
    flare.flareTexture = PPtr<Texture>(texture);
    flare.textureLayout = layout;
    for (int i = 0; i < elements; ++i)
    {
        FlareElement e;
        e.position = float(i);
        e.size = 10.0f;
        flare.elements.push_back(e);
    }
    return flare;
}
} // namespace

class FlareManagerTest : private FlareWorldStarter, public RenderLoopFixture
{
protected:
    FlareManagerTest()
    {
        delete device;
        flareDevice = new FlareTestDevice();
        device = flareDevice;
        SetGfxDevice(device);
        CreateJobQueue("Korvo Job System", "Worker Thread", 0); // jobs run inline
        SetIsWorldPlaying(false); // a delta time of 1
        screen.SetResolutionImmediate(200, 100, true, 60);
        SetScreenManager(&screen);
        camera->SetWorldToCameraMatrix(Matrix4x4f::identity); // view space is world space: it looks down -z
        SetCurrentCamera(camera);
        InstallFlareManager();
        manager = &GetFlareManager();
        manager->AddCamera(*camera);
    }
    ~FlareManagerTest() override
    {
        UninstallFlareManager();
        SetRaycastInterface(nullptr);
        SetJobShuffleSeed(0);
        SetCurrentCamera(nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        SetIsWorldPlaying(false);
        SetScreenManager(nullptr);
        DestroyJobQueue();
    }
    void ProvideFlareShader()
    {
        shadertest::SelectGLES3ShaderTarget();
        ASSERT_NE(korvotest::ListBakedShader("Hidden/Internal-Flare", kFlareShaderText, assetIDs), nullptr);
    }
    Texture2D* MakeTexture(int width = 64, int height = 32)
    {
        Texture2D* texture = ProduceObject<Texture2D>();
        assetIDs.push_back(texture->GetInstanceID());
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        return texture;
    }
    // A point flare at the world position, brightness 1, fade speed given.
    int AddPoint(const Vector3f& position, const Flare* flare = nullptr, float fadeSpeed = 0.3f, bool infinite = false,
                 uint32_t ignoreLayers = 6)
    {
        const int handle = manager->AddFlare();
        manager->UpdateFlare(handle, flare, position, infinite, 1.0f, ColorRGBAf(1, 1, 1, 1), fadeSpeed, 1,
                             ignoreLayers);
        return handle;
    }
    float Visibility(int handle) const { return (*manager->GetVisibility(*camera))[handle]; }
    void Draw()
    {
        if (Korvo::Material* material = FlareManager::LoadFlareMaterial())
            assetIDs.push_back(material->GetInstanceID());
        device->Log().Clear();
        flareDevice->lastVertexCounts.clear();
        manager->RenderFlares(g_SharedPassContext);
    }
    std::vector<std::string> Calls(const char* name) const
    {
        std::vector<std::string> out;
        const auto calls = device->Log().Filter({name});
        for (const GfxCall& call : calls.Calls())
            out.push_back(call.args);
        return out;
    }
    std::vector<FlareVertex> Written(size_t count) const
    {
        GenericDynamicVBOChunk* chunk = device->GetDynamicVBO().HandleToChunk(flareDevice->lastChunk);
        if (chunk == nullptr || chunk->vertexBuffer == nullptr)
            return {};
        const std::vector<uint8_t>& bytes = flareDevice->BufferBytes(chunk->vertexBuffer);
        if (chunk->vertexByteOffset + count * sizeof(FlareVertex) > bytes.size())
            return {};
        std::vector<FlareVertex> out(count);
        std::memcpy(out.data(), bytes.data() + chunk->vertexByteOffset, count * sizeof(FlareVertex));
        return out;
    }

    TestScreenManager screen;
    FlareTestDevice* flareDevice;
    FlareManager* manager;
};

// [SECTION] Entries and cameras

TEST_F(FlareManagerTest, ADeletedSlotIsReusedWithItsVisibilityResetForEveryCamera)
{
    EXPECT_EQ(manager->AddFlare(), 0);
    EXPECT_EQ(manager->AddFlare(), 1);
    const FlareManager::FlareEntry& fresh = manager->GetEntries()[1];
    EXPECT_EQ(fresh.layers, ~0u);
    EXPECT_EQ(fresh.ignoreLayers, ~0u);
    EXPECT_EQ(fresh.fadeSpeed, 3.0f);
    EXPECT_TRUE(fresh.used);
    ASSERT_EQ(manager->GetVisibility(*camera)->size(), 2u) << "a new entry adds a value to each camera";

    manager->UpdateFlare(1, nullptr, Vector3f(0, 0, -5), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 0.3f, 1, 6);
    manager->Update();
    EXPECT_FLOAT_EQ(Visibility(1), 0.3f);
    manager->DeleteFlare(1);
    EXPECT_FALSE(manager->GetEntries()[1].used);
    EXPECT_EQ(manager->AddFlare(), 1) << "the free slot comes back";
    EXPECT_EQ(Visibility(1), 0.0f);
    EXPECT_EQ(manager->AddFlare(), 2);

    // Unknown handles change nothing; re-adding a camera starts its fades from 0.
    manager->UpdateFlare(7, nullptr, Vector3f(), false, 1, ColorRGBAf(), 1, 1, 1);
    manager->DeleteFlare(-1);
    manager->UpdateFlare(0, nullptr, Vector3f(0, 0, -5), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 0.3f, 1, 6);
    manager->Update();
    EXPECT_GT(Visibility(0), 0.0f);
    manager->AddCamera(*camera);
    EXPECT_EQ(Visibility(0), 0.0f);
    manager->RemoveCamera(camera->GetInstanceID());
    EXPECT_EQ(manager->GetVisibility(*camera), nullptr);
    manager->Update(); // an unregistered camera: nothing
}

TEST_F(FlareManagerTest, TheLightHooksReachTheManager)
{
    const LightHooks& hooks = GetLightHooks();
    ASSERT_NE(hooks.addFlare, nullptr);
    const int handle = hooks.addFlare();
    EXPECT_EQ(handle, 0);
    hooks.updateFlare(handle, 1234, Vector3f(1, 2, 3), true, 0.5f, ColorRGBAf(1, 0, 0, 1), 3.0f, 4, 6);
    const FlareManager::FlareEntry& e = manager->GetEntries()[0];
    EXPECT_EQ(e.position, Vector3f(1, 2, 3));
    EXPECT_TRUE(e.infinite);
    EXPECT_EQ(e.layers, 4u);
    EXPECT_EQ(e.ignoreLayers, 6u);
    EXPECT_FALSE(e.hasFlare) << "no flare asset class: the reference draws nothing";
    hooks.deleteFlare(handle);
    EXPECT_FALSE(manager->GetEntries()[0].used);
    EXPECT_NE(GetCameraRenderHooks().renderFlareLayer, nullptr);
}

// [SECTION] Visibility

TEST_F(FlareManagerTest, FlaresFadeInAndTwiceAsSlowlyOutAtTheEdgesAndBeyondTheFarPlane)
{
    // One job's block at viewport points chosen exactly, fade speed 3 at a delta time of 0.1.
    struct Case
    {
        Vector3f viewport;
        bool infinite;
        bool visible;
        const char* what;
    };
    const Case cases[] = {
        {Vector3f(0.5f, 0.5f, 5), false, true, "in view"},
        {Vector3f(0.0f, 0.5f, 5), false, false, "viewport x exactly 0"},
        {Vector3f(1.0f, 0.5f, 5), false, false, "viewport x exactly 1"},
        {Vector3f(0.5f, 0.0f, 5), false, false, "viewport y exactly 0"},
        {Vector3f(0.5f, 1.0f, 5), false, false, "viewport y exactly 1"},
        {Vector3f(0.5f, 0.5f, 100), false, false, "a point at the far plane"},
        {Vector3f(0.5f, 0.5f, 1000), true, true, "a directional flare ignores the distance"},
    };
    for (const Case& c : cases)
        for (const float start : {0.5f, 0.9f})
        {
            FlareManager::FlareEntry entry;
            entry.fadeSpeed = 3.0f;
            entry.infinite = c.infinite;
            entry.position = Vector3f(0, 0, -5);
            float value = start;
            void* memory = malloc_internal(sizeof(FlareManager::UpdateData), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
            auto* data = new (memory) FlareManager::UpdateData();
            data->entries[0] = &entry;
            data->visibility[0] = &value;
            data->viewportPoints[0] = c.viewport;
            data->count = 1;
            data->farClip = 100.0f;
            data->deltaTime = 0.1f;
            FlareManager::UpdateFunction(data); // frees the block
            const float expected = c.visible ? std::min(start + 0.3f, 1.0f) : start - 0.15f;
            EXPECT_NEAR(value, expected, 1e-6f) << c.what << " from " << start;
        }

    // Through the camera: the delta time of a playing world at ten frames a second.
    TimeManager* time = ProduceObject<TimeManager>();
    assetIDs.push_back(time->GetInstanceID());
    SetManagerPtrInContext(kTimeManager, time);
    time->SetCaptureFramerate(10);
    time->Update();
    ASSERT_FLOAT_EQ(time->GetDeltaTime(), 0.1f);
    SetIsWorldPlaying(true);
    const int inView = AddPoint(Vector3f(0, 0, -5), nullptr, 3.0f);
    const int beyond = AddPoint(Vector3f(0, 0, -(camera->GetFar() + 1)), nullptr, 3.0f);
    const int directional = AddPoint(Vector3f(0, 0, 1), nullptr, 3.0f, true); // shining along +z, seen at -z
    manager->Update();
    manager->Update();
    EXPECT_NEAR(Visibility(inView), 0.6f, 1e-6f);
    EXPECT_EQ(Visibility(beyond), 0.0f);
    EXPECT_NEAR(Visibility(directional), 0.6f, 1e-6f);
}

TEST_F(FlareManagerTest, RaysGoToThePointOrTenThousandAlongADirectionalFlareAndAHitHidesIt)
{
    RecordingRaycast raycast;
    raycast.blocking = 1 << 4;
    SetRaycastInterface(&raycast);
    // Layer 4 occludes: the first two flares ignore it, the third does not.
    const uint32_t ignore = 6 | (1 << 4);
    const int point = AddPoint(Vector3f(0, 0, -5), nullptr, 0.3f, false, ignore);
    const int directional = AddPoint(Vector3f(0, 0, 1), nullptr, 0.3f, true, ignore); // shining along +z
    const int blocked = AddPoint(Vector3f(0, 0, -8));
    manager->Update();
    ASSERT_EQ(raycast.casts.size(), 3u);
    std::sort(raycast.casts.begin(), raycast.casts.end(),
              [](const auto& a, const auto& b) { return a.distance < b.distance; });
    EXPECT_FLOAT_EQ(raycast.casts[0].distance, 5.0f);
    EXPECT_EQ(raycast.casts[0].direction, Vector3f(0, 0, -1));
    EXPECT_EQ(raycast.casts[0].mask, int(~ignore));
    EXPECT_FLOAT_EQ(raycast.casts[2].distance, 10000.0f);
    EXPECT_EQ(raycast.casts[2].direction, Vector3f(0, 0, -1)) << "towards the light";
    EXPECT_FLOAT_EQ(Visibility(point), 0.3f);
    EXPECT_FLOAT_EQ(Visibility(directional), 0.3f);
    EXPECT_FLOAT_EQ(raycast.casts[1].distance, 8.0f);
    EXPECT_EQ(raycast.casts[1].mask, int(~6u));
    EXPECT_EQ(Visibility(blocked), 0.0f) << "its ray hits";
}

TEST_F(FlareManagerTest, VisibilityJobsTakeTenFlaresEachInIndexOrder)
{
    // With the job order shuffled, the ray order shows the blocks: runs of consecutive entries.
    RecordingRaycast raycast;
    SetRaycastInterface(&raycast);
    for (int i = 0; i < 25; ++i)
        AddPoint(Vector3f(0, 0, -1.0f - float(i)));
    bool reordered = false;
    for (uint32_t seed = 1; seed < 20 && !reordered; ++seed)
    {
        SetJobShuffleSeed(seed);
        raycast.casts.clear();
        manager->Update();
        ASSERT_EQ(raycast.casts.size(), 25u);
        std::vector<int> order;
        for (const auto& cast : raycast.casts)
            order.push_back(int(cast.distance + 0.5f) - 1);
        reordered = order[0] != 0;
        // Within each block of ten the entries follow each other.
        std::vector<int> starts;
        for (size_t i = 0; i < order.size(); ++i)
            if (i == 0 || order[i] != order[i - 1] + 1)
                starts.push_back(order[i]);
        for (int start : starts)
            EXPECT_EQ(start % 10, 0) << "a block starts at a multiple of ten";
        EXPECT_LE(starts.size(), 3u);
    }
    EXPECT_TRUE(reordered) << "some seed put a later block first";
}

// [SECTION] Geometry and drawing

TEST_F(FlareManagerTest, WholeFlaresFillBlocksOfSixtyFourAndAFlareOfSixtyFiveIsClampedWithOneWarning)
{
    ProvideFlareShader();
    Texture2D* texture = MakeTexture();
    const Flare forty = MakeFlare(texture, 40);
    const Flare thirty = MakeFlare(texture, 20);
    AddPoint(Vector3f(0, 0, -5), &forty, 1.0f);
    AddPoint(Vector3f(0, 0, -6), &thirty, 1.0f);
    AddPoint(Vector3f(0, 0, -7), &forty, 1.0f);
    Draw();
    // 40 + 20 fit one block; the next 40 start a new one.
    EXPECT_EQ(flareDevice->lastVertexCounts, (std::vector<uint32_t>{240, 160}));
    EXPECT_EQ(flareDevice->lastPrimitive, kPrimitiveQuads);
    const std::vector<std::string> draws = Calls("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u) << "one texture: one draw";

    const Flare big = MakeFlare(texture, 65);
    ConsoleCapture console;
    const int handle = AddPoint(Vector3f(0, 0, -5), &big, 1.0f);
    manager->UpdateFlare(handle, &big, Vector3f(0, 0, -5), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1.0f, 1, 6);
    EXPECT_EQ(manager->GetEntries()[handle].flare.elements.size(), 64u);
    int warnings = 0;
    for (const std::string& line : console.Lines())
        warnings += line.find("Lens flare with 65 elements: only the first 64 are drawn") != std::string::npos;
    EXPECT_EQ(warnings, 1) << console.Text();
    for (int i = 0; i < 3; ++i)
        manager->DeleteFlare(i);
    Draw();
    EXPECT_EQ(flareDevice->lastVertexCounts, (std::vector<uint32_t>{256}));
}

TEST_F(FlareManagerTest, ElementsLieOnTheLineThroughTheCentreAndEachTextureIsOneDraw)
{
    ProvideFlareShader();
    Texture2D* first = MakeTexture(64, 32);
    Texture2D* second = MakeTexture();
    Flare line = MakeFlare(first, 3); // positions 0, 1, 2
    const Flare other = MakeFlare(second, 1);
    const Flare alsoFirst = MakeFlare(first, 1);
    AddPoint(Vector3f(2, 1, -5), &line, 1.0f);
    AddPoint(Vector3f(0, 0, -5), &other, 1.0f);
    AddPoint(Vector3f(0, 0, -5), &alsoFirst, 1.0f);
    const int untextured = AddPoint(Vector3f(0, 0, -5), nullptr, 1.0f);
    Flare noTexture = MakeFlare(nullptr, 2);
    manager->UpdateFlare(untextured, &noTexture, Vector3f(0, 0, -5), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1.0f, 1, 6);
    Draw();

    const std::vector<FlareVertex> v = Written(5 * 4);
    ASSERT_EQ(v.size(), 20u);
    auto centre = [&](int element) {
        Vector3f sum(0, 0, 0);
        for (int i = 0; i < 4; ++i)
            sum += v[element * 4 + i].position;
        return sum * 0.25f;
    };
    EXPECT_NEAR(centre(0).x, 2.0f, 1e-4f) << "position 0 at the light";
    EXPECT_NEAR(centre(1).x, 0.0f, 1e-4f) << "position 1 at the centre";
    EXPECT_NEAR(centre(1).y, 0.0f, 1e-4f);
    EXPECT_NEAR(centre(2).x, -2.0f, 1e-4f) << "position 2 mirrored";
    EXPECT_NEAR(centre(2).y, -1.0f, 1e-4f);
    EXPECT_NEAR(centre(2).z, -5.0f, 1e-4f);
    // Layout 2: the whole texture inset by half a texel of the 64 x 32 texture.
    EXPECT_NEAR(v[0].uv.x, 1.0f - 0.5f / 64.0f, 1e-6f);

    // Three runs: first, second, first; the flare without a texture is skipped but still fades.
    const std::vector<std::string> draws = Calls("DrawBuffers");
    EXPECT_EQ(draws.size(), 3u);
    EXPECT_EQ(Calls("SetViewMatrix").size(), 2u) << "identity for the draws, then the saved one";
    EXPECT_GT(Visibility(untextured), 0.0f);
    EXPECT_TRUE(g_SharedPassContext.properties.HasProperty(Vistrel::FastPropertyName("_FlareTexture")));
}

TEST_F(FlareManagerTest, WithoutTheShaderNothingIsDrawnNorFaded)
{
    Texture2D* texture = MakeTexture();
    const Flare flare = MakeFlare(texture, 2);
    const int handle = AddPoint(Vector3f(0, 0, -5), &flare, 1.0f);
    Draw();
    EXPECT_TRUE(Calls("DrawBuffers").empty());
    EXPECT_TRUE(flareDevice->lastVertexCounts.empty());
    EXPECT_EQ(Visibility(handle), 0.0f);
    // Found later, the shader is used at the next draw.
    ProvideFlareShader();
    Draw();
    EXPECT_EQ(Calls("DrawBuffers").size(), 1u);
}

// [SECTION] FlareLayer

TEST_F(FlareManagerTest, AFlareLayerRegistersItsCameraWhileEnabledAndTheCameraHookDrawsThroughIt)
{
    EXPECT_EQ(FlareLayer::GetClassIDStatic(), 124);
    ProvideFlareShader();
    Texture2D* texture = MakeTexture();
    const Flare flare = MakeFlare(texture, 1);
    AddPoint(Vector3f(0, 0, -5), &flare, 1.0f);
    manager->RemoveCamera(camera->GetInstanceID());

    const auto hook = GetCameraRenderHooks().renderFlareLayer;
    ASSERT_NE(hook, nullptr);
    device->Log().Clear();
    hook(*camera);
    EXPECT_TRUE(Calls("DrawBuffers").empty()) << "no flare layer";

    FlareLayer* layer = Add<FlareLayer>(*camera->GetGameObjectPtr());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(manager->GetVisibility(*camera), nullptr);
    hook(*camera);
    EXPECT_EQ(Calls("DrawBuffers").size(), 1u);

    layer->SetEnabled(false);
    EXPECT_EQ(manager->GetVisibility(*camera), nullptr);
    device->Log().Clear();
    hook(*camera);
    EXPECT_TRUE(Calls("DrawBuffers").empty()) << "a disabled layer";
    layer->SetEnabled(true);
    EXPECT_EQ(Visibility(0), 0.0f) << "fades begin again";
}
