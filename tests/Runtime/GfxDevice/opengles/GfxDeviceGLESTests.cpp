#include "DeviceGLESTest.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GetProcAddressGLES.h"
#include "Runtime/GfxDevice/opengles/GpuProgramsGLES.h"

#include <cstring>

namespace
{
using glestest::DeviceGLESTest;
using glestest::GLESDeviceSession;

std::vector<int> s_DeviceEvents;
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
void HearDeviceEvent(int event) { s_DeviceEvents.push_back(event); }

// [SECTION] Creation
TEST(GfxDeviceGLESCreation, TheLevelFollowsTheRendererAndTheSelectedVersion)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int selected;
        GfxDeviceLevelGL level;
    } cases[] = {
        {kGfxRendererGLES3, 2, kGfxLevelES2},     {kGfxRendererGLES3, 3, kGfxLevelES3},
        {kGfxRendererGLES3, 4, kGfxLevelES31},    {kGfxRendererGLES3, 5, kGfxLevelES31AEP},
        {kGfxRendererGLES3, 6, kGfxLevelES31AEP}, {kGfxRendererGLES3, 1, kGfxLevelES31AEP},
        {kGfxRendererGLES2, 3, kGfxLevelES2},     {kGfxRendererGLCore, 3, kGfxLevelCore45},
        {kGfxRendererMetal, 3, kGfxLevelUninitialized},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetGfxDeviceLevelForRenderer(c.renderer, c.selected), c.level) << c.renderer << " " << c.selected;
}

TEST(GfxDeviceGLESCreation, InitialisesAtTheSelectedLevelAndTellsThePlugins)
{
    KORVO_REQUIRE_GLES();
    struct Case
    {
        int selected;
        GfxDeviceLevelGL level;
        GfxDeviceRenderer renderer;
        const char* line;
    } cases[] = {
        {2, kGfxLevelES2, kGfxRendererGLES2, "OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n"},
        {3, kGfxLevelES3, kGfxRendererGLES3, "OPENGL LOG: Creating OpenGL ES 3.2 graphics device\n"},
    };
    GlobalCallbacks::Get().gfxDeviceEvent.Register(&HearDeviceEvent);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selected);
        s_DeviceEvents.clear();
        GLESDeviceSession::s_Selected = c.selected;
        {
            GLESDeviceSession session(c.selected, kGfxRendererGLES3);
            ASSERT_TRUE(session.Valid());
            EXPECT_EQ(g_RequestedGLLevel, c.level);
            EXPECT_EQ(session.device->GetDeviceLevel(), c.level);
            EXPECT_EQ(session.device->GetRenderer(), c.renderer);
            EXPECT_TRUE(session.device->IsInitialized());
            EXPECT_NE(std::find(session.console.begin(), session.console.end(), c.line), session.console.end());
            EXPECT_EQ(s_DeviceEvents, std::vector<int>{0}) << "raised at the end of Init";
        }
        EXPECT_EQ(s_DeviceEvents, (std::vector<int>{0, 1})) << "and from the destructor";
    }
    GlobalCallbacks::Get().gfxDeviceEvent.Unregister(&HearDeviceEvent);
    GLESDeviceSession::s_Selected = 3;
}

void* WithoutDrawElements(const char* name)
{
    return std::strcmp(name, "glDrawElements") == 0 ? nullptr : gles::GetProcAddress(name);
}

