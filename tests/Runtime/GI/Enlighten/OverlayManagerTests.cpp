// The GI debug overlays on the recording device: the initial state, the frame's size and colour,
// the texture kinds' decode values, the bounding box, stepping through the lightmapped objects
// (by hand and on the timer), missing debug shaders and the device state put back.

#include "Runtime/GI/Enlighten/OverlayManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "tests/Runtime/GI/Enlighten/EnlightenRuntimeFixture.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace korvotest;

namespace
{
ColorSpace s_ColorSpace = kGammaColorSpace;
ColorSpace TestColorSpace() { return s_ColorSpace; }

// Keeps every immediate primitive begun (its topology) and its vertices.
class ImmediateRecordingDevice : public RecordingGfxDevice
{
public:
    explicit ImmediateRecordingDevice(const RecordingGfxDeviceOptions& options) : RecordingGfxDevice(options) {}
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override
    {
        primitives.push_back({type, {}});
        RecordingGfxDevice::ImmediateBegin(type, channels);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        if (!primitives.empty())
            primitives.back().vertices.push_back(Vector3f(x, y, z));
        RecordingGfxDevice::ImmediateVertex(x, y, z);
    }
    struct Primitive
    {
        GfxPrimitiveType type;
        std::vector<Vector3f> vertices;
    };
    std::vector<Primitive> primitives;
};

std::string ReadShader(const char* file)
{
    std::ifstream in(korvotest::BuiltinShadersDir() + "/" + file + ".shader", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.GetPtr()[i] != b.GetPtr()[i])
            return false;
    return true;
}

std::string ColorLine(const ColorRGBA32& c)
{
    char line[96];
    std::snprintf(line, sizeof(line), "vector _Color %g %g %g %g", double(c.r / 255.0f), double(c.g / 255.0f),
                  double(c.b / 255.0f), double(c.a / 255.0f));
    return line;
}
} // namespace

class OverlayManagerTest : public EnlightenRuntimeManagerTest
{
protected:
    OverlayManagerTest()
    {
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        gles = std::make_unique<ImmediateRecordingDevice>(options);
        SetGfxDevice(gles.get());
        static const bool s_Globals = (shadertest::StartShaderGlobals(), true);
        (void)s_Globals;
        savedCaps = GetGraphicsCaps().gles;
        shadertest::SelectGLES3ShaderTarget();
        screen.width = 1024;
        screen.height = 768;
        SetScreenManager(&screen);
        SetIsWorldPlaying(true);
        s_ColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&TestColorSpace);
        GetActiveColorSpace();
        InstallDebugShaders();
    }
    ~OverlayManagerTest() override
    {
        Korvo::Material::SetWriteLog(nullptr);
        CleanupOverlayMaterials();
        RemoveDebugShaders();
        SetIsWorldPlaying(false);
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
        SetScreenManager(nullptr);
        GetGraphicsCaps().gles = savedCaps;
        SetGfxDevice(device);
    }

    void InstallDebugShaders()
    {
        mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        for (const char* file : {"GIDebug-TextureUV", "Unlit-Color", "GIDebug-UV1sAsPositions"})
        {
            const std::string text = ReadShader(file);
            Shader* shader = MakeBakedShader(ShaderNameOfText(text), text);
            ASSERT_NE(nullptr, shader) << file;
            shaders.push_back(shader);
            mapper->GetShaders().Add(shader, ShaderNameOfText(text));
        }
    }
    void RemoveDebugShaders()
    {
        SetManagerPtrInContext(kScriptMapper, nullptr);
        if (mapper != nullptr)
            DestroySingleObject(mapper);
        mapper = nullptr;
        for (Shader* shader : shaders)
            DestroySingleObject(shader);
        shaders.clear();
    }
    static std::string ShaderNameOfText(const std::string& text)
    {
        const size_t open = text.find("Shader \"") + 8;
        return text.substr(open, text.find('"', open) - open);
    }

    // A mesh renderer in a synced system whose irradiance has been solved.
    MeshRenderer* SolvedTarget(const Hash128& hash)
    {
        MeshRenderer* renderer = MakeDrawn(MakeCube({6}));
        EXPECT_TRUE(WriteSystemFiles(folder, hash, 8, 8));
        MapSystems({hash});
        settings->GetEnlightenSceneMapping().m_Renderers[0].renderer = PPtr<Object>(renderer);
        settings->GetEnlightenSceneMapping().BuildRemapTables();
        manager->SyncRuntimeData(folder);
        manager->Update();
        manager->Update();
        return renderer;
    }

    std::vector<std::string> Viewports() const
    {
        std::vector<std::string> out;
        const GfxCallLog viewports = gles->Log().Filter({"SetViewport"});
        for (const GfxCall& call : viewports.Calls())
            out.push_back(call.args);
        return out;
    }
    static std::string Text(const RectInt& r)
    {
        return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
               std::to_string(r.height) + ")";
    }
    // The draws between the layout's wireframe on and off.
    size_t WireframeDraws() const
    {
        size_t n = 0;
        bool wire = false;
        for (const GfxCall& call : gles->Log().Calls())
        {
            if (call.op == "SetWireframe")
                wire = call.args == "true";
            else if (wire && call.op == "DrawBuffers")
                ++n;
        }
        return n;
    }
    size_t Count(GfxPrimitiveType type) const
    {
        size_t n = 0;
        for (const auto& p : gles->primitives)
            n += p.type == type;
        return n;
    }

    std::unique_ptr<ImmediateRecordingDevice> gles;
    decltype(GraphicsCaps::gles) savedCaps;
    TestScreenManager screen;
    ScriptMapper* mapper = nullptr;
    std::vector<Shader*> shaders;
};

