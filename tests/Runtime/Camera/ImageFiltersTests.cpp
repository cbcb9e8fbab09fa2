// A camera's image-effect chain on the recording device: run order and removal, the temporaries
// of Prepare and of a running stage with the pool empty after every frame, the HDR-to-LDR switch,
// skipped effects, a chain destroyed by its own effect; and the blits: the copy material's
// absence, pass selection, the screen grab and the multi-tap coordinates.

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct EffectCall
{
    int effect;
    RenderTexture* source;
    RenderTexture* target;
};
std::vector<EffectCall>& EffectCalls()
{
    static std::vector<EffectCall> s_Calls;
    return s_Calls;
}
// What a test's effect does besides recording (destroying the chain, say).
void (*s_EffectAction)(int effect) = nullptr;

template <int N>
void RecordEffect(Korvo::Component*, RenderTexture* source, RenderTexture* target)
{
    EffectCalls().push_back({N, source, target});
    if (s_EffectAction != nullptr)
        s_EffectAction(N);
}

ImageFilter MakeEffect(ImageFilterFunc func, Korvo::Component* component = nullptr, bool afterOpaque = false,
                       bool toLDR = false)
{
    ImageFilter filter;
    filter.component = component;
    filter.renderFunc = func;
    filter.afterOpaque = afterOpaque;
    filter.transformsToLDR = toLDR;
    return filter;
}

// Passes sampling _MainTex; the material blits draw with them.
std::string PassShaderText(int passes)
{
    const std::string pass =
        "Pass { Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
        "Program \"fp\" { SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"#version 300 es\n#ifdef VERTEX\n"
        "in vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
        "void main() { _glesFragData = texture(_MainTex, vec2(0.5)); }\n#endif\n\" } } }\n";
    std::string text = "Shader \"Test/Passes\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} }\nSubShader {\n";
    for (int i = 0; i < passes; ++i)
        text += pass;
    return text + "}\nFallback Off }\n";
}

// The stored value, without the colour-space conversion of Material::GetColor.
Vector4f BlurOffsetsOf(Korvo::Material& material)
{
    const ShaderPropertySheet& sheet = material.GetSharedMaterialData().properties;
    const int offset = sheet.FindPropertyOffset(Vistrel::FastPropertyName("_BlurOffsets"), ShaderPropertySheet::kVector);
    return offset >= 0 ? *sheet.GetVectorAt(offset) : Vector4f(-1, -1, -1, -1);
}

size_t ConsoleCount(const ConsoleCapture& console, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : console.Lines())
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

class ImageFiltersTest : public RenderLoopFixture
{
protected:
    ImageFiltersTest() : m_SavedCaps(GetGraphicsCaps())
    {
        EffectCalls().clear();
        s_EffectAction = nullptr;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 1;
        for (bool& format : caps.supportsRenderTextureFormat)
            format = true;
        m_Screen.SetResolutionImmediate(64, 32, false, 60);
        SetScreenManager(&m_Screen);
        SetCurrentCamera(camera);
        ImageFilters::ResetUnsupportedErrorForTests();
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
    }
    ~ImageFiltersTest() override
    {
        SetCurrentCamera(nullptr);
        GetRenderBufferManager().Cleanup();
        SetScreenManager(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        ImageFilters::CleanupImageFilterGlobals();
    }
    static size_t Taken() { return GetRenderBufferManager().GetTakenCount(); }
    Korvo::Material* MakePassMaterial(int passes)
    {
        shadertest::SelectGLES3ShaderTarget();
        Shader* shader = korvotest::MakeBakedShader("Test/Passes", PassShaderText(passes));
        if (shader == nullptr)
            return nullptr;
        assetIDs.push_back(shader->GetInstanceID());
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0);
        assetIDs.push_back(material->GetInstanceID());
        return material;
    }
    static RenderTexture* Temporary(bool hdr = false)
    {
        GfxDevice& d = GetGfxDevice();
        return GetRenderBufferManager().GetTempBuffer(16, 16, kDepthFormatNone,
                                                      hdr ? d.GetDefaultHDRRTFormat() : d.GetDefaultRTFormat(), 0, 0,
                                                      1);
    }

private:
    GraphicsCaps m_SavedCaps;
    TestScreenManager m_Screen;
};
} // namespace