TEST(GfxDeviceGLESCreation, AMissingCoreEntryPointOrContextGivesNoDevice)
{
    KORVO_REQUIRE_GLES();
    GlobalCallbacks::Get().gfxDeviceEvent.Register(&HearDeviceEvent);
    s_DeviceEvents.clear();
    GfxDeviceGLES::SetEntryPointResolver(&WithoutDrawElements);
    {
        GLESDeviceSession session;
        EXPECT_FALSE(session.Valid());
        bool named = false;
        for (const std::string& line : session.console)
            named |= line.find("glDrawElements") != std::string::npos;
        EXPECT_TRUE(named) << "the start-up log names what is missing";
    }
    GfxDeviceGLES::SetEntryPointResolver(nullptr);
    EXPECT_TRUE(s_DeviceEvents.empty()) << "a device that never initialised tells no plug-in";

    // No data context: the shell cannot make the context.
    ResetRenderingStateForTests();
    {
        ConsoleCapture quiet;
        EXPECT_EQ(CreateGLESGfxDevice(kGfxRendererGLES3), nullptr);
    }
    ResetRenderingStateForTests();
    GlobalCallbacks::Get().gfxDeviceEvent.Unregister(&HearDeviceEvent);
}

// [SECTION] Frames
TEST_F(DeviceGLESTest, AClearReadsBackExactlyAndPresentGoesThroughTheShellsHook)
{
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    device->Clear(1, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    EXPECT_EQ(Pixel(session->BackBufferFBO(), 5, 5), (std::vector<int>{64, 128, 191, 255}));
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    const int presents = glestest::PresentLog::presents;
    device->PresentFrame();
    EXPECT_EQ(glestest::PresentLog::presents, presents + 1);
    EXPECT_EQ(glestest::PresentLog::lastParams, &device->GetFrameStats()) << "with the statistics record";
    EXPECT_EQ(session->Surface()->layer->PresentCount(), 1);
    std::vector<uint8_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(session->Surface()->layer->ReadPixels(shown, width, height));
    EXPECT_EQ((int)shown[2], 191) << "the cleared frame reached the screen";
}

TEST_F(DeviceGLESTest, HandleInvalidStateWithoutReloadForgetsWhatGLIsBelievedToHold)
{
    device->BeginFrame();
    glestest::TestTexture texture = glestest::MakeTestTexture(*device, 4, 4);
    const GfxTextureParam param = {0, 2, texture.id};
    device->SetTextures(kShaderFragment, 1, &param);
    device->BeforeDrawCall();
    GLCallRecorder gl(Api());
    device->SetTextures(kShaderFragment, 1, &param);
    EXPECT_EQ(gl.Count("glBindTexture"), 0) << "already bound";
    EXPECT_FALSE(Framebuffer().IsDirty());
    EXPECT_TRUE(device->HandleInvalidState());
    EXPECT_TRUE(Framebuffer().IsDirty()) << "the default framebuffer's viewport is sent again";
    gl.Clear();
    device->SetTextures(kShaderFragment, 1, &param);
    EXPECT_EQ(gl.Count("glBindTexture"), 1);
    device->BeforeDrawCall();
    EXPECT_EQ(gl.Count("glViewport"), 1);
}

TEST_F(DeviceGLESTest, SetTexturesBindsEachTextureOnItsTextureIndex)
{
    device->BeginFrame();
    glestest::TestTexture first = glestest::MakeTestTexture(*device, 4, 4);
    glestest::TestTexture second = glestest::MakeTestTexture(*device, 2, 2);
    // As the GL program's prepared parameters hand them over: the unit, no separate sampler.
    const GfxTextureParam params[2] = {{3, -1, first.id}, {1, -1, second.id}};
    device->SetTextures(kShaderFragment, 2, params);
    const auto boundOn = [](int unit) {
        GLint name = 0;
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return (GLuint)name;
    };
    EXPECT_EQ(boundOn(3), first.name);
    EXPECT_EQ(boundOn(1), second.name);
    device->InvalidateState();
}

// [SECTION] Setters
TEST_F(DeviceGLESTest, ScissorEnablesOnceAndDisablesOnlyWhenOn)
{
    GLCallRecorder gl(Api());
    device->DisableScissor();
    EXPECT_EQ(gl.Count("glDisable"), 0);
    device->SetScissorRect(RectInt(1, 2, 30, 40));
    device->SetScissorRect(RectInt(2, 3, 30, 40));
    EXPECT_EQ(gl.Count("glEnable"), 1);
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), RectInt(2, 3, 30, 40));
    device->DisableScissor();
    device->DisableScissor();
    EXPECT_EQ(gl.Count("glDisable"), 1);
}