TEST_F(OverlayManagerTest, TheInitialStateDrawsNothingAndCreatesNoTexture)
{
    ASSERT_TRUE(OverlayManager::IsAvailable());
    EXPECT_NE(nullptr, GetCameraRenderHooks().renderGIOverlays);
    SolvedTarget(FixtureHash(1));
    OverlayManager& overlays = OverlayManager::Get();
    EXPECT_EQ(3, overlays.GetTextureType());
    gles->Log().Clear();
    overlays.RenderOverlays();
    EXPECT_EQ(nullptr, overlays.GetCachedTexture());
    EXPECT_TRUE(gles->primitives.empty());
    EXPECT_EQ(0u, gles->Log().Size());

    EnlightenRuntimeManager::CleanupClass();
    EXPECT_FALSE(OverlayManager::IsAvailable());
    EXPECT_EQ(nullptr, GetCameraRenderHooks().renderGIOverlays); // unset without the GI runtime
    EnlightenRuntimeManager::InitializeClass();
    manager = EnlightenRuntimeManager::Get();
}

TEST_F(OverlayManagerTest, TheTextureIsScaledToTheScreenOrShownAtItsOwnSizeInItsFrame)
{
    Texture2D* texture = BuildSystemTexture(256, 128, kGITextureTypeIrradiance, "T");
    const struct
    {
        float scale;
        RectInt frame, picture;
        ColorRGBA32 colour;
    } cases[] = {
        {1.0f, RectInt(4, 4, 1016, 509), RectInt(5, 5, 1014, 507), kBoxColor},
        {0.0f, RectInt(4, 4, 258, 130), RectInt(5, 5, 256, 128), kPixelPerfectBoxColor},
    };
    for (const auto& c : cases)
    {
        const RectInt before(1, 2, 300, 200);
        gles->SetViewport(before);
        Matrix4x4f projection;
        projection.SetScale(Vector3f(2, 3, 4));
        gles->SetProjectionMatrix(projection);
        gles->Log().Clear();
        gles->primitives.clear();
        std::vector<std::string> writes;
        Korvo::Material::SetWriteLog(&writes);
        DoRenderUVOverlay(texture, kDynamicLightmap, nullptr, kGITextureTypeIrradiance, c.scale);
        Korvo::Material::SetWriteLog(nullptr);

        const std::vector<std::string> viewports = Viewports();
        ASSERT_EQ(3u, viewports.size()) << c.scale;
        EXPECT_EQ(Text(c.frame), viewports[0]) << c.scale;
        EXPECT_EQ(Text(c.picture), viewports[1]) << c.scale;
        EXPECT_EQ(Text(before), viewports[2]) << c.scale; // put back
        EXPECT_EQ(before, gles->GetViewport());
        EXPECT_TRUE(SameMatrix(projection, gles->GetProjectionMatrix()));
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(ColorLine(c.colour), writes[0]) << c.scale;
        EXPECT_EQ(2u, Count(kPrimitiveQuads)) << c.scale;
        for (const auto& quad : gles->primitives)
            EXPECT_EQ((std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), quad.vertices);
    }
    DestroySingleObject(texture);
}