// [SECTION] Chain

TEST_F(ImageFiltersTest, RunOrderFollowsComponentIndexAndRemovalTakesEveryEqualEntry)
{
    Korvo::Component* transform = camera->GetGameObject().QueryComponentTransform(); // index 0
    Korvo::Component* cameraComponent = camera;                                      // index 1
    ImageFilters filters;
    filters.AddImageFilter(MakeEffect(&RecordEffect<1>, cameraComponent));
    filters.AddImageFilter(MakeEffect(&RecordEffect<2>, transform));
    filters.AddImageFilter(MakeEffect(&RecordEffect<3>, cameraComponent));
    filters.AddImageFilter(MakeEffect(&RecordEffect<4>, nullptr)); // no game object: first
    filters.AddImageFilter(MakeEffect(&RecordEffect<5>, transform, true));
    filters.AddImageFilter(MakeEffect(&RecordEffect<1>, cameraComponent, true, true));
    std::vector<ImageFilterFunc> order;
    for (const ImageFilter& f : filters.GetFilters())
        order.push_back(f.renderFunc);
    EXPECT_EQ(order, (std::vector<ImageFilterFunc>{&RecordEffect<4>, &RecordEffect<2>, &RecordEffect<1>,
                                                   &RecordEffect<3>}));
    ASSERT_EQ(filters.GetOpaqueFilters().size(), 2u);
    EXPECT_EQ(filters.GetOpaqueFilters()[0].renderFunc, &RecordEffect<5>);

    // The flags take no part: both entries of effect 1 go, from both lists.
    filters.RemoveImageFilter(MakeEffect(&RecordEffect<1>, cameraComponent));
    EXPECT_EQ(filters.GetFilters().size(), 3u);
    ASSERT_EQ(filters.GetOpaqueFilters().size(), 1u);
    EXPECT_EQ(filters.GetOpaqueFilters()[0].renderFunc, &RecordEffect<5>);
}

TEST_F(ImageFiltersTest, PrepareTakesNamedTargetsAndLogsMissingSupportOnce)
{
    ImageFilters filters;
    filters.Prepare(false, false, 1);
    EXPECT_EQ(filters.GetTargetBeforeOpaque(), nullptr) << "no effects, not forced";
    filters.AddImageFilter(MakeEffect(&RecordEffect<1>, nullptr, true, true));
    filters.Prepare(false, true, 1);
    RenderTexture* before = filters.GetTargetBeforeOpaque();
    RenderTexture* after = filters.GetTargetAfterOpaque(true, false);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(before->GetName(), "ImageEffects Temp");
    EXPECT_STREQ(after->GetName(), "ImageEffects Temp");
    EXPECT_NE(before->GetDepthFormat(), kDepthFormatNone);
    EXPECT_EQ(after->GetDepthFormat(), kDepthFormatNone);
    EXPECT_EQ(before->GetColorFormat(), GetGfxDevice().GetDefaultHDRRTFormat());
    EXPECT_EQ(after->GetColorFormat(), GetGfxDevice().GetDefaultRTFormat()) << "an opaque effect goes to LDR";
    filters.ReleaseTargets();
    EXPECT_EQ(Taken(), 0u);

    GetGraphicsCaps().npotRenderTextures = 0;
    ConsoleCapture console;
    filters.Prepare(false, false, 1);
    filters.Prepare(false, false, 1);
    EXPECT_EQ(ConsoleCount(console, "can't use image filters (npot-RT are not supported or RT are disabled completely)"),
              1u);
    EXPECT_EQ(filters.GetTargetBeforeOpaque(), nullptr);
}

TEST_F(ImageFiltersTest, OneEffectRendersStraightIntoTheDestination)
{
    ImageFilters filters;
    filters.AddImageFilter(MakeEffect(&RecordEffect<1>));
    filters.Prepare(false, false, 1);
    RenderTexture* before = filters.GetTargetBeforeOpaque();
    RenderTexture* destination = Temporary();
    const size_t taken = Taken();
    filters.DoRender(destination, false, true, false, false); // no opaque effects: nothing runs
    EXPECT_TRUE(EffectCalls().empty());
    filters.DoRender(destination, false, false, false, false);
    ASSERT_EQ(EffectCalls().size(), 1u);
    EXPECT_EQ(EffectCalls()[0].source, before);
    EXPECT_EQ(EffectCalls()[0].target, destination);
    EXPECT_EQ(filters.GetTargetFinal(), destination);
    EXPECT_EQ(Taken(), taken - 2) << "no temporary beyond the two targets, both given back";
    GetRenderBufferManager().ReleaseTempBuffer(destination);
    EXPECT_EQ(Taken(), 0u);
}