TEST_F(DeviceGLESTest, MatricesFollowTheirInputsAndAViewResetsTheWorld)
{
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(0, 0, -5));
    projection.SetScale(Vector3f(2, 2, 2));
    device->SetProjectionMatrix(projection);
    device->SetWorldMatrix(world);
    device->SetViewMatrix(view);
    EXPECT_TRUE(SameMatrix(device->GetWorldMatrix(), Matrix4x4f())) << "a new view resets the world transform";
    EXPECT_TRUE(SameMatrix(device->GetViewMatrix(), view));
    EXPECT_TRUE(SameMatrix(device->GetProjectionMatrix(), projection));
    device->SetWorldMatrix(world);
    Matrix4x4f expected;
    MultiplyMatrices4x4(&view, &world, &expected);
    EXPECT_TRUE(SameMatrix(device->GetWorldViewMatrix(), expected));
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&projection, &view, &viewProjection);
    EXPECT_TRUE(SameMatrix(device->m_BuiltinParamValues.matrices[2], viewProjection));
}

TEST_F(DeviceGLESTest, TextureParamsSampleBilinearWithoutMipsAndSkipArrays)
{
    const TextureID id = device->CreateTextureID();
    const int kTrilinear = 2, kClamp = 1;
    device->SetTextureParams(id, kTexDim2D, kTrilinear, kClamp, 1, 0, false, 0, 0);
    const GLESTexture* record = gles::FindTexture(id);
    ASSERT_NE(record, nullptr) << "made on first use";
    ASSERT_NE(record->texture, 0u);
    GLint filter = 0;
    Api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    device->SetTextureParams(id, kTexDim2D, kTrilinear, kClamp, 1, 0, true, 0, 0);
    Api().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);

    const TextureID array = device->CreateTextureID();
    GLCallRecorder gl(Api());
    device->SetTextureParams(array, (TextureDimension)5, kTrilinear, kClamp, 1, 0, false, 0, 0);
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_EQ(gles::FindTexture(array), nullptr);
}

TEST_F(DeviceGLESTest, TheActiveTargetIsTheOneAskedForBeforeAnyDrawBindsIt)
{
    glestest::TestTexture target = glestest::MakeTestTexture(*device, 16, 8);
    device->SetRenderTargets(glestest::SetupOf(&target.surface, nullptr));
    ASSERT_TRUE(Framebuffer().IsDirty());
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, &target.surface);
    EXPECT_EQ(device->GetActiveRenderDepthSurface().object, nullptr);
    EXPECT_EQ(device->GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(device->GetActiveRenderSurfaceWidth(), 16);
    device->SetRenderTargets(glestest::SetupOf(device->GetBackBufferColorSurface().object,
                                               device->GetBackBufferDepthSurface().object));
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    device->BeforeDrawCall();
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
}

TEST_F(DeviceGLESTest, AnEqualRenderTargetSetupIsANoOpUnlessForced)
{
    glestest::TestTexture target = glestest::MakeTestTexture(*device, 16, 8);
    GfxRenderTargetSetup setup = glestest::SetupOf(&target.surface, nullptr);
    uint32_t& changes = device->GetFrameStats().GetStateCounters().renderTargetChanges;
    changes = 0;
    device->SetRenderTargets(setup);
    device->BeforeDrawCall();
    EXPECT_EQ(changes, 1u);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, &target.surface);
    device->SetRenderTargets(setup);
    EXPECT_EQ(changes, 1u);
    EXPECT_FALSE(Framebuffer().IsDirty());
    setup.flags = 0x10;
    device->SetRenderTargets(setup);
    EXPECT_EQ(changes, 2u);
    EXPECT_TRUE(Framebuffer().IsDirty());
}