TEST_F(OverlayManagerTest, EachTextureKindGetsItsDecodeValues)
{
    EXPECT_EQ(ColorRGBA32(125, 176, 250, 95), kUVColor);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), kBoxColor);
    Texture2D* texture = BuildSystemTexture(4, 4, kGITextureTypeAlbedo, "T");
    const struct
    {
        int kind;
        const char* decode;
        const char* staticUV1;
    } cases[] = {{1, "-1", "0"}, {2, "97", "0"}, {3, "5", "0"}, {4, "-1", "0"}, {5, "5", "1"}, {6, "-1", "1"}, {7, "-1", "0"}};
    for (const auto& c : cases)
    {
        std::vector<std::string> writes;
        Korvo::Material::SetWriteLog(&writes);
        EXPECT_NE(nullptr, ApplyTextureUVShader(texture, c.kind, Vector4f(1, 1, 0, 0))) << c.kind;
        Korvo::Material::SetWriteLog(nullptr);
        const std::vector<std::string> expected = {
            "texture _MainTex 1", std::string("float _StaticUV1 ") + c.staticUV1,
            std::string("vector _Decode_HDR ") + c.decode + " 1 0 0",
            // In gamma space emission and irradiance are converted for display.
            std::string("float _ConvertToLinearSpace ") + (c.kind == 2 || c.kind == 3 ? "1" : "0")};
        EXPECT_EQ(expected, writes) << c.kind;
    }
    s_ColorSpace = kLinearColorSpace;
    GetActiveColorSpace();
    std::vector<std::string> linear;
    Korvo::Material::SetWriteLog(&linear);
    ApplyTextureUVShader(texture, kGITextureTypeIrradiance, Vector4f(1, 1, 0, 0));
    Korvo::Material::SetWriteLog(nullptr);
    ASSERT_EQ(4u, linear.size());
    EXPECT_EQ("float _ConvertToLinearSpace 0", linear[3]);
    // The layout reads the static or the realtime lightmap; "none" has no layout.
    EXPECT_EQ(nullptr, ApplyUVsAsPositionsShader(ColorRGBAf(1, 1, 1, 1), Vector4f(1, 1, 0, 0), -1));
    EXPECT_NE(nullptr, ApplyUVsAsPositionsShader(ColorRGBAf(1, 1, 1, 1), Vector4f(1, 1, 0, 0), kStaticLightmap));
    DestroySingleObject(texture);
}

TEST_F(OverlayManagerTest, TheBoxIsOnePercentLargerInTwelveEdges)
{
    const AABB bounds(Vector3f(1, 2, 3), Vector3f(10, 20, 30));
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(5, 5, 5));
    gles->SetWorldMatrix(scaled);
    const Matrix4x4f world = gles->GetWorldMatrix();
    DoRenderBoundingBox(bounds);
    EXPECT_TRUE(SameMatrix(world, gles->GetWorldMatrix())); // put back
    ASSERT_EQ(6u, gles->primitives.size());
    for (const auto& p : gles->primitives)
        EXPECT_EQ(kPrimitiveLines, p.type);
    EXPECT_EQ(8u, gles->primitives[0].vertices.size()); // the bottom face's four edges
    EXPECT_EQ(8u, gles->primitives[1].vertices.size()); // the top face's
    for (size_t i = 2; i < 6; ++i)
        EXPECT_EQ(2u, gles->primitives[i].vertices.size()); // each vertical edge on its own
    for (const Vector3f& v : gles->primitives[0].vertices)
        EXPECT_FLOAT_EQ(2.0f - 20.2f, v.y);
    for (const Vector3f& v : gles->primitives[1].vertices)
        EXPECT_FLOAT_EQ(2.0f + 20.2f, v.y);
    EXPECT_FLOAT_EQ(1.0f - 10.1f, gles->primitives[2].vertices[0].x);
    EXPECT_FLOAT_EQ(3.0f - 30.3f, gles->primitives[2].vertices[0].z);
}