TEST_F(ImageFiltersTest, HDRChainSwitchesToLDRAfterTheMarkedEffect)
{
    ImageFilters filters;
    filters.AddImageFilter(MakeEffect(&RecordEffect<1>));
    filters.AddImageFilter(MakeEffect(&RecordEffect<2>, nullptr, false, true));
    filters.AddImageFilter(MakeEffect(&RecordEffect<3>));
    filters.Prepare(false, true, 1);
    RenderTexture* source = filters.GetTargetBeforeOpaque();
    struct Seen
    {
        RenderTextureFormat format;
        size_t taken;
    };
    static std::vector<Seen> s_Seen;
    s_Seen.clear();
    s_EffectAction = [](int) {
        const EffectCall& call = EffectCalls().back();
        s_Seen.push_back({call.target != nullptr ? call.target->GetColorFormat() : -1, Taken()});
    };
    filters.DoRender(nullptr, false, false, false, true);
    ASSERT_EQ(EffectCalls().size(), 3u);
    const GfxDevice& d = GetGfxDevice();
    EXPECT_EQ(EffectCalls()[0].source, source);
    EXPECT_EQ(s_Seen[0].format, d.GetDefaultHDRRTFormat()) << "the first effect writes an HDR temporary";
    EXPECT_EQ(s_Seen[0].taken, 3u);
    EXPECT_EQ(EffectCalls()[1].source, EffectCalls()[0].target);
    EXPECT_EQ(s_Seen[1].format, d.GetDefaultRTFormat()) << "the second writes a new LDR temporary";
    EXPECT_EQ(s_Seen[1].taken, 3u) << "the HDR spare went back for it";
    EXPECT_EQ(EffectCalls()[2].source, EffectCalls()[1].target);
    EXPECT_EQ(EffectCalls()[2].target, nullptr);
    EXPECT_EQ(s_Seen[2].taken, 2u) << "the HDR source went back after the second effect";
    EXPECT_EQ(Taken(), 0u);
}

TEST_F(ImageFiltersTest, ADestinationThatCannotBeCreatedSkipsItsEffect)
{
    ImageFilters filters;
    filters.AddImageFilter(MakeEffect(&RecordEffect<1>));
    filters.AddImageFilter(MakeEffect(&RecordEffect<2>));
    filters.Prepare(false, false, 1);
    RenderTexture* broken = ProduceObject<RenderTexture>();
    assetIDs.push_back(broken->GetInstanceID());
    broken->SetWidth(0); // never creatable
    filters.DoRender(broken, false, false, false, false);
    ASSERT_EQ(EffectCalls().size(), 1u) << "the last effect's destination fails, the first still runs";
    EXPECT_EQ(EffectCalls()[0].effect, 1);
    EXPECT_EQ(Taken(), 0u);
}

TEST_F(ImageFiltersTest, AChainDestroyedByItsEffectGivesEveryTemporaryBack)
{
    static ImageFilters* s_Chain = nullptr;
    s_Chain = new ImageFilters();
    s_Chain->AddImageFilter(MakeEffect(&RecordEffect<1>));
    s_Chain->AddImageFilter(MakeEffect(&RecordEffect<2>));
    s_Chain->AddImageFilter(MakeEffect(&RecordEffect<3>));
    s_Chain->Prepare(false, false, 1);
    s_EffectAction = [](int effect) {
        if (effect == 2)
        {
            delete s_Chain;
            s_Chain = nullptr;
        }
    };
    s_Chain->DoRender(nullptr, false, false, false, false);
    EXPECT_EQ(EffectCalls().size(), 2u);
    EXPECT_EQ(Taken(), 0u);
}