TEST_F(DeviceGLESTest, DestroyingTheActiveProgramLeavesNoActiveShader)
{
    const std::string text = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                             "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragData[0] = vec4(1.0); }\n#endif\n";
    dynamic_array<unsigned char> source(kMemTempAlloc);
    source.assign(reinterpret_cast<const unsigned char*>(text.data()),
                  reinterpret_cast<const unsigned char*>(text.data()) + text.size());
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = new GlslGpuProgramGLES(5, source, output);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
    const GpuProgramParameters* paramList[kShaderTypeCount] = {nullptr, output.params};
    const unsigned char* buffers[kShaderTypeCount] = {};
    device->SetShadersThreadable(programs, paramList, buffers);
    EXPECT_EQ(Api().boundProgram, program->GetGLProgram()) << "binding applies the program";
    EXPECT_TRUE(device->IsShaderActive(kShaderFragment));
    EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
    device->DestroyGpuProgram(program);
    EXPECT_FALSE(device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(device->IsShaderActive(kShaderVertex));
}

TEST_F(DeviceGLESTest, RenderTargetConfigsOfZeroOrHugeSizeAreRefusedBeforeAnyGLCall)
{
    GLCallRecorder gl(Api());
    EXPECT_FALSE(device->IsRenderTargetConfigValid(0, 64, 0, kDepthFormatNone));
    EXPECT_FALSE(device->IsRenderTargetConfigValid(64, 0, 0, kDepthFormatNone));
    EXPECT_FALSE(device->IsRenderTargetConfigValid(1u << 30, 64, 0, kDepthFormatNone));
    EXPECT_TRUE(device->IsRenderTargetConfigValid(64, 64, 0, kDepthFormat24));
    EXPECT_TRUE(gl.Calls().empty());
}

// [SECTION] Render states
GfxBlendState Blend(uint32_t mask, uint8_t src, uint8_t dst, bool alphaToMask = false)
{
    GfxBlendState blend;
    std::memset(&blend, 0, sizeof(blend));
    blend.colorWriteMask = mask;
    blend.sourceBlend = blend.sourceBlendAlpha = src;
    blend.destinationBlend = blend.destinationBlendAlpha = dst;
    blend.alphaToMask = alphaToMask;
    return blend;
}

GfxDepthState Depth(bool write, uint8_t function)
{
    GfxDepthState depth;
    std::memset(&depth, 0, sizeof(depth));
    depth.writeDepth = write;
    depth.compareFunction = function;
    return depth;
}

GfxRasterState Raster(CullMode cull, int bias, float slope)
{
    GfxRasterState raster;
    std::memset(&raster, 0, sizeof(raster));
    raster.cullMode = cull;
    raster.depthBiasUnits = bias;
    raster.slopeDepthBias = slope;
    return raster;
}

const uint8_t kSrcAlpha = 5, kOneMinusSrcAlpha = 10, kLessEqual = 4;

TEST_F(DeviceGLESTest, EqualDescriptionsShareOneObjectAndApplyingSendsOnlyTheChanges)
{
    EXPECT_EQ(device->CreateBlendState(Blend(15, kSrcAlpha, kOneMinusSrcAlpha)),
              device->CreateBlendState(Blend(15, kSrcAlpha, kOneMinusSrcAlpha)));
    EXPECT_NE(device->CreateBlendState(Blend(15, kSrcAlpha, kOneMinusSrcAlpha, true)),
              device->CreateBlendState(Blend(15, kSrcAlpha, kOneMinusSrcAlpha)))
        << "the alpha-to-coverage byte differs";
    EXPECT_EQ(device->CreateDepthState(Depth(true, kLessEqual)), device->CreateDepthState(Depth(true, kLessEqual)));

    device->SetBlendState(device->CreateBlendState(Blend(15, kSrcAlpha, kOneMinusSrcAlpha)));
    EXPECT_TRUE(Api().glIsEnabled(GL_BLEND));
    GLCallRecorder gl(Api());
    device->SetBlendState(device->CreateBlendState(Blend(15, kSrcAlpha, kOneMinusSrcAlpha)));
    EXPECT_TRUE(gl.Calls().empty()) << "the same object";
    device->SetBlendState(device->CreateBlendState(Blend(7, kSrcAlpha, kOneMinusSrcAlpha)));
    EXPECT_EQ(gl.Texts(), (std::vector<std::string>{GLCallText("glColorMask", 0, 1, 1, 1)}));
    gl.Clear();
    device->SetBlendState(device->CreateBlendState(Blend(7, 1, 0)));
    EXPECT_EQ(gl.Count("glDisable"), 1) << "blending off";
    EXPECT_EQ(gl.Count("glBlendFuncSeparate"), 0);
    EXPECT_FALSE(Api().glIsEnabled(GL_BLEND));
}

TEST_F(DeviceGLESTest, ADepthStateOnAColourOnlyTargetTestsAndWritesNothing)
{
    glestest::TestTexture target = glestest::MakeTestTexture(*device, 16, 8);
    RenderSurfaceGLES depth = glestest::PlaceholderDepth(16, 8);
    device->SetRenderTargets(glestest::SetupOf(&target.surface, &depth));
    device->SetDepthState(device->CreateDepthState(Depth(true, kLessEqual)));
    EXPECT_FALSE(Api().glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);

    device->SetRenderTargets(glestest::SetupOf(session->device->GetBackBufferColorSurface().object,
                                               session->device->GetBackBufferDepthSurface().object));
    device->SetDepthState(device->CreateDepthState(Depth(true, kLessEqual)));
    EXPECT_TRUE(Api().glIsEnabled(GL_DEPTH_TEST)) << "with a real depth buffer";
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
}

TEST_F(DeviceGLESTest, GlobalDepthBiasAddsToTheRasterStateAndZeroDisablesPolygonOffset)
{
    GLCallRecorder gl(Api());
    device->SetGlobalDepthBias(1.0f, 0.0f);
    device->SetRasterState(device->CreateRasterState(Raster(kCullBack, 2, 0.0f)));
    EXPECT_GE(gl.Find(GLCallText("glPolygonOffset", 0, 3)), 0);
    EXPECT_TRUE(Api().glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(Integer(GL_POLYGON_OFFSET_UNITS), 3) << "bias 2 plus the global 1";

    device->SetGlobalDepthBias(0.0f, 0.0f);
    device->SetRasterState(device->CreateRasterState(Raster(kCullBack, 0, 0.0f)));
    EXPECT_FALSE(Api().glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(DeviceGLESTest, AForcedCullModeOverridesAndMinusOneLeavesTheRequestedMode)
{
    device->SetForceCullMode(kCullUnknown);
    device->SetRasterState(device->CreateRasterState(Raster(kCullFront, 0, 0.0f)));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(Api().glIsEnabled(GL_CULL_FACE));
    device->SetForceCullMode(kCullOff);
    EXPECT_FALSE(Api().glIsEnabled(GL_CULL_FACE)) << "applied at once on the current state";
    device->SetForceCullMode(kCullUnknown);
    EXPECT_TRUE(Api().glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
}

TEST_F(DeviceGLESTest, ClearingDepthWithWritesOffClearsAndLeavesWritesOn)
{
    device->BeginFrame();
    device->SetDepthState(device->CreateDepthState(Depth(false, kLessEqual)));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    GLCallRecorder gl(Api());
    device->Clear(2, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_GE(gl.Find(GLCallText("glClear", GL_DEPTH_BUFFER_BIT)), 0);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_TRUE(device->GetState().depthState->sourceState.writeDepth);
}
}