TEST_F(OverlayManagerTest, AMeshRendererTargetGetsItsBoxItsTextureAndItsLayoutButASkinnedOneNoBox)
{
    const Hash128 hash = FixtureHash(1);
    MeshRenderer* renderer = SolvedTarget(hash);
    OverlayManager& overlays = OverlayManager::Get();
    overlays.SetTarget(renderer, hash);
    overlays.SetFilterMode(kTexFilterTrilinear);
    gles->Log().Clear();
    overlays.RenderOverlays();
    Texture2D* cached = overlays.GetCachedTexture();
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ("Korvo GI textype:3 (8x8)", std::string(cached->GetName()));
    EXPECT_EQ(kTexFilterBilinear, cached->GetSettings().m_FilterMode); // put back after drawing
    EXPECT_EQ(6u, Count(kPrimitiveLines));
    EXPECT_EQ(2u, Count(kPrimitiveQuads));
    EXPECT_EQ((std::vector<std::string>{"SetWireframe(true)", "SetWireframe(false)"}),
              gles->Log().Filter({"SetWireframe"}).Lines());
    EXPECT_EQ(1u, WireframeDraws()); // the cube's one sub-mesh as a layout

    // The same hash again: the texture is kept.
    overlays.RenderOverlays();
    EXPECT_EQ(cached, overlays.GetCachedTexture());

    Korvo::GameObject* skinnedObject = MakeObject("Skinned");
    SkinnedMeshRenderer* skinned = Add<SkinnedMeshRenderer>(*skinnedObject);
    overlays.SetTarget(skinned, hash);
    gles->primitives.clear();
    overlays.RenderOverlays();
    EXPECT_EQ(0u, Count(kPrimitiveLines));
    EXPECT_EQ(2u, Count(kPrimitiveQuads));

    // A target destroyed between frames: nothing drawn, no texture held.
    overlays.SetTarget(renderer, hash);
    DestroyObjectHighLevel(renderer->GetGameObjectPtr(), true);
    objects.erase(objects.begin());
    gles->primitives.clear();
    overlays.RenderOverlays();
    EXPECT_TRUE(gles->primitives.empty());
    EXPECT_EQ(nullptr, overlays.GetCachedTexture());
}

TEST_F(OverlayManagerTest, SystemsWithoutDataAndUnknownKindsDrawNothing)
{
    const Hash128 hash = FixtureHash(1);
    MeshRenderer* renderer = SolvedTarget(hash);
    OverlayManager& overlays = OverlayManager::Get();
    for (const auto& [system, kind] : {std::pair<Hash128, int>{FixtureHash(9), 3}, {hash, 42}})
    {
        overlays.SetTarget(renderer, system);
        overlays.SetTextureType(kind);
        gles->primitives.clear();
        overlays.RenderOverlays();
        EXPECT_TRUE(gles->primitives.empty()) << kind;
        EXPECT_EQ(nullptr, overlays.GetCachedTexture()) << kind;
    }
    // A texture made for a system whose data then goes is not kept.
    overlays.SetTarget(renderer, hash);
    overlays.SetTextureType(kGITextureTypeIrradiance);
    overlays.RenderOverlays();
    ASSERT_NE(nullptr, overlays.GetCachedTexture());
    settings->GetEnlightenSceneMapping().Clear();
    manager->SyncRuntimeData(std::string());
    gles->primitives.clear();
    overlays.RenderOverlays();
    EXPECT_TRUE(gles->primitives.empty());
    EXPECT_EQ(nullptr, overlays.GetCachedTexture());
}