TEST_F(ImageFiltersTest, AStageLeftWithoutItsFinalStageIsReleasedByTheLoopCleanup)
{
    // An effect disables the camera: the final stage never runs.
    RenderLoop& loop = GetCameraRenderLoop(*camera);
    loop.m_ImageFilters.AddImageFilter(MakeEffect(&RecordEffect<1>, nullptr, true));
    loop.m_ImageFilters.AddImageFilter(MakeEffect(&RecordEffect<2>));
    loop.m_ImageFilters.Prepare(false, false, 1);
    RenderImageFilters(loop, nullptr, true);
    ASSERT_EQ(EffectCalls().size(), 1u);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), loop.m_ImageFilters.GetTargetAfterOpaque(false, false));
    EXPECT_NE(camera->GetCurrentTargetTexture(), nullptr);
    EXPECT_EQ(Taken(), 2u);
    CleanupAfterRenderLoop(loop);
    EXPECT_EQ(Taken(), 0u);
}

TEST_F(ImageFiltersTest, WithoutEffectsAForcedFinalStageCopiesWithTheCopyMaterialMadeOnce)
{
    Korvo::Material* probe = MakePassMaterial(1);
    ASSERT_NE(probe, nullptr);
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    assetIDs.push_back(mapper->GetInstanceID());
    SetManagerPtrInContext(kScriptMapper, mapper);
    mapper->GetShaders().Add(probe->GetShader(), "Hidden/BlitCopy");
    RenderLoop& loop = GetCameraRenderLoop(*camera);
    ImageFilters& filters = loop.m_ImageFilters;
    filters.Prepare(true, false, 1);
    RenderTexture* before = filters.GetTargetBeforeOpaque();
    ASSERT_NE(before, nullptr);

    // The opaque stage leaves the camera drawing into the before-opaque target.
    RenderImageFilters(loop, nullptr, true);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), before);

    RenderSurfaceBase* backDepth = device->GetBackBufferDepthSurface().object;
    ASSERT_NE(backDepth, nullptr);
    backDepth->loadAction = 0;
    device->Log().Clear();
    filters.DoRender(nullptr, true, false, false, false);
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 1u) << "one copy quad";
    EXPECT_EQ(device->LastRenderTargetSetup().depthLoadAction, 1) << "the back buffer's depth is cleared on binding";
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    Korvo::Material* copy = ImageFilters::GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetShader(), probe->GetShader());
    EXPECT_EQ(copy->GetHideFlags(), 61);
    EXPECT_EQ(ImageFilters::GetBlitCopyMaterial(), copy);
    EXPECT_EQ(Taken(), 0u);
    // A destroyed copy material is made again, never used dangling.
    DestroySingleObject(copy);
    Korvo::Material* again = ImageFilters::GetBlitCopyMaterial();
    ASSERT_NE(again, nullptr);
    assetIDs.push_back(again->GetInstanceID());
    SetManagerPtrInContext(kScriptMapper, nullptr);
}

TEST_F(ImageFiltersTest, TheCopyMaterialOfADestroyedShaderIsMadeAgainFromTheListedOne)
{
    Korvo::Material* first = MakePassMaterial(1);
    ASSERT_NE(first, nullptr);
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    assetIDs.push_back(mapper->GetInstanceID());
    SetManagerPtrInContext(kScriptMapper, mapper);
    Shader* gone = first->GetShader();
    mapper->GetShaders().Add(gone, "Hidden/BlitCopy");
    Korvo::Material* copy = ImageFilters::GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    const int copyID = copy->GetInstanceID();

    // The next test's shaders: the old one destroyed, a new one listed under the same name.
    DestroySingleObject(gone);
    Korvo::Material* second = MakePassMaterial(2);
    ASSERT_NE(second, nullptr);
    ScriptMapper* next = ProduceObject<ScriptMapper>();
    assetIDs.push_back(next->GetInstanceID());
    SetManagerPtrInContext(kScriptMapper, next);
    next->GetShaders().Add(second->GetShader(), "Hidden/BlitCopy");

    Korvo::Material* again = ImageFilters::GetBlitCopyMaterial();
    ASSERT_NE(again, nullptr);
    assetIDs.push_back(again->GetInstanceID());
    EXPECT_EQ(again->GetShader(), second->GetShader()) << "not the default shader of a dangling reference";
    EXPECT_EQ(again->GetPassCount(), 2);
    EXPECT_EQ(Object::IDToPointer(copyID), nullptr) << "the stale material is destroyed";

    RenderTexture* source = Temporary();
    RenderTexture* dest = Temporary();
    device->Log().Clear();
    ImageFilters::Blit(source, dest);
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 2u) << "both passes of the new shader";
    SetManagerPtrInContext(kScriptMapper, nullptr);
}

TEST_F(ImageFiltersTest, WithoutEffectsTheForcedCopyNeedsTheCopyMaterial)
{
    ImageFilters filters;
    filters.Prepare(true, false, 1);
    ASSERT_NE(filters.GetTargetBeforeOpaque(), nullptr);
    ConsoleCapture console;
    filters.DoRender(nullptr, true, false, false, false);
    EXPECT_EQ(ConsoleCount(console, "Unable to use Blit. Shader is not yet initialized!"), 1u);
    EXPECT_EQ(filters.GetTargetFinal(), nullptr);
    EXPECT_EQ(Taken(), 0u);
}

// [SECTION] Blits

TEST_F(ImageFiltersTest, MaterialBlitDrawsItsPassesAndRejectsAnInvalidOne)
{
    Korvo::Material* material = MakePassMaterial(3);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->GetPassCount(), 3);
    RenderTexture* source = Temporary();
    RenderTexture* dest = Temporary();
    const Vistrel::FastPropertyName mainTex("_MainTex");

    device->Log().Clear();
    ImageFilters::Blit(source, dest, material, -1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 3u);
    EXPECT_EQ(RenderTexture::GetActive(), dest);
    EXPECT_EQ(material->GetTexture(mainTex), nullptr) << "reset after the blit";

    device->Log().Clear();
    ImageFilters::Blit(source, dest, material, 1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 1u);

    device->Log().Clear();
    ConsoleCapture console;
    ImageFilters::Blit(source, dest, material, 3, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(ConsoleCount(console, "Invalid pass number (3) for Graphics.Blit. Material=" + std::string(material->GetName()) +
                            ", npasses=3"),
              1u);
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 0u);
    EXPECT_EQ(material->GetTexture(mainTex), nullptr);
}

TEST_F(ImageFiltersTest, MultiTapOffsetsFollowAFlippedSourceAndNoTapsReadNothing)
{
    Korvo::Material* material = MakePassMaterial(1);
    ASSERT_NE(material, nullptr);
    RenderTexture* source = Temporary(); // 16 x 16
    source->CorrectVerticalTexelSize(false);
    ASSERT_LT(source->GetTexelSizeY(), 0.0f);
    const Vector2f taps[2] = {Vector2f(2, 4), Vector2f(-1, 8)};

    device->Log().Clear();
    ImageFilters::BlitMultiTap(source, nullptr, material, 2, taps, kCubeFaceUnknown);
    EXPECT_EQ(BlurOffsetsOf(*material), Vector4f(2, 4, 0, 1));
    // The first corner (0, 0) has v = 1 when flipped; tap y offsets are negated.
    const std::vector<std::string> coords = device->Log().Filter({"ImmediateTexCoord"}).Lines();
    ASSERT_EQ(coords.size(), 8u);
    EXPECT_EQ(coords[0], "ImmediateTexCoord(0, 0.125, 0.75, 0)");
    EXPECT_EQ(coords[1], "ImmediateTexCoord(1, -0.0625, 0.5, 0)");
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 1u);

    device->Log().Clear();
    ImageFilters::BlitMultiTap(source, nullptr, material, 0, nullptr, kCubeFaceUnknown);
    EXPECT_EQ(BlurOffsetsOf(*material), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(device->Log().Count("ImmediateTexCoord"), 0u);
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 1u);
    EXPECT_EQ(material->GetTexture(Vistrel::FastPropertyName("_MainTex")), nullptr);
}

TEST_F(ImageFiltersTest, ABlitWithoutASourceGrabsTheCurrentCameraRectangle)
{
    RenderTexture* dest = Temporary();
    device->Log().Clear();
    ImageFilters::Blit(nullptr, dest);
    const std::vector<std::string> grabs = device->Log().Filter({"GrabIntoRenderTexture"}).Lines();
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_NE(grabs[0].find(", 0, 0, 16, 16)"), std::string::npos) << grabs[0];
    EXPECT_EQ(device->Log().Count("ImmediateEnd"), 0u) << "nothing drawn";
}