TEST_F(OverlayManagerTest, SteppingWrapsAroundTheLightmappedObjects)
{
    const Hash128 a = FixtureHash(1), b = FixtureHash(2), c = FixtureHash(3);
    MapSystems({a, b, c});
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i)
    {
        renderers.push_back(MakeDrawn(MakeCube()));
        settings->GetEnlightenSceneMapping().m_Renderers[size_t(i)].renderer = PPtr<Object>(renderers.back());
    }
    LightmapInstances instances;
    GetLightmapInstances(instances);
    ASSERT_EQ(3u, instances.size());
    EXPECT_EQ(b, instances[1].second);

    OverlayManager& overlays = OverlayManager::Get();
    const struct
    {
        int step, expected;
    } steps[] = {{2, 2}, {1, 0}, {2, 2}, {-4, 1}, {3, 1}, {-1, 0}};
    for (const auto& s : steps)
    {
        overlays.DoCycleSkipInstances(s.step);
        EXPECT_EQ(s.expected, overlays.GetIndex()) << s.step;
        EXPECT_EQ(renderers[size_t(s.expected)], overlays.GetTarget());
        EXPECT_EQ(instances[size_t(s.expected)].second, overlays.GetSystemHash());
    }
    settings->GetEnlightenSceneMapping().Clear();
    overlays.DoCycleSkipInstances(1); // nothing to step through
    EXPECT_EQ(0, overlays.GetIndex());
}

TEST_F(OverlayManagerTest, AMissingDebugShaderSkipsItsDrawingAndIsTriedAgain)
{
    const Hash128 hash = FixtureHash(1);
    MeshRenderer* renderer = SolvedTarget(hash);
    OverlayManager& overlays = OverlayManager::Get();
    overlays.SetTarget(renderer, hash);
    CleanupOverlayMaterials();
    RemoveDebugShaders();
    const RectInt before(0, 0, 64, 32);
    gles->SetViewport(before);
    overlays.RenderOverlays();
    EXPECT_TRUE(gles->primitives.empty());
    EXPECT_EQ(before, gles->GetViewport());
    ASSERT_NE(nullptr, overlays.GetCachedTexture());
    EXPECT_EQ(kTexFilterBilinear, overlays.GetCachedTexture()->GetSettings().m_FilterMode);

    InstallDebugShaders();
    overlays.RenderOverlays();
    EXPECT_EQ(6u, Count(kPrimitiveLines));
    EXPECT_EQ(2u, Count(kPrimitiveQuads));
    EXPECT_EQ(before, gles->GetViewport());
}

TEST_F(OverlayManagerTest, CyclingStepsOncePerIntervalUnlessPaused)
{
    MapSystems({FixtureHash(1), FixtureHash(2), FixtureHash(3)});
    for (int i = 0; i < 3; ++i)
        settings->GetEnlightenSceneMapping().m_Renderers[size_t(i)].renderer = PPtr<Object>(MakeDrawn(MakeCube()));
    // The time since start-up goes on from here, at least a second in (the first step is due at 0).
    VirtualClock clock(GetClock().Now() + std::max(0.0, 1.0 - GetTimeSinceStartup()));
    SetClock(&clock);
    OverlayManager& overlays = OverlayManager::Get();
    overlays.SetCycling(true);
    overlays.SetCycleInterval(2.0f);
    const struct
    {
        double advance;
        bool paused;
        int index;
    } frames[] = {{0.0, false, 1}, {1.0, false, 1}, {1.5, false, 2}, {0.5, false, 2}, {3.0, true, 2}, {0.1, false, 0}};
    for (const auto& f : frames)
    {
        clock.Advance(f.advance);
        overlays.SetPaused(f.paused);
        overlays.RenderOverlays();
        EXPECT_EQ(f.index, overlays.GetIndex()) << f.advance;
    }
    SetClock(nullptr);
}
